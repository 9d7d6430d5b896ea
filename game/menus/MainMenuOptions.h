// The main menu's tunable settings: the general object "Main Menu Options" with the button column's theme,
// place, spacing and captions, the channel logo's place and frames, the hidden power-up click areas and the
// between-levels panel's selection sounds and effects, and the channel logo drawn on the main menu's background.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

// A hidden click area of the main menu that triggers a power-up.
class CMainMenuPowerupButton : public CObject {
public:
    CMainMenuPowerupButton();
    ~CMainMenuPowerupButton() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_PowerUp = -1;
    CIntPoint m_Position;
    CIntPoint m_Size;
};

class CFrame;
class CFrameInterface;

class CMainMenuOptions : public CObject {
public:
    CMainMenuOptions();
    ~CMainMenuOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Draws the channel logo at "Channel Logo Position", building it on the first call: the picture
    // "channelm.jpg" (from the working folder, else the data folder) centred on a frame of the filler's size, or
    // the filler where there is no picture, with the overlay frame over it. Nothing without a filler frame.
    void DrawChannelLogo(CFrameInterface* target);
    // The composed logo (null before the first draw or without a filler).
    CFrame* GetChannelLogo() const { return m_ChannelLogo; }

    int32_t m_JWindowSkinTheme = -1;
    CIntPoint m_FirstButtonPosition;
    int32_t m_SpaceBetweenButtons = 0;
    CJString m_PlayGame;
    CJString m_SelectPlayer;
    CJString m_HighScores;
    CJString m_Options;
    CJString m_Exit;
    bool m_StretchAllButtonsToWidestWidth = false;
    CIntPoint m_ChannelLogoPosition;
    int32_t m_ChannelLogoFiller = -1;
    int32_t m_ChannelLogoOverlay = -1;
    CPropertyArray<CMainMenuPowerupButton*> m_PowerupButtons;
    CJString m_MouseMeleeString;
    int32_t m_BallSelectedAudio = -1;
    int32_t m_BallSelectedSequence = -1;
    int32_t m_ShipSelectedAudio = -1;
    int32_t m_ShipSelectedSequence = -1;
    CIntPoint m_OptionsMenuPosition;

private:
    CFrame* m_ChannelLogo = nullptr; // owned
    bool m_ChannelLogoBuilt = false;
};

// The general object "Main Menu Options", looked up by name once (a missing name stops the game with the
// not-found report).
CMainMenuOptions* GetMainMenuOptions();

// One of the options' texts as the menus show it, as every other text of the game: through the localisation
// table, whose post-process gives "(TM)" its sign.
CJString GetShownMenuText(const CJString& text);
