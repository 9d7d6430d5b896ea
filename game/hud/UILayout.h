// The in-play interface's tunable layout: the general object "UI Layout" (`CUILayout`) with the layouts it owns
// for the score board, the advertisement strip, the centre message display and the overlay texts. The score
// board, the centre display and the playfield's kids bumper and respawn message read their places, fonts,
// sounds and timings here, so artists can move them without a rebuild.
#pragma once

#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFont;
class CScoreBoardLayout;

// The strip where an advertisement once went; it is kept in the file but nothing reads it.
class CScoreBoardAdvertisementLayout : public CObject {
public:
    CScoreBoardAdvertisementLayout();
    ~CScoreBoardAdvertisementLayout() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CIntPoint m_Position;
    CIntPoint m_Size;
};

// The centre message display's box: top-left corner, width and height, and the skin theme of its frame.
class CZuzEZivadoLayout : public CObject {
public:
    CZuzEZivadoLayout();
    ~CZuzEZivadoLayout() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CIntPoint m_Position;
    CIntPoint m_Size;
    int32_t m_SkinTheme = -1;
};

// The timed overlay texts: their font and frame theme, how long they stay and how long they fade.
class COverlayTextLayout : public CObject {
public:
    COverlayTextLayout();
    ~COverlayTextLayout() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Font = -1;
    int32_t m_SkinTheme = -1;
    float m_DisplayTime = 4.0f;
    float m_FadeTime = 0.5f;
};

class CUILayout : public CObject {
public:
    // The four owned layouts are made here with their defaults and deleted with the layout.
    CUILayout();
    ~CUILayout() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Never null: a layout that a file left empty reads as the built-in one.
    CScoreBoardLayout* GetScoreBoardLayout() const;
    CZuzEZivadoLayout* GetZuzEZivadoLayout() const;
    COverlayTextLayout* GetOverlayTextLayout() const;
    // The font of "Respawn/Respawn Ship Font", null when it names none.
    CFont* GetRespawnShipFont() const;

    CObject* m_ScoreBoardLayout = nullptr;
    CObject* m_AdvertisementLayout = nullptr;
    CObject* m_ZuzEZivado = nullptr;
    CObject* m_OverlayTextLayout = nullptr;
    CIntPoint m_FirstLeftHudPanelPosition;
    CIntPoint m_FirstRightHudPanelPosition;
    int32_t m_SpaceBetweenHudPanels = 0;
    int32_t m_PlanetCheckMarkedAudio = -1;
    float m_PlanetCheckMarkDelay = 1.0f;
    int32_t m_PlanetUnlockedSequence = -1;
    int32_t m_PlanetUnlockedAudio = -1;
    float m_PlanetUnlockDelay = 1.0f;
    int32_t m_KidsBumperSequence = -1;
    CIntPoint m_KidsBumperPosition;
    int32_t m_KidsBumperThickness = 10;
    int32_t m_KidsBumperBounceAudio = -1;
    CJString m_RespawnShipMessage;
    int32_t m_RespawnShipFont = -1;
    CIntPoint m_RespawnShipMessagePosition;
    int32_t m_WinnerRevealedEffect = -1;
    float m_DelayForLevelWinnerReveal = 1.0f;
    int32_t m_LevelWinnerSound = -1;
    float m_DelayForMatchWinnerReveal = 2.0f;
    int32_t m_MatchWinnerSound = -1;
    int32_t m_MatchTrophySequence = -1;
    uint32_t m_PlanetToSuggestOtherModes = 1;
    uint32_t m_LevelToSuggestOtherModes = 10;
};

// The general object "UI Layout": its name is looked up once (a missing name stops the game with the not-found
// report) and the object fetched by that index on every call, loaded the first time. Null when the object is
// of another class.
CUILayout* GetUILayout();
// The same without the report: null while the general objects hold no "UI Layout" of this class.
CUILayout* FindUILayout();
// The data's "UI Layout"; without one, a built-in layout with every default. The score board's layout is
// GetScoreBoardLayout (ScoreBoardLayout.h).
CUILayout* GetUILayoutOrDefaults();
CZuzEZivadoLayout* GetZuzEZivadoLayout();
COverlayTextLayout* GetOverlayTextLayout();
