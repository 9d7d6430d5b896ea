// Bitmap fonts: the layout of the glyph row (equal cells, or marker pixels in the first column and the bottom
// row) and the cutting of each glyph into a frame of the font's glyph cache.
#include "engine/shapes/FontBitmap.h"

#include "engine/blit/BlitNormal.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/NumericProperties.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The length of the font list's file ending with its dot (".FONT.TXT").
constexpr int kFontFileEndingLength = 9;

void RegisterFontBitmapProperties() {
    CClassInfo* info = CFontBitmap::SGetClassInfo();
    info->AddProperty(new CUintProperty("Bitmap/First ASCII", PROPERTY_MEMBER(CFontBitmap, m_FirstCode),
                                        kPropertyNormal, 32, nullptr, 0, 255));
    info->AddProperty(new CUintProperty("Bitmap/Last ASCII", PROPERTY_MEMBER(CFontBitmap, m_LastCode), kPropertyNormal,
                                        125, nullptr, 0, 255));
    info->AddProperty(new CBoolProperty("Load/Fixed Width", PROPERTY_MEMBER(CFontBitmap, m_FixedWidth), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(new CUintProperty("Height Without Decenders", PROPERTY_MEMBER(CFontBitmap, m_LineHeight),
                                        kPropertyHidden, 0, nullptr, 0, 0));
}

// The image of a bitmap font: the item of that name in the engine's frame list "Frames", loaded on first use. A
// missing item is the list's not-found report.
CFrameInterface* FindFontImage(const CJString& name) {
    CFileListList& lists = GetFileListList();
    const int index = lists.Find("Frames");
    CObjectFileArray* frames = index >= 0 ? lists.GetEntry(index)->m_List : nullptr;
    if (frames == nullptr) {
        CJString text("The frame list \"Frames\" that holds the image of the bitmap font \"");
        text += name;
        text += "\" is not registered";
        FatalDataError("Fatal Error", text.GetText());
        std::exit(-1);
    }
    CObject* image = frames->GetObject(frames->FindOrFatal(name));
    return image != nullptr && image->IsKindOf(CFrameInterface::SGetClassInfo()) ? static_cast<CFrameInterface*>(image)
                                                                                 : nullptr;
}

} // namespace

IMPLEMENT_CLASS_INFO(CFontBitmap, CFont::SGetClassInfo(), 3.0f, false, RegisterFontBitmapProperties);

bool LayoutBitmapFont(int width, int height, uint32_t firstCode, uint32_t lastCode, bool fixedWidth,
                      const std::function<bool(int x, int y)>& isMarker, CBitmapFontLayout& layout) {
    layout = CBitmapFontLayout();
    // A range whose last code is before its first holds no glyph (and no cell width to divide by).
    if (lastCode < firstCode || width <= 0 || height <= 0)
        return false;
    const auto count = static_cast<int64_t>(lastCode) - static_cast<int64_t>(firstCode) + 1;
    layout.m_CellWidth = static_cast<int>(width / count);

    if (fixedWidth) {
        layout.m_LineHeight = height;
        layout.m_Top = 0;
        layout.m_GlyphHeight = height;
    } else {
        layout.m_GlyphHeight = height - 1;
        const int middle = (height - 1) / 2;
        int searchFrom = 1;
        if (!isMarker(0, 0)) {
            int top = -1;
            for (int row = 1; row <= middle && top < 0; ++row)
                if (isMarker(0, row))
                    top = row;
            if (top >= 0) {
                layout.m_Top = top;
                searchFrom = top + 1;
            } else {
                searchFrom = middle;
            }
        }
        layout.m_LineHeight = height - 1;
        for (int row = searchFrom; row < height - 1; ++row)
            if (isMarker(0, row)) {
                layout.m_LineHeight = row;
                break;
            }
    }

    int cursor = fixedWidth ? 0 : 1;
    int left = cursor;
    layout.m_Cells.resize(static_cast<size_t>(count));
    for (CBitmapFontLayout::CCell& cell : layout.m_Cells) {
        if (left >= width - 1) {
            cell.m_Blank = true;
            continue;
        }
        int right;
        if (fixedWidth) {
            right = cursor + layout.m_CellWidth;
        } else {
            right = width;
            for (int column = cursor; column < width; ++column)
                if (isMarker(column, height - 1)) {
                    right = column;
                    break;
                }
        }
        cell.m_Left = left;
        cell.m_Right = right;
        cell.m_Blank = false;
        left = right;
        cursor = fixedWidth ? right : right + 1;
    }
    return true;
}

CFontBitmap::CFontBitmap() {
    ConstructPropertyMembers(SGetClassInfo());
}

CFontBitmap::~CFontBitmap() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CFontBitmap::GetImageName() const {
    CJString path;
    if (!GetObjectFileName(this, path))
        return CJString();
    const int last = path.GetLength() - 1;
    const int slash = std::max(path.FindChar('/', last, false), path.FindChar('\\', last, false));
    CJString name = path.Mid(slash + 1);
    const int length = name.GetLength() - kFontFileEndingLength;
    return length > 0 ? name.Left(length) : CJString();
}

CFontGlyph* CFontBitmap::GetGlyph(uint32_t code) {
    if (!m_GlyphsBuilt) {
        m_GlyphsBuilt = true;
        // A font that was not read from a font file (one just made in the object editor) names no image: it has
        // no glyphs of its own, rather than a lookup of an empty name that would end the game.
        const CJString image = GetImageName();
        BuildGlyphs(image.IsEmpty() ? nullptr : FindFontImage(image));
    }
    return CFont::GetGlyph(code);
}

void CFontBitmap::BuildGlyphs(CFrameInterface* image) {
    m_GlyphsBuilt = true;
    if (image == nullptr)
        return;
    const int offsetX = image->GetOffsetX();
    const int offsetY = image->GetOffsetY();
    CBitmapFontLayout layout;
    const bool laidOut = LayoutBitmapFont(
        image->GetWidth(), image->GetHeight(), m_FirstCode, m_LastCode, m_FixedWidth,
        [&](int x, int y) {
            CColor colour;
            image->GetPixelColor(offsetX + x, offsetY + y, colour);
            return colour.m_Alpha != 0;
        },
        layout);
    if (!laidOut)
        return;
    m_LineHeight = layout.m_LineHeight;
    GrowGlyphCache(m_LastCode);

    uint32_t code = m_FirstCode;
    for (const CBitmapFontLayout::CCell& cell : layout.m_Cells) {
        auto* frame = new CFrame;
        if (cell.m_Blank) {
            frame->AllocateAndBuildRows(layout.m_CellWidth, layout.m_GlyphHeight, image->GetBitDepth());
        } else {
            frame->AllocateAndBuildRows(cell.m_Right - cell.m_Left, layout.m_GlyphHeight, 32);
            // Buffer coordinates, as the markers were read: a hot spot the image's filters moved shifts nothing.
            frame->BlitAt(image, -cell.m_Left - offsetX, -offsetY, GetBlitNormal());
            ApplyGlyphFilters(frame, true);
        }
        m_Glyphs[code].SetFrame(frame);
        frame->SetOffset(frame->GetOffsetX(), -layout.m_Top);
        ++code;
    }
}
