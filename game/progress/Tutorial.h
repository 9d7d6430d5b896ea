// Tutorials: short help pages shown the first time a player meets something. The pages are data (the tutorial
// list); each player remembers the pages shown, so a page appears once per player unless forced (or while Shift
// is held). A page opens as a modal window that fades in, takes no input until its continue hint shows, and fades
// out on the next key or click.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"
#include "engine/ui/JFrameWindow.h"

#include <cstdint>

class CFrameOverlayPositionMarker;
class CJStatic;
class CPlayerStats;

class CTutorial : public CObject {
public:
    CTutorial();
    ~CTutorial() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Opens a tutorial window for this page over the game.
    void Show();

    int32_t m_Art = 0;
    int32_t m_FrameOverlayOptions = 0;
    CJString m_TitleText;
    CJString m_Text;
};

struct CTutorialFileExtension {
    static const char* GetFileExtensions() { return "Tutorial.txt"; }
};

// Registered as "Tutorial" in "Resources". Index 0 is never shown.
class CTutorialArray : public CObjectArrayTemplate<CTutorial, CTutorialFileExtension> {
public:
    CTutorialArray();
};

CTutorialArray& GetTutorialArray();

// One player's shown pages, in the order shown.
class CTutorialHistory : public CObject {
public:
    CTutorialHistory();
    ~CTutorialHistory() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // False while either Shift key is held, so that every page shows again.
    bool HasBeenDisplayed(int index) const;
    void Add(int index);

    CPropertyArray<int32_t> m_TutorialIndexesHaveBeenDisplayed;
};

// Created with defaults on first access; null without a player.
CTutorialHistory* GetTutorialHistory(CPlayerStats* player);

// Shows the page unless it is 0 or (not forced) the current player has seen it.
void DisplayTutorial(int index, bool force);

class CTutorialWindow : public CJFrameWindow {
public:
    CTutorialWindow(CJWindow* parent, CTutorial* tutorial);
    ~CTutorialWindow() override;
    // Whether a page is open: the level's clock waits while the player reads.
    static bool IsAnyShowing() { return s_Showing > 0; }
    // The continue hint shows: the next key or click closes the page.
    bool IsReady() const { return m_ContinueTimer <= 0.0f; }

    void Update(float seconds) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    void Draw(CFrameInterface* frame) override;

private:
    void BeginClosing();
    // The page's "Corner" marker, when the tutorial has a page that carries one.
    const CFrameOverlayPositionMarker* PageCorner() const;

    CJStatic* m_Hint = nullptr;
    CTutorial* m_Tutorial = nullptr;
    float m_ContinueTimer = 0.0f;
    int32_t m_SavedPointerX = 0;
    int32_t m_SavedPointerY = 0;
    bool m_SavedSystemCursor = false;
    bool m_Closing = false;
    static inline int s_Showing = 0;
};
