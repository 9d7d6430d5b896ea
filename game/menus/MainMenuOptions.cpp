// The main menu options' properties in file order, and their lookup.
#include "game/menus/MainMenuOptions.h"

#include "engine/app/Audio.h"
#include "engine/blit/BlitTrans.h"
#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/ui/SkinThemeList.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/play/PowerUpBase.h"

#include <memory>

namespace {

// Takes the three values that PROPERTY_MEMBER expands to, followed by the default point. For
// example, "Position" below defaults to 0, 0 and "Size" defaults to 10, 10.
void AddPoint(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, int x, int y) {
    info->AddProperty(new CPointProperty(name, offset, size, ignored, kPropertyNormal, x, y, nullptr));
}

// The last argument is the default text. Every caption below uses its own property name as its
// default, so "Play Game" starts as "Play Game".
void AddText(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, const char* text) {
    info->AddProperty(new CJStringProperty(name, offset, size, ignored, kPropertyNormal, text));
}

// An item of a list, none by default (written as an empty value).
void AddItem(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, CVirtualArray* list) {
    info->AddProperty(MakeFrameOverlayListProperty(name, offset, size, ignored, list));
}

void RegisterPowerupButton() {
    using C = CMainMenuPowerupButton;
    CClassInfo* info = C::SGetClassInfo();
    // The power-up is an index into the power-up type array, and the member starts at -1.
    AddItem(info, "Power-up", PROPERTY_MEMBER(C, m_PowerUp), &GetPowerUpTypeArray());
    AddPoint(info, "Position", PROPERTY_MEMBER(C, m_Position), 0, 0);
    AddPoint(info, "Size", PROPERTY_MEMBER(C, m_Size), 10, 10);
}

// The audio and sequence lists are fetched once here and shared by the four between-levels
// selection entries at the end.
void RegisterMainMenuOptions() {
    using C = CMainMenuOptions;
    CClassInfo* info = C::SGetClassInfo();
    CVirtualArray* audio = &GetAudioArray();
    CVirtualArray* sequences = &GetSequenceList();
    info->AddProperty(new CSkinThemeListProperty("JWindow Skin Theme", PROPERTY_MEMBER(C, m_JWindowSkinTheme), true));
    AddPoint(info, "First Button Position", PROPERTY_MEMBER(C, m_FirstButtonPosition), 0, 0);
    // The spacing is measured in pixels and defaults to 0.
    info->AddProperty(new CIntProperty("Space Between Buttons", "Pixels", PROPERTY_MEMBER(C, m_SpaceBetweenButtons),
                                       kPropertyNormal, 0, nullptr, 0, 0));
    AddText(info, "Play Game", PROPERTY_MEMBER(C, m_PlayGame), "Play Game");
    AddText(info, "Select Player", PROPERTY_MEMBER(C, m_SelectPlayer), "Select Player");
    AddText(info, "High Scores", PROPERTY_MEMBER(C, m_HighScores), "High Scores");
    AddText(info, "Options", PROPERTY_MEMBER(C, m_Options), "Options");
    AddText(info, "Exit", PROPERTY_MEMBER(C, m_Exit), "Exit");
    info->AddProperty(new CBoolProperty("Stretch All Buttons To Widest Width",
                                        PROPERTY_MEMBER(C, m_StretchAllButtonsToWidestWidth), kPropertyNormal, false,
                                        nullptr));
    AddPoint(info, "Channel Logo Position", PROPERTY_MEMBER(C, m_ChannelLogoPosition), 486, 519);
    // Both logo frames are indices into the frame list. DrawChannelLogo range-checks them, so the
    // -1 default draws no filler and no overlay.
    AddItem(info, "Channel Logo Filler", PROPERTY_MEMBER(C, m_ChannelLogoFiller), &GetFrameList());
    AddItem(info, "Channel Logo Overlay", PROPERTY_MEMBER(C, m_ChannelLogoOverlay), &GetFrameList());
    // Each element of this array is a separately created power-up button object whose class info
    // is CMainMenuPowerupButton.
    info->AddProperty(
        new CPropertyArrayProperty("Power-up/Power-up Buttons", PROPERTY_ARRAY_MEMBER(C, m_PowerupButtons), false,
                                   new CPObjectProperty("Power-up/Power-up Button", 0, sizeof(CObject*), 0,
                                                        CMainMenuPowerupButton::SGetClassInfo(), kPropertyNormal,
                                                        CMainMenuPowerupButton::SGetClassInfo()),
                                   kPropertyNormal, nullptr));
    // The default text keeps "(TM)" as typed; GetShownMenuText turns it into the sign when the
    // text is shown.
    AddText(info, "Mouse Melee String", PROPERTY_MEMBER(C, m_MouseMeleeString), "Mouse Melee(TM)");
    AddItem(info, "Ball Selected Audio", PROPERTY_MEMBER(C, m_BallSelectedAudio), audio);
    AddItem(info, "Ball Selected Sequence", PROPERTY_MEMBER(C, m_BallSelectedSequence), sequences);
    AddItem(info, "Ship Selected Audio", PROPERTY_MEMBER(C, m_ShipSelectedAudio), audio);
    AddItem(info, "Ship Selected Sequence", PROPERTY_MEMBER(C, m_ShipSelectedSequence), sequences);
    AddPoint(info, "Options Menu Position", PROPERTY_MEMBER(C, m_OptionsMenuPosition), 0, 0);
}

} // namespace

