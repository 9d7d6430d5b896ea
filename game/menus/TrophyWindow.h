// The screens that show the achievements: the trophy room, a page on which every achievement stands where the
// page's author put it, earned or not, and names the one under the pointer (the three trophies, once earned,
// replay their completion screen when clicked); and the new-trophy window that the end of a level opens to show
// the achievements earned during it, one per Done. CAchievementFrameOverlayOverlay is the page element that
// draws one achievement.
#pragma once

#include "engine/frames/FrameOverlay.h"
#include "engine/ui/MenuWindow.h"

class CCommand;

class CAchievementFrameOverlayOverlay : public CFrameOverlay {
public:
    CAchievementFrameOverlayOverlay() = default;
    ~CAchievementFrameOverlayOverlay() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Draws the earned or un-earned image; under the pointer (an opaque pixel of the image's first frame) also
    // the hover sequence, and the element becomes the hovered achievement. A press of the left button over it
    // runs the click command once.
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;
    // Owns the command (null allowed); the one held before is deleted.
    void SetClickCommand(CCommand* command);
    CCommand* GetClickCommand() const { return m_ClickCommand; }

    int32_t m_Achievement = 0;
    CIntPoint m_Position{0, 0};

private:
    CCommand* m_ClickCommand = nullptr;
    bool m_WasPressed = false;
};

// The achievement index of the element found under the pointer by the last page draw, -1 for none.
int GetHoveredAchievement();
void SetHoveredAchievement(int index);

class CTrophyWindow : public CMenuWindow {
public:
    explicit CTrophyWindow(CJWindow* parent);
    ~CTrophyWindow() override;

    void Draw(CFrameInterface* frame) override;
    int OnChildNotify(CJWindow* child, int code) override;
    // The texts of the page for the achievement under the pointer: "%s[Name]", "%s[Description]",
    // "%s[ClickMessage]" (all empty for -1).
    static void AddHoverTexts(int achievement, CTextSubstitutionList& substitutions);

    CJButton* GetDoneButton() const { return m_Done; }

    // The replays of the trophies' completion screens.
    void ShowWorldCup();
    void ShowDeltaCup();
    void ShowRingTrophy();

private:
    CJButton* m_Done = nullptr;
    // The achievement whose texts the last draw showed.
    int m_ShownAchievement = -1;
};

class CNewTrophyEarnedWindow : public CMenuWindow {
public:
    explicit CNewTrophyEarnedWindow(CJWindow* parent);
    // Tells the playfield, when it still waits for this window, that it is gone.
    ~CNewTrophyEarnedWindow() override;

    void Draw(CFrameInterface* frame) override;
    int OnChildNotify(CJWindow* child, int code) override;

    CJButton* GetDoneButton() const { return m_Done; }
    CJButton* GetTrophyRoomButton() const { return m_TrophyRoom; }

private:
    CJButton* m_Done = nullptr;
    CJButton* m_TrophyRoom = nullptr;
    const class CAchievement* m_Shown = nullptr;
};
