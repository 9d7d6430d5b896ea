// The UI layout classes, their properties in file order, and the lookups of the "UI Layout" general object.
#include "game/hud/UILayout.h"

#include "engine/app/Audio.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/SkinThemeList.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/ScoreBoardLayout.h"

#include <memory>

namespace {

// Both GetUILayout and FindUILayout look the object up under this name. FindUILayout compares it
// without regard to case.
const char kUILayoutName[] = "UI Layout";

// Same helper as in ScoreBoardLayout.cpp. Each lives in its own anonymous namespace, so the two do
// not clash.
void AddPoint(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, int x, int y) {
    info->AddProperty(new CPointProperty(name, offset, size, ignored, kPropertyNormal, x, y, nullptr));
}

// An item of a list, none by default (written as an empty value).
void AddItem(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, CVirtualArray* list) {
    info->AddProperty(MakeFrameOverlayListProperty(name, offset, size, ignored, list));
}

// Passes min, max and step through unchanged. Some callers pass 0 for both bounds and others 0 and
// 99.
void AddFloat(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored,
              float value, float min, float max, double step) {
    info->AddProperty(
        new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, min, max, step));
}

// An owned layout of one class, made with its defaults.
void AddLayout(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, CClassInfo* type) {
    // The class info is passed twice: as the type the property holds and as the class it makes by
    // default.
    info->AddProperty(new CPObjectProperty(name, offset, size, ignored, type, kPropertyNormal, type));
}

// Defaults only. This class has no reader in these files.
void RegisterAdvertisementLayout() {
    CClassInfo* info = CScoreBoardAdvertisementLayout::SGetClassInfo();
    AddPoint(info, "Position", PROPERTY_MEMBER(CScoreBoardAdvertisementLayout, m_Position), 649, 16);
    AddPoint(info, "Size", PROPERTY_MEMBER(CScoreBoardAdvertisementLayout, m_Size), 144, 146);
}

void RegisterZuzEZivadoLayout() {
    CClassInfo* info = CZuzEZivadoLayout::SGetClassInfo();
    AddPoint(info, "Position", PROPERTY_MEMBER(CZuzEZivadoLayout, m_Position), 648, 418);
    AddPoint(info, "Size", PROPERTY_MEMBER(CZuzEZivadoLayout, m_Size), 143, 166);
    // The skin theme is a list index, with -1 as the member's default in the header.
    info->AddProperty(new CSkinThemeListProperty("Skin Theme", PROPERTY_MEMBER(CZuzEZivadoLayout, m_SkinTheme), true));
}

void RegisterOverlayTextLayout() {
    CClassInfo* info = COverlayTextLayout::SGetClassInfo();
    AddItem(info, "Font", PROPERTY_MEMBER(COverlayTextLayout, m_Font), &GetFontList());
    info->AddProperty(new CSkinThemeListProperty("Skin Theme", PROPERTY_MEMBER(COverlayTextLayout, m_SkinTheme), true));
    // Defaults of 4 seconds shown and 0.5 seconds fading, matching the header's initialisers.
    AddFloat(info, "Display Time", "seconds", PROPERTY_MEMBER(COverlayTextLayout, m_DisplayTime), 4.0f, 0.0f, 0.0f,
             0.1);
    AddFloat(info, "Fade Time", "seconds", PROPERTY_MEMBER(COverlayTextLayout, m_FadeTime), 0.5f, 0.0f, 0.0f, 0.1);
}

#define UI_MEMBER(member) PROPERTY_MEMBER(CUILayout, member)

