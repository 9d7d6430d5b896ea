// CMenuWindow is the frame window every game menu and screen derives from: Enter presses its default button,
// Escape its cancel button, the arrow keys move the focus, and it keeps the menu it replaced (hidden) so that
// closing it brings that one back. CJPictureWindow is a menu window that shows one picture.
#pragma once

#include "engine/ui/JFrameWindow.h"

class CJButton;

class CMenuWindow : public CJFrameWindow {
public:
    explicit CMenuWindow(CJWindow* parent);
    CMenuWindow(CJWindow* parent, const char* title);
    CMenuWindow(CJWindow* parent, const CJString& title);
    // Gives the remembered menu back: re-added on top of this menu's parent where it was, or deleted.
    ~CMenuWindow() override;

    bool KeyPressed(int key) override;
    bool IsMenuWindow() const override { return true; }
    // The remembered menus go, deepest first, without being shown.
    void CloseSubWindows() override;

    // Remembers the menu (deleting an earlier one) with its rect and hides it.
    void SetPreviousMenu(CMenuWindow* menu);
    // The new menu takes this one's place; this one is remembered by it (back stack grows).
    void SwitchToMenu(CMenuWindow* menu, bool centre);
    // The new menu takes this one's place and its remembered menu; this one closes.
    void ReplaceWithMenu(CMenuWindow* menu, bool centre);

    CMenuWindow* GetPreviousMenu() const { return m_PreviousMenu; }
    const CIntRect& GetPreviousMenuRect() const { return m_PreviousMenuRect; }
    CJButton* GetDefaultButton() const { return m_DefaultButton; }
    void SetDefaultButton(CJButton* button) { m_DefaultButton = button; }
    CJButton* GetCancelButton() const { return m_CancelButton; }
    void SetCancelButton(CJButton* button) { m_CancelButton = button; }

protected:
    void InitMenu();

    CMenuWindow* m_PreviousMenu = nullptr;
    CJButton* m_DefaultButton = nullptr;
    CJButton* m_CancelButton = nullptr;
    CIntRect m_PreviousMenuRect;
};

class CJPictureWindow : public CMenuWindow {
public:
    // The window takes the picture's size when a picture is given; the picture is not owned.
    CJPictureWindow(CJWindow* parent, CFrame* picture, int x, int y);

    void Draw(CFrameInterface* frame) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;

    CFrame* GetPicture() const { return m_Picture; }

private:
    CFrame* m_Picture;
    int32_t m_PictureX;
    int32_t m_PictureY;
};
