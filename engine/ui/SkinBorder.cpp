// The skin border classes and their properties in file order, and the power-of-two filter that the editor puts
// on background textures.
#include "engine/ui/SkinBorder.h"

#include "engine/frames/ColorProperty.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"

namespace {

// An image of the frame list, none by default (written empty).
CProperty* AddImage(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    // The property is returned so that callers can put an item filter or an old name on it.
    CProperty* property = MakeFrameOverlayListProperty(name, offset, size, ignored, &GetFrameList());
    info->AddProperty(property);
    return property;
}

void AddColor(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, int red, int green,
              int blue, int alpha) {
    // Alpha is turned on for the colour, so the fourth default component takes effect along with
    // red, green and blue.
    auto* property = new CColorProperty(name, offset, size, ignored, kPropertyNormal, red, green, blue, alpha, nullptr);
    property->SetUseAlpha(1);
    info->AddProperty(property);
}

void AddPixels(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored) {
    // A plain integer property with a default of 0; the units string is only the label shown
    // beside the value.
    info->AddProperty(new CIntProperty(name, units, offset, size, ignored, kPropertyNormal, 0, nullptr, 0, 0));
}

void RegisterSkinBorder() {
    CClassInfo* info = CSkinBorder::SGetClassInfo();
    // The texture property is cast to its list type so that the power-of-two filter can be
    // attached; the editor then offers only frames that tile.
    auto* texture = static_cast<CListPropertyABC*>(
        AddImage(info, "Texture/Background Texture", PROPERTY_MEMBER(CSkinBorder, m_BackgroundTexture)));
    texture->SetItemFilter(GetPowerOfTwoFrameFilter());
    // The default is white at alpha 24, a faint wash over whatever lies beneath.
    AddColor(info, "Background Color", PROPERTY_MEMBER(CSkinBorder, m_BackgroundColor), 255, 255, 255, 24);
}

void RegisterClassicSkinBorder() {
    using C = CClassicSkinBorder;
    CClassInfo* info = C::SGetClassInfo();
    AddPixels(info, "Texture Margin", "Pixels", PROPERTY_MEMBER(C, m_TextureMargin));
    // The top lines default to faint white (alpha 24) and the bottom lines to half-transparent
    // black (alpha 128), which gives the light-top, dark-bottom bevel.
    AddColor(info, "Top Outer Color", PROPERTY_MEMBER(C, m_TopOuterColor), 255, 255, 255, 24);
    AddColor(info, "Top Inner Color", PROPERTY_MEMBER(C, m_TopInnerColor), 255, 255, 255, 24);
    AddColor(info, "Bottom Inner Color", PROPERTY_MEMBER(C, m_BottomInnerColor), 0, 0, 0, 128);
    AddColor(info, "Bottom Outer Color", PROPERTY_MEMBER(C, m_BottomOuterColor), 0, 0, 0, 128);
}

// Expands to the offset, size and last argument for one int32_t element of an array member; for
// example, i = 2 gives the member's offset plus 8, with a size of 4.
#define BORDER_ELEMENT(member, i)                                                                                      \
    PROPERTY_MEMBER_OFFSET(CAlphaSkinBorder, member) + sizeof(int32_t) * (i), sizeof(int32_t),                         \
        PROPERTY_MEMBER_OFFSET(CAlphaSkinBorder, member) + sizeof(int32_t) * (i)

void RegisterAlphaSkinBorder() {
    using C = CAlphaSkinBorder;
    CClassInfo* info = C::SGetClassInfo();
    // The names follow the order of ECorner, so kCorners[i] describes m_CornerAlpha[i].
    static const char* const kCorners[] = {"Texture/Top Left Alpha", "Texture/Top Right Alpha",
                                           "Texture/Bottom Left Alpha", "Texture/Bottom Right Alpha"};
    for (int i = 0; i < 4; ++i)
        AddImage(info, kCorners[i], BORDER_ELEMENT(m_CornerAlpha, i));
    AddPixels(info, "Texture/Left Side Offset", "Pixels", PROPERTY_MEMBER(C, m_LeftSideOffset));
    AddPixels(info, "Texture/Top Side Offset", "Pixels", PROPERTY_MEMBER(C, m_TopSideOffset));
    AddPixels(info, "Texture/Right Side Offset", "Pixels", PROPERTY_MEMBER(C, m_RightSideOffset));
    AddPixels(info, "Texture/Bottom Side Offset", "Pixels", PROPERTY_MEMBER(C, m_BottomSideOffset));
    // The eight names follow the order of EHighlight, so kHighlights[i] describes m_Highlight[i],
    // and the loop bound kHighlightCount matches the array length.
    static const char* const kHighlights[] = {"Frame/Top Left Highlight",      "Frame/Top Center Highlight",
                                              "Frame/Top Right Highlight",     "Frame/Center Left Highlight",
                                              "Frame/Center Right Highlight",  "Frame/Bottom Left Highlight",
                                              "Frame/Bottom Center Highlight", "Frame/Bottom Right Highlight"};
    for (int i = 0; i < C::kHighlightCount; ++i)
        AddImage(info, kHighlights[i], BORDER_ELEMENT(m_Highlight, i));
    info->AddProperty(new CBoolProperty("Frame/Overlap Corners", PROPERTY_MEMBER(C, m_OverlapCorners), kPropertyNormal,
                                        false, nullptr));
    // Property names are matched against theme files, so this name must stay character for
    // character; unlike the other pixel properties, it has no units label.
    AddPixels(info, "Frame/Top Overlap Ammount", nullptr, PROPERTY_MEMBER(C, m_TopOverlapAmount));
    AddImage(info, "Frame/Special Top Right Highlight", PROPERTY_MEMBER(C, m_SpecialTopRightHighlight));
    // The names follow the order of EDecal (top, bottom, left, right), so kDecals[i] describes
    // m_Decal[i].
    static const char* const kDecals[] = {"Decals/Top Center Decal", "Decals/Bottom Center Decal",
                                          "Decals/Left Center Decal", "Decals/Right Center Decal"};
    for (int i = 0; i < C::kDecalCount; ++i) {
        CProperty* decal = AddImage(info, kDecals[i], BORDER_ELEMENT(m_Decal, i));
        // Only the top decal also answers to "Title Plate", so files that use that name still set
        // it.
        if (i == C::kDecalTop)
            decal->SetOldName("Title Plate");
    }
}

#undef BORDER_ELEMENT

// value & (value - 1) clears the lowest set bit, which leaves zero only when one bit was set; for
// example, 64 & 63 is 0, but 48 & 47 is 32. The value > 0 test rejects 0 and negative values.
bool IsPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

} // namespace