// The audio and sequence lists are fetched once and shared by every item property below. A prefix
// before a slash is part of the property's name.
void RegisterUILayout() {
    CClassInfo* info = CUILayout::SGetClassInfo();
    CVirtualArray* audio = &GetAudioArray();
    CVirtualArray* sequences = &GetSequenceList();
    AddLayout(info, "ScoreBoard Layout", UI_MEMBER(m_ScoreBoardLayout), CScoreBoardLayout::SGetClassInfo());
    AddLayout(info, "Advertisement Layout", UI_MEMBER(m_AdvertisementLayout),
              CScoreBoardAdvertisementLayout::SGetClassInfo());
    AddLayout(info, "Zuz-E-Zivado", UI_MEMBER(m_ZuzEZivado), CZuzEZivadoLayout::SGetClassInfo());
    AddLayout(info, "Overlay Text Layout", UI_MEMBER(m_OverlayTextLayout), COverlayTextLayout::SGetClassInfo());
    AddPoint(info, "First Left Hud Panel Position", UI_MEMBER(m_FirstLeftHudPanelPosition), 800, 33);
    AddPoint(info, "First Right Hud Panel Position", UI_MEMBER(m_FirstRightHudPanelPosition), 800, 33);
    info->AddProperty(new CIntProperty("Space Between Hud Panels", UI_MEMBER(m_SpaceBetweenHudPanels), kPropertyNormal,
                                       0, nullptr, 0, 0));
    AddItem(info, "Planet Select/Planet Check Marked Audio", UI_MEMBER(m_PlanetCheckMarkedAudio), audio);
    AddFloat(info, "Planet Select/Planet Check Mark Delay", "seconds", UI_MEMBER(m_PlanetCheckMarkDelay), 1.0f, 0.0f,
             99.0f, 0.1);
    AddItem(info, "Planet Select/Planet Unlocked Sequence", UI_MEMBER(m_PlanetUnlockedSequence), sequences);
    AddItem(info, "Planet Select/Planet Unlocked Audio", UI_MEMBER(m_PlanetUnlockedAudio), audio);
    AddFloat(info, "Planet Select/Planet Unlock Delay", "seconds", UI_MEMBER(m_PlanetUnlockDelay), 1.0f, 0.0f, 99.0f,
             0.1);
    AddItem(info, "Kids/Kids Bumper Sequence", UI_MEMBER(m_KidsBumperSequence), sequences);
    AddPoint(info, "Kids/Kids Bumper Position", UI_MEMBER(m_KidsBumperPosition), 0, 0);
    info->AddProperty(new CIntProperty("Kids/Kids Bumper Thickness", "pixels", UI_MEMBER(m_KidsBumperThickness),
                                       kPropertyNormal, 10, nullptr, 0, 0));
    AddItem(info, "Kids/Kids Bumper Bounce Audio", UI_MEMBER(m_KidsBumperBounceAudio), audio);
    // A string with no default text, so the message starts empty unless the data give one.
    info->AddProperty(new CJStringProperty("Respawn/Respawn Ship Message", UI_MEMBER(m_RespawnShipMessage)));
    AddItem(info, "Respawn/Respawn Ship Font", UI_MEMBER(m_RespawnShipFont), &GetFontList());
    AddPoint(info, "Respawn/Respawn Ship Message Position", UI_MEMBER(m_RespawnShipMessagePosition), 0, 0);
    AddItem(info, "Competitive Level Complete/Winner Revealed Effect", UI_MEMBER(m_WinnerRevealedEffect), sequences);
    AddFloat(info, "Competitive Level Complete/Delay For Level Winner Reveal", nullptr,
             UI_MEMBER(m_DelayForLevelWinnerReveal), 1.0f, 0.0f, 99.0f, 1.0);
    AddItem(info, "Competitive Level Complete/Level Winner Sound", UI_MEMBER(m_LevelWinnerSound), audio);
    AddFloat(info, "Competitive Level Complete/Delay For Match Winner Reveal", nullptr,
             UI_MEMBER(m_DelayForMatchWinnerReveal), 2.0f, 0.0f, 99.0f, 1.0);
    AddItem(info, "Competitive Level Complete/Match Winner Sound", UI_MEMBER(m_MatchWinnerSound), audio);
    AddItem(info, "Competitive Level Complete/Match Trophy Sequence", UI_MEMBER(m_MatchTrophySequence), sequences);
    // Ranges from 1 to 9 with a default of 1, and from 1 to 14 with a default of 10 for the level
    // below.
    info->AddProperty(new CUintProperty("Upsell/Planet To Suggest Other Modes", UI_MEMBER(m_PlanetToSuggestOtherModes),
                                        kPropertyNormal, 1, nullptr, 1, 9));
    info->AddProperty(new CUintProperty("Upsell/Level To Suggest Other Modes", UI_MEMBER(m_LevelToSuggestOtherModes),
                                        kPropertyNormal, 10, nullptr, 1, 14));
}

#undef UI_MEMBER

// Built on first use through CUILayout's constructor, which also runs SetDefaults. It then lives
// until static destruction and serves as every fallback below.
CUILayout& BuiltInLayout() {
    static std::unique_ptr<CUILayout> s_Layout = std::make_unique<CUILayout>();
    return *s_Layout;
}

// The owned layout when it has the expected class, else the fallback.
template <class T> T* AsOr(CObject* owned, T* fallback) {
    return owned != nullptr && owned->IsKindOf(T::SGetClassInfo()) ? static_cast<T*>(owned) : fallback;
}

CUILayout* AsUILayout(CObject* object) {
    return object != nullptr && object->IsKindOf(CUILayout::SGetClassInfo()) ? static_cast<CUILayout*>(object)
                                                                             : nullptr;
}

} // namespace

IMPLEMENT_CLASS_INFO(CScoreBoardAdvertisementLayout, CObject::SGetClassInfo(), 0.0f, false,
                     RegisterAdvertisementLayout);
