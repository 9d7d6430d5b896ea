// The canvas style-sheet plug-in: composing each brick's painted picture once (again only when its key changes),
// the per-frame overlay, the brick's "Canvas" object and the alpha passes.
#include "game/bricks/CanvasStyleSheet.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitTransBlendColor.h"
#include "engine/files/Localization.h"
#include "engine/files/ZipArchive.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Formula.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PerformanceMonitor.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickNHitSide.h"
#include "game/bricks/BrickServices.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <algorithm>
#include <cmath>

namespace {

const CLocalizedString g_CanvasName("Canvas", "The style-sheet plug-in that paints decorations onto bricks");
// Formula with a factor of 100, paired with the "%" unit of Paint Opacity, whose stored value runs
// from 0 to 1.
const CMultipleFormula<float> kPercentFormula(100.0f);

// Each monitor is timed by a CPerformanceMonitorSpan in the methods below; the rebuild monitor
// only runs when a composite is actually built again.
CPerformanceMonitor g_InitializeMonitor("Canvas_InitializeBrick");
CPerformanceMonitor g_ComposeMonitor("CreateCompositdCanvasWithPaintOnIt");
CPerformanceMonitor g_RebuildMonitor("CreateCompositdCanvasWithPaintOnIt_CacheUnusable");
CPerformanceMonitor g_ProjectionMonitor("Canvas_CopyProjectionToBrick");
CPerformanceMonitor g_CopyAlphaMonitor("Canvas_CopyAlpha");
CPerformanceMonitor g_ClampAlphaMonitor("Canvas_ClampAlpha");

void RegisterInstanceData() {
    // Paint Opacity is stored as a fraction from 0 to 1 in steps of 0.01, with a default of 1
    // (full paint).
    auto* opacity = new CFloatProperty("Paint Opacity", "%", PROPERTY_MEMBER(CCanvasInstanceData, m_PaintOpacity),
                                       kPropertyNormal, 1.0f, nullptr, 0.0f, 1.0f, 0.01);
    opacity->SetFormula(&kPercentFormula);
    CCanvasInstanceData::SGetClassInfo()->AddProperty(opacity);
}

void RegisterCanvas() {
    using C = CCanvasStyleSheet;
    CClassInfo* info = C::SGetClassInfo();
    // "!None" is the default list entry at index 0, which SequenceAtIndex turns into no sequence
    // at all.
    info->AddProperty(new CListProperty("Bevel Sequence", PROPERTY_MEMBER(C, m_BevelSequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CBoolProperty("Transparent Canvas", PROPERTY_MEMBER(C, m_TransparentCanvas),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CListProperty("Overlay Sequence", PROPERTY_MEMBER(C, m_OverlaySequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    // One sequence index per hit count; DrawOntoBrick uses entry N-1 for a brick hit N times, and
    // only when the array has at least two entries.
    info->AddProperty(new CPropertyArrayProperty(
        "Hit Image", PROPERTY_ARRAY_MEMBER(C, m_HitSequenceIndexes), false,
        new CListProperty("Hit Image", 0, sizeof(int32_t), 0, &GetSequenceList()), kPropertyNormal, nullptr));
}

// Null for index 0 (the "!None" entry), for negative indexes, for indexes past the end, and for
// list objects that are not sequences.
CSequence* SequenceAtIndex(int32_t index) {
    CSequenceList& list = GetSequenceList();
    if (index <= 0 || index >= list.GetCount())
        return nullptr;
    return dynamic_cast<CSequence*>(list.GetObject(index));
}

// The checksum is reset first, so a caller gets 0 as the layout checksum when no projection
// service is installed.
CFrame* ProjectedPicture(uint32_t* checksum) {
    *checksum = 0;
    const CBrickServices& services = GetBrickServices();
    return services.m_GetProjectedCanvasPicture != nullptr ? services.m_GetProjectedCanvasPicture(checksum) : nullptr;
}

// The source may be in any storage, because it is only read through GetPixelColor; the target is
// written byte by byte, so it must be uncompressed and have pixels.
bool SameSize32(const CFrame* target, const CFrame* source) {
    return target != nullptr && source != nullptr && target->GetWidth() == source->GetWidth() &&
           target->GetHeight() == source->GetHeight() && target->GetBitDepth() == 32 && source->GetBitDepth() == 32 &&
           !target->IsCompressed() && target->GetPixels() != nullptr;
}

// Applies the pass to each target pixel's alpha byte with the source pixel's alpha.
template <typename Pass> void ForEachAlpha(CFrame* target, const CFrame* source, Pass pass) {
    if (!SameSize32(target, source))
        return;
    CColor colour;
    for (int y = 0; y < target->GetHeight(); ++y) {
        uint8_t* row = target->GetRow(y);
        for (int x = 0; x < target->GetWidth(); ++x) {
            // Source pixels are read at the source's offset, while target rows are indexed from 0;
            // the alpha is the fourth byte of each 4-byte target pixel.
            source->GetPixelColor(source->GetOffsetX() + x, source->GetOffsetY() + y, colour);
            uint8_t& alpha = row[x * 4 + 3];
            alpha = pass(alpha, colour.m_Alpha);
        }
    }
}

// The average colour of the pixels whose alpha is above 20, brightened by 1.3; false when there are none.
bool BrightenedAverage(const CFrame* frame, CColor& out) {
    // Alpha exactly 20 is skipped. Example: two counted pixels with red 100 and 200 average to
    // 150, and 150 × 1.3 gives 195. Red 200 and 250 give 225 × 1.3 = 292.5, which is clamped to
    // 255.
    uint64_t red = 0, green = 0, blue = 0, count = 0;
    CColor colour;
    for (int y = 0; y < frame->GetHeight(); ++y)
        for (int x = 0; x < frame->GetWidth(); ++x) {
            frame->GetPixelColor(frame->GetOffsetX() + x, frame->GetOffsetY() + y, colour);
            if (colour.m_Alpha <= 20)
                continue;
            red += colour.m_Red;
            green += colour.m_Green;
            blue += colour.m_Blue;
            ++count;
        }
    if (count == 0)
        return false;
    auto channel = [count](uint64_t sum) {
        return static_cast<uint8_t>(std::clamp(static_cast<double>(sum) / static_cast<double>(count) * 1.3, 0.0, 255.0));
    };
    out.SetRGBA(channel(red), channel(green), channel(blue), 255);
    return true;
}

void BlitTinted(CFrame* target, CFrame* source, int x, int y, const CColor& tint) {
    // BlendColor is a global read by the multiply blitter, so it is saved and put back so that
    // later blits keep their colour.
    const uint32_t saved = BlendColor;
    BlendColor = tint.Get32BitValue();
    target->BlitAt(source, x, y, GetBlitTransBlendMultColor());
    BlendColor = saved;
}

} // namespace

IMPLEMENT_CLASS_INFO(CCanvasInstanceData, CObject::SGetClassInfo(), 1.0f, false, RegisterInstanceData);
IMPLEMENT_CLASS_INFO(CCanvasStyleSheet, CBrickStyleSheetPlugIn::SGetClassInfo(), 1.0f, false, RegisterCanvas);

CProperty* GetCanvasProperty() {
    // The property is created and registered on the base brick class once, on the first call;
    // later calls return the same object.
    static CPObjectProperty* s_Property = [] {
        auto* property = new CPObjectProperty("Canvas", 0, sizeof(CObject*), 0, CCanvasInstanceData::SGetClassInfo());
        CDynamicPropertyRegistrar(CBrickBase::SGetClassInfo(), property, 0);
        return property;
    }();
    return s_Property;
}

namespace {
// Every brick class has the property from the start, so that level files carrying it load.
const CProperty* const g_CanvasPropertyAtStart = GetCanvasProperty();
} // namespace

// ---------------------------------------------------------------------------------------------------------------

CCanvasInstanceData::CCanvasInstanceData() {
    ConstructPropertyMembers(SGetClassInfo());
}

CCanvasInstanceData::~CCanvasInstanceData() {
    // The composite frame is owned by the instance data and lives as long as it does.
    delete m_Composite;
    DestroyPropertyMembers(SGetClassInfo());
}

uint32_t CCanvasInstanceData::ComputeKey(const CBrickBase* brick) {
    // The CRC is seeded with 0xFFFFFFFF through the brick's own checksum and inverted at the end.
    // The layout checksum is fed in low byte first: 0x11223344 goes in as 44 33 22 11.
    uint32_t crc = brick->AddToChecksum(0xFFFFFFFFu, false);
    uint32_t layout = 0;
    ProjectedPicture(&layout);
    const uint8_t bytes[4] = {static_cast<uint8_t>(layout), static_cast<uint8_t>(layout >> 8),
                              static_cast<uint8_t>(layout >> 16), static_cast<uint8_t>(layout >> 24)};
    crc = ZipCrc32Update(crc, bytes, sizeof bytes);
    return ~crc;
}

// ---------------------------------------------------------------------------------------------------------------

CCanvasStyleSheet::CCanvasStyleSheet() {
    ConstructPropertyMembers(SGetClassInfo());
    GetCanvasProperty()->SetElementFlag(false);
}

CCanvasStyleSheet::~CCanvasStyleSheet() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CCanvasStyleSheet::GetDisplayName() const {
    return g_CanvasName;
}

CCanvasInstanceData* CCanvasStyleSheet::GetInstanceData(CBrickBase* brick) {
    // A slot holding some other kind of object is deleted and replaced by fresh instance data with
    // defaults. Null only when the brick gives no storage for the property.
    auto* slot = static_cast<CObject**>(brick->GetOrCreateDynamicValue(GetCanvasProperty()));
    if (slot == nullptr)
        return nullptr;
    auto* data = dynamic_cast<CCanvasInstanceData*>(*slot);
    if (data == nullptr) {
        delete *slot;
        data = new CCanvasInstanceData;
        *slot = data;
    }
    return data;
}

void CCanvasStyleSheet::AttachToBrick(CBrickBase* brick) {
    CPerformanceMonitorSpan span(g_InitializeMonitor);
    CCanvasInstanceData* data = GetInstanceData(brick);
    CPlayfield* playfield = GetPlayfield();
    // Nothing is painted when the playfield has canvas turned off; with no playfield at all,
    // painting goes ahead.
    if (data == nullptr || (playfield != nullptr && !playfield->m_CanvasEnabled))
        return;
    PaintBrick(brick);
    CLayeredSprite* sprite = brick->GetLayeredSprite();
    // Layer 0 then shows the composite as a fixed frame instead of its own animated frame.
    if (sprite != nullptr && sprite->GetLayerCount() > 0 && data->m_Composite != nullptr)
        sprite->GetLayer(0)->m_FixedFrame = data->m_Composite;
}

CSprite* CCanvasStyleSheet::PaintBrick(CBrickBase* brick) {
    CPerformanceMonitorSpan span(g_ComposeMonitor);
    CCanvasInstanceData* data = GetInstanceData(brick);
    CLayeredSprite* sprite = brick->GetLayeredSprite();
    if (data == nullptr || sprite == nullptr)
        return sprite;
    // Key 0 marks a composite that has never been built.
    if (data->m_Composite == nullptr) {
        data->m_Composite = new CFrame;
        data->m_CompositeKey = 0;
    }
    const uint32_t key = CCanvasInstanceData::ComputeKey(brick);
    // With an unchanged key the existing composite is kept as it is; a sprite without layers is
    // never composed.
    if (key != data->m_CompositeKey && sprite->GetLayerCount() > 0) {
        CPerformanceMonitorSpan rebuild(g_RebuildMonitor);
        data->m_CompositeKey = key;
        uint32_t layout = 0;
        CFrame* paint = ProjectedPicture(&layout);
        // The tint is baked into the composite: the brick's picture is taken untinted and tinted once here.
        sprite->m_Tint.SetRGBA(255, 255, 255, 255);
        CSpriteLayer* layer = sprite->GetLayer(0);
        // The fixed frame is lifted for a moment so that GetFrame returns the brick's own picture
        // rather than the old composite, then put back.
        layer->m_FixedFrame = nullptr;
        CFrame* brickFrame = layer->GetFrame();
        layer->m_FixedFrame = data->m_Composite;
        CFrame* bevel = nullptr;
        if (CSequence* sequence = SequenceAtIndex(m_BevelSequence))
            bevel = layer->GetTransformedFrame(sequence->GetFrame(0));
        CFrame* composite = data->m_Composite;
        // The old pixels are dropped; when the brick frame is missing or empty, the composite
        // stays without storage.
        composite->FreeStorage();
        if (brickFrame != nullptr && brickFrame->GetWidth() > 0 && brickFrame->GetHeight() > 0) {
            composite->AllocateAndBuildRows(brickFrame->GetWidth(), brickFrame->GetHeight(), GetGameBitDepth());
            composite->SetOffset(brickFrame->GetOffsetX(), brickFrame->GetOffsetY());
            composite->FillBytes(0);
            // The sprite position places the brick inside the projected picture. A brick at
            // (120,40) has the paint blitted at (-120,-40), so paint pixel (120,40) lands on
            // composite pixel (0,0).
            const int x = static_cast<int>(sprite->m_Position.x);
            const int y = static_cast<int>(sprite->m_Position.y);
            // Opacity becomes the paint's alpha: 0.5 × 255 = 127.5, which rounds to 128.
            const CColor paintTint(255, 255, 255,
                                   static_cast<uint8_t>(std::lround(std::clamp(data->m_PaintOpacity, 0.0f, 1.0f) * 255.0f)));
            // Transparent canvas: the brick's own picture is not drawn, and the paint is blitted
            // plainly, so Paint Opacity and the brick's tint are not used. The alpha is then
            // limited to the brick's outline.
            if (m_TransparentCanvas) {
                if (paint != nullptr) {
                    CPerformanceMonitorSpan projection(g_ProjectionMonitor);
                    composite->BlitAt(paint, -x, -y, GetBlitNormal());
                }
                if (bevel != nullptr)
                    composite->BlitAt(bevel, 0, 0, GetBlitTrans());
                CPerformanceMonitorSpan clamp(g_ClampAlphaMonitor);
                ClampAlpha(composite, brickFrame);
            } else {
                // Opaque canvas: the brick is drawn with its own tint, the paint with the opacity
                // alpha and then the bevel. Copying the brick's alpha gives the composite exactly
                // the brick's outline.
                BlitTinted(composite, brickFrame, 0, 0, brick->m_Tint);
                if (paint != nullptr) {
                    CPerformanceMonitorSpan projection(g_ProjectionMonitor);
                    BlitTinted(composite, paint, -x, -y, paintTint);
                }
                if (bevel != nullptr)
                    composite->BlitAt(bevel, 0, 0, GetBlitTrans());
                {
                    CPerformanceMonitorSpan copy(g_CopyAlphaMonitor);
                    CopyAlpha(composite, brickFrame);
                }
                // The brightened average of the finished composite becomes the paint colour of
                // basic destructible bricks; other bricks ignore it.
                CColor average;
                if (BrightenedAverage(composite, average) && brick->IsKindOf(CBrickBasicDestructible::SGetClassInfo())) {
                    auto* destructible = static_cast<CBrickBasicDestructible*>(brick);
                    destructible->m_PaintColor = average;
                    destructible->m_HasPaintColor = true;
                }
            }
        }
    }
    // The tint is reset on every call, rebuilt or not, because the composite already carries it.
    sprite->m_Tint.SetRGBA(255, 255, 255, 255);
    return sprite;
}

void CCanvasStyleSheet::DrawOntoBrick(const CBrickStyleSheetDrawContext& context) {
    if (context.m_pBrick == nullptr || context.m_pBrickFrame == nullptr)
        return;
    // Example: a brick hit twice with three hit images uses entry 1. A hit count of 0, or one
    // above the entry count, keeps the overlay.
    int32_t image = m_OverlaySequence;
    if (m_HitSequenceIndexes.GetCount() >= 2)
        if (auto* brick = dynamic_cast<CBrickNHitSide*>(context.m_pBrick))
            if (brick->m_HitCount > 0 && brick->m_HitCount <= static_cast<uint32_t>(m_HitSequenceIndexes.GetCount()))
                image = m_HitSequenceIndexes[brick->m_HitCount - 1];
    // An index of 0 or an invalid one draws nothing.
    if (CSequence* sequence = SequenceAtIndex(image))
        sequence->DrawAtTime(context.m_pBrickFrame, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------------

void CopyAlpha(CFrame* target, const CFrame* source) {
    // The target's own alpha is ignored.
    ForEachAlpha(target, source, [](uint8_t, uint8_t alpha) { return alpha; });
}

void ClampAlpha(CFrame* target, const CFrame* source) {
    // Example: target alpha 200 against source alpha 120 gives 120, so the result never shows
    // outside the source.
    ForEachAlpha(target, source, [](uint8_t own, uint8_t alpha) { return std::min(own, alpha); });
}
