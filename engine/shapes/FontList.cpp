// The font list and its browser items.
#include "engine/shapes/FontList.h"

#include "engine/frames/Frame.h"
#include "engine/object/IntRect.h"
#include "engine/shapes/FontFace.h"

// A function-local static: built on the first call and the same list for every later call.
CFontList& GetFontList() {
    static CFontList s_List;
    return s_List;
}

void RegisterFontList(uint32_t scanFlags) {
    // The TrueType file list is filled before the font list is declared, so that it is already
    // there for the font family every font chooses from.
    ScanFontFiles();
    GetFontList().Declare("Fonts", "Resources|Fonts", scanFlags);
}

CImageBrowserItemBridge* CFontList::CreateBrowserItem(int index) {
    return new CFontBrowserItem(this, index);
}

CFontBrowserItem::CFontBrowserItem(CObjectArrayBase* list, int index) : CImageBrowserItemBridge(list, index) {
    if (list == nullptr)
        return;
    // Item 0 whose name contains "none", in any case, keeps m_Font null, so Draw shows nothing and
    // GetLetterBounds answers false.
    if (index == 0) {
        const char* name = list->GetItemName(0);
        if (name != nullptr && CJString(name).FindNoCase("none") >= 0)
            return;
    }
    CObject* object = list->GetAt(index);
    // An item that is missing or is not a CFont also keeps m_Font null.
    if (object != nullptr && object->IsKindOf(CFont::SGetClassInfo()))
        m_Font = static_cast<CFont*>(object);
}

CFrame* CFontBrowserItem::GetLetterFrame() {
    // For a CFontBitmap, this first GetGlyph call builds every glyph of its range.
    return m_Font != nullptr ? m_Font->GetGlyph('A')->m_Frame : nullptr;
}

void CFontBrowserItem::Draw(CFrameInterface* target, int x, int y) {
    CFrame* frame = GetLetterFrame();
    // A frame is only found when m_Font is set, so m_Font is not null here.
    if (frame != nullptr && target != nullptr)
        target->BlitAt(frame, x, y, m_Font->GetBlitType());
}

bool CFontBrowserItem::GetLetterBounds(CIntRect& rect) {
    CFrame* frame = GetLetterFrame();
    if (frame == nullptr)
        return false;
    frame->GetBounds(rect);
    return true;
}

FontBrowserItemFactory GetFontBrowserItemFactory() {
    return [](CObjectArrayBase* list, int index) { return new CFontBrowserItem(list, index); };
}
