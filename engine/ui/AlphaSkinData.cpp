// The alpha skin data's properties in file order, its reading of the former spacing key and its font fallbacks.
#include "engine/ui/AlphaSkinData.h"

#include "engine/frames/ColorProperty.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/SkinBorder.h"

#include <cstring>

namespace {

// These full names, including their group prefix, are registered as properties. ReadProperty also
// uses them to reach both spacing properties from the former single key.
const char kVerticalSpace[] = "Window/Vertical Space Between Controls";
const char kHorizontalSpace[] = "Window/Horizontal Space Between Controls";

// Each PROPERTY_MEMBER use supplies the offset, size and `ignored` arguments. The font is stored
// as an index into the global font list, not as a pointer.
void AddFont(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(MakeFrameOverlayListProperty(name, offset, size, ignored, &GetFontList()));
}

void AddColor(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, int red, int green,
              int blue, int alpha) {
    auto* property = new CColorProperty(name, offset, size, ignored, kPropertyNormal, red, green, blue, alpha, nullptr);
    property->SetUseAlpha(1);
    info->AddProperty(property);
}

void AddInt(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored,
            int32_t value) {
    // `value` is the property's default. `units` may be null, as for the heading offset.
    info->AddProperty(new CIntProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, 0, 0));
}

// An owned border; defaultClass null leaves it unset.
void AddBorder(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored,
               CClassInfo* defaultClass) {
    auto* property =
        new CPObjectProperty(name, offset, size, ignored, CSkinBorder::SGetClassInfo(), kPropertyNormal, defaultClass);
    property->SetOffersNone(true);
    info->AddProperty(property);
}

// Properties are listed in the order of these calls. Each integer default here matches the
// member's initialiser in the class, for example 8 for both spacings and the margin, -1 for the
// contents offset, and 2 for the space around text.
void RegisterAlphaSkinData() {
    using C = CAlphaSkinData;
    CClassInfo* info = C::SGetClassInfo();
    AddFont(info, "General Font", PROPERTY_MEMBER(C, m_GeneralFont));
    AddColor(info, "Shortcut Key Highlight Color", PROPERTY_MEMBER(C, m_ShortcutKeyHighlightColor), 63, 154, 255, 255);
    AddColor(info, "Background Color", PROPERTY_MEMBER(C, m_BackgroundColor), 0, 0, 0, 255);
    AddColor(info, "Select Color", PROPERTY_MEMBER(C, m_SelectColor), 101, 91, 85, 255);
    AddFont(info, "Static Text Control", PROPERTY_MEMBER(C, m_StaticTextFont));
    AddFont(info, "Window/Window Heading Font", PROPERTY_MEMBER(C, m_HeadingFont));
    AddInt(info, "Window/Window Heading Offset", nullptr, PROPERTY_MEMBER(C, m_HeadingOffset), 0);
    AddInt(info, "Window/Window Contents Offset When Title Present", "Pixels",
           PROPERTY_MEMBER(C, m_ContentsOffsetWhenTitlePresent), -1);
    AddInt(info, kVerticalSpace, "Pixels", PROPERTY_MEMBER(C, m_VerticalSpace), 8);
    AddInt(info, kHorizontalSpace, "Pixels", PROPERTY_MEMBER(C, m_HorizontalSpace), 8);
    AddInt(info, "Window/Margin", "Pixels", PROPERTY_MEMBER(C, m_Margin), 8);
    // Only the window, list-box and button borders get a default class. The pressed and hover
    // borders start unset.
    AddBorder(info, "Window/Window Border", PROPERTY_MEMBER(C, m_WindowBorder), CAlphaSkinBorder::SGetClassInfo());
    AddBorder(info, "ListBox/ListBox Border", PROPERTY_MEMBER(C, m_ListBoxBorder), CClassicSkinBorder::SGetClassInfo());
    AddBorder(info, "Button/Button Border", PROPERTY_MEMBER(C, m_ButtonBorder), CClassicSkinBorder::SGetClassInfo());
    AddBorder(info, "Button/Pressed Button Border", PROPERTY_MEMBER(C, m_PressedButtonBorder), nullptr);
    AddBorder(info, "Button/Hover Button Border", PROPERTY_MEMBER(C, m_HoverButtonBorder), nullptr);
    AddInt(info, "Button/Space Around Text", "Dialog Pixels", PROPERTY_MEMBER(C, m_SpaceAroundText), 2);
    info->AddProperty(new CBoolProperty("Button/Apply Button Text Offset When Pressed",
                                        PROPERTY_MEMBER(C, m_ApplyTextOffsetWhenPressed), kPropertyNormal, true,
                                        nullptr));
}

// An index of -1, the members' default, or any index past the list's end gives null; the getters
// then fall back to another font.
CFont* FontAt(int32_t index) {
    CFontList& fonts = GetFontList();
    return index >= 0 && index < fonts.GetCount() ? fonts.GetAt(index) : nullptr;
}

} // namespace

IMPLEMENT_CLASS_INFO(CAlphaSkinData, CObject::SGetClassInfo(), 0.0f, false, RegisterAlphaSkinData);

CAlphaSkinData::CAlphaSkinData() {
    ConstructPropertyMembers(SGetClassInfo());
    // Defaults are applied only after the property members have been constructed, so they have
    // storage to write into.
    SetDefaults();
}

CAlphaSkinData::~CAlphaSkinData() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CAlphaSkinData::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    // Any key other than the former combined one goes to the ordinary property reading.
    if (name.CompareNoCase("Space Between Controls") != 0)
        return CObject::ReadProperty(name, value, stream);
    // Properties are found by their names after the group.
    CClassInfo* info = SGetClassInfo();
    // The one value is parsed into both properties, so "Space Between Controls" = 6 sets vertical
    // and horizontal spacing to 6. A property that is not found is skipped, and the key is still
    // reported as read.
    for (const char* key : {kVerticalSpace, kHorizontalSpace})
        if (CProperty* property = info->FindProperty(std::strchr(key, '/') + 1))
            property->ParseValue(this, value, &stream);
    return true;
}

CFont* CAlphaSkinData::GetGeneralFont() const {
    CFont* font = FontAt(m_GeneralFont);
    return font != nullptr ? font : CJWindow::GetDefaultFont();
}

CFont* CAlphaSkinData::GetStaticTextFont() const {
    CFont* font = FontAt(m_StaticTextFont);
    // With a static-text index of 3 and only two fonts, FontAt gives null and the general font is
    // used instead, which may itself fall back to the default font.
    return font != nullptr ? font : GetGeneralFont();
}

CFont* CAlphaSkinData::GetHeadingFont() const {
    CFont* font = FontAt(m_HeadingFont);
    return font != nullptr ? font : GetGeneralFont();
}