IMPLEMENT_CLASS_INFO(CZuzEZivadoLayout, CObject::SGetClassInfo(), 0.0f, false, RegisterZuzEZivadoLayout);
// Registered the same way as the other three classes, except that it passes 1.0f where they pass
// 0.0f.
IMPLEMENT_CLASS_INFO(COverlayTextLayout, CObject::SGetClassInfo(), 1.0f, false, RegisterOverlayTextLayout);
IMPLEMENT_CLASS_INFO(CUILayout, CObject::SGetClassInfo(), 0.0f, false, RegisterUILayout);

CScoreBoardAdvertisementLayout::CScoreBoardAdvertisementLayout() {
    ConstructPropertyMembers(SGetClassInfo());
}

CScoreBoardAdvertisementLayout::~CScoreBoardAdvertisementLayout() {
    DestroyPropertyMembers(SGetClassInfo());
}

CZuzEZivadoLayout::CZuzEZivadoLayout() {
    ConstructPropertyMembers(SGetClassInfo());
}

CZuzEZivadoLayout::~CZuzEZivadoLayout() {
    DestroyPropertyMembers(SGetClassInfo());
}

COverlayTextLayout::COverlayTextLayout() {
    ConstructPropertyMembers(SGetClassInfo());
}

COverlayTextLayout::~COverlayTextLayout() {
    DestroyPropertyMembers(SGetClassInfo());
}

// SetDefaults runs after the property members exist.
CUILayout::CUILayout() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CUILayout::~CUILayout() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A loaded layout falls back to the built-in layout's own score board layout. The built-in layout
// passes null instead, which stops the lookup from recursing. Trace: a file layout with no score
// board layout calls BuiltInLayout().GetScoreBoardLayout(), which returns the built-in layout's
// own member.
CScoreBoardLayout* CUILayout::GetScoreBoardLayout() const {
    CScoreBoardLayout* fallback = this == &BuiltInLayout() ? nullptr : BuiltInLayout().GetScoreBoardLayout();
    return AsOr<CScoreBoardLayout>(m_ScoreBoardLayout, fallback);
}

CZuzEZivadoLayout* CUILayout::GetZuzEZivadoLayout() const {
    CZuzEZivadoLayout* fallback = this == &BuiltInLayout() ? nullptr : BuiltInLayout().GetZuzEZivadoLayout();
    return AsOr<CZuzEZivadoLayout>(m_ZuzEZivado, fallback);
}

COverlayTextLayout* CUILayout::GetOverlayTextLayout() const {
    COverlayTextLayout* fallback = this == &BuiltInLayout() ? nullptr : BuiltInLayout().GetOverlayTextLayout();
    return AsOr<COverlayTextLayout>(m_OverlayTextLayout, fallback);
}

// Unlike ScoreBoardLayout::ResolveFont, there is no fallback font here: any index outside the list
// yields null.
CFont* CUILayout::GetRespawnShipFont() const {
    CFontList& fonts = GetFontList();
    return m_RespawnShipFont >= 0 && m_RespawnShipFont < fonts.GetCount() ? fonts.GetAt(m_RespawnShipFont) : nullptr;
}

// The reference is made once with the name. Each call fetches the object through it and checks its
// class.
CUILayout* GetUILayout() {
    static CGeneralObjectReference s_Layout(kUILayoutName);
    return AsUILayout(s_Layout.Get());
}

// A cached index is reused only while it is in range and its name still matches. A failed search
// leaves -1, so the next call searches again.
CUILayout* FindUILayout() {
    // The index is kept while it still names the layout, so the usual call is one fetch by index.
    static int s_Index = -1;
    CGeneralObjectArray& list = GetGeneralObjectArray();
    if (s_Index < 0 || s_Index >= list.GetCount() ||
        CJString(list.GetItemName(s_Index)).CompareNoCase(kUILayoutName) != 0)
        s_Index = list.Find(kUILayoutName);
    return s_Index >= 0 ? AsUILayout(list.GetAt(s_Index)) : nullptr;
}

// When FindUILayout finds nothing, the built-in layout is returned instead, so the result is never
// null.
CUILayout* GetUILayoutOrDefaults() {
    CUILayout* layout = FindUILayout();
    return layout != nullptr ? layout : &BuiltInLayout();
}

// Resolved again on every call, so a "UI Layout" that appears later is picked up without any
// reset.
CScoreBoardLayout* GetScoreBoardLayout() {
    return GetUILayoutOrDefaults()->GetScoreBoardLayout();
}

CZuzEZivadoLayout* GetZuzEZivadoLayout() {
    return GetUILayoutOrDefaults()->GetZuzEZivadoLayout();
}

COverlayTextLayout* GetOverlayTextLayout() {
    return GetUILayoutOrDefaults()->GetOverlayTextLayout();
}