IMPLEMENT_CLASS_INFO(CSkinBorder, CObject::SGetClassInfo(), 0.0f, true, RegisterSkinBorder);
// Both border kinds name CSkinBorder's class info as their base.
IMPLEMENT_CLASS_INFO(CClassicSkinBorder, CSkinBorder::SGetClassInfo(), 0.0f, false, RegisterClassicSkinBorder);
IMPLEMENT_CLASS_INFO(CAlphaSkinBorder, CSkinBorder::SGetClassInfo(), 0.0f, false, RegisterAlphaSkinBorder);

CSkinBorder::CSkinBorder() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSkinBorder::~CSkinBorder() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Both ends are checked, so -1 (none) and any index at or past the list's count give null.
CFrame* CSkinBorder::GetImage(int32_t index) {
    CFrameList& frames = GetFrameList();
    if (index < 0 || index >= frames.GetCount())
        return nullptr;
    return frames.GetAt(index);
}

CClassicSkinBorder::CClassicSkinBorder() {
    ConstructPropertyMembers(SGetClassInfo());
    // SetDefaults runs after the members are constructed, so that the registered defaults land in
    // live members; the base constructor does not call it.
    SetDefaults();
}

CClassicSkinBorder::~CClassicSkinBorder() {
    DestroyPropertyMembers(SGetClassInfo());
}

CAlphaSkinBorder::CAlphaSkinBorder() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CAlphaSkinBorder::~CAlphaSkinBorder() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Null frames and frames with any compressed flag set fail before the sizes are read; for example,
// 256×128 passes, while 100×64 fails on its width.
bool IsPowerOfTwoTexture(const CFrame* frame) {
    return frame != nullptr && (frame->GetFlags() & kFrameCompressedMask) == 0 && IsPowerOfTwo(frame->GetWidth()) &&
           IsPowerOfTwo(frame->GetHeight());
}

bool CFilterFrameListToOnlyPowerOfTwo::Accept(CVirtualArray* list, int item) {
    // A list that is not a CFrameList falls back to the global frame list, so the item index is
    // checked against that list instead.
    auto* frames = dynamic_cast<CFrameList*>(list);
    if (frames == nullptr)
        frames = &GetFrameList();
    if (item < 0 || item >= frames->GetCount())
        return false;
    return IsPowerOfTwoTexture(frames->GetAt(item));
}

CFilterFrameListToOnlyPowerOfTwo* GetPowerOfTwoFrameFilter() {
    // One filter, made on first call, is shared by every property that points at it, and it lasts
    // for the rest of the program.
    static CFilterFrameListToOnlyPowerOfTwo s_Filter;
    return &s_Filter;
}