IMPLEMENT_CLASS_INFO(CMainMenuPowerupButton, CObject::SGetClassInfo(), 0.0f, false, RegisterPowerupButton);
IMPLEMENT_CLASS_INFO(CMainMenuOptions, CObject::SGetClassInfo(), 0.0f, false, RegisterMainMenuOptions);

CMainMenuPowerupButton::CMainMenuPowerupButton() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMainMenuPowerupButton::~CMainMenuPowerupButton() {
    DestroyPropertyMembers(SGetClassInfo());
}

CMainMenuOptions::CMainMenuOptions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMainMenuOptions::~CMainMenuOptions() {
    // The composed logo is the only member that is not a registered property, so the destructor
    // deletes it itself before the property teardown.
    delete m_ChannelLogo;
    DestroyPropertyMembers(SGetClassInfo());
}

namespace {

// A range-checked lookup: -1, which is the unset default, or any index at or past the list's end
// gives null instead of indexing out of range.
CFrame* ListFrame(int32_t index) {
    CFrameList& frames = GetFrameList();
    return index >= 0 && index < frames.GetCount() ? frames.GetAt(index) : nullptr;
}

// "channelm.jpg" from the working folder, else from the data folder; null when neither reads.
std::unique_ptr<CFrame> ReadChannelPicture() {
    // A read only counts if it succeeds and also leaves pixels in the frame.
    auto picture = std::make_unique<CFrame>();
    if (ReadJPEGFile(picture.get(), "channelm.jpg", FILE_ABSOLUTE | FILE_QUIET) && picture->GetPixels())
        return picture;
    // A fresh frame is made for the second attempt, so nothing from the failed first read carries
    // over into it.
    picture = std::make_unique<CFrame>();
    if (ReadJPEGFile(picture.get(), "channelm.jpg", FILE_QUIET) && picture->GetPixels())
        return picture;
    return nullptr;
}

} // namespace

void CMainMenuOptions::DrawChannelLogo(CFrameInterface* target) {
    // The flag is set before building, so a missing filler is tried only once. After that the logo
    // stays null and later calls draw nothing.
    if (!m_ChannelLogoBuilt) {
        m_ChannelLogoBuilt = true;
        CFrame* filler = ListFrame(m_ChannelLogoFiller);
        if (filler && filler->GetWidth() > 0 && filler->GetHeight() > 0) {
            // Uses the screen's bit depth when it is above 8, and otherwise 32. A 16-bit screen
            // gives 16, while an 8-bit screen gives 32.
            const int depth = GetScreenFrame().GetBitDepth() > 8 ? GetScreenFrame().GetBitDepth() : 32;
            m_ChannelLogo = new CFrame;
            m_ChannelLogo->AllocateAndBuildRows(filler->GetWidth(), filler->GetHeight(), depth);
            // Clearing first means that whatever a smaller picture leaves uncovered starts out
            // cleared.
            m_ChannelLogo->Clear();
            if (std::unique_ptr<CFrame> picture = ReadChannelPicture()) {
                // The picture is converted to the logo's depth before it is blitted onto it.
                ChangeFrameBitDepth(*picture, depth, true);
                // Centres the picture within the filler's size. For a 200x100 filler and a 160x60
                // picture, the offset is (20, 20).
                m_ChannelLogo->BlitAt(picture.get(), (filler->GetWidth() - picture->GetWidth()) / 2,
                                      (filler->GetHeight() - picture->GetHeight()) / 2, GetBlitTrans());
            } else {
                // Without a picture, the filler itself fills the logo, which has exactly the
                // filler's size.
                m_ChannelLogo->BlitAt(filler, 0, 0, GetBlitTrans());
            }
            // The overlay is drawn last, so it sits over either the picture or the filler.
            if (CFrame* overlay = ListFrame(m_ChannelLogoOverlay))
                m_ChannelLogo->BlitAt(overlay, 0, 0, GetBlitTrans());
        }
    }
    // The logo is null when the filler is missing or out of range, and then nothing is drawn.
    if (m_ChannelLogo)
        target->BlitAt(m_ChannelLogo, m_ChannelLogoPosition.x, m_ChannelLogoPosition.y, GetBlitTrans());
}

CMainMenuOptions* GetMainMenuOptions() {
    static CGeneralObjectReference s_Options("Main Menu Options");
    return s_Options.GetAs<CMainMenuOptions>();
}

CJString GetShownMenuText(const CJString& text) {
    // The text is localised on a copy, so the caller's text is left unchanged.
    CJString shown(text);
    LocalizeString(shown);
    return shown;
}
