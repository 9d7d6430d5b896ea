// The toolkit's menus: a menu bar along the top of a window, pull-down menus that open from its entries or from
// entries of other pull-downs, and the entries (text entries with a command, a shortcut key and an optional
// sub-menu, and separators). A pull-down is owned by its entry while closed and by the root window while open.
#pragma once

#include "engine/ui/JWindow.h"

class CCommand;
class CJMenu;
class CJPullDownMenu;

class CJMenuItem : public CJWindow {
public:
    CJMenuItem(CJWindow* menu, const CJString& title);
    // Deletes the command, the stored sub-menu and a sub-menu it has open (which would otherwise stay on screen
    // with commands for a window that is gone).
    ~CJMenuItem() override;

    // Closes the whole chain of open menus through this entry's menu.
    virtual void CloseMenu();
    virtual bool IsSeparator() const { return false; }

    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseUp(int button, const CIntPoint& point) override;
    bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) override;
    bool HotKeyPressed(int key) override;
    bool OnHotKey() override;
    void UpdateCommandState() override;

    // Choosing the entry: opens its sub-menu, or hides the menus, runs the command and closes the chain.
    void Invoke();

    CJMenu* GetMenu() const;
    CCommand* GetCommand() const { return m_Command; }
    CJPullDownMenu* GetStoredSubMenu() const { return m_StoredSubMenu; }
    CJPullDownMenu* GetOpenSubMenu() const { return m_OpenSubMenu; }
    bool IsHovered() const { return m_Hovered; }

    bool m_Hovered = false;
    CJPullDownMenu* m_OpenSubMenu = nullptr;
    CCommand* m_Command = nullptr;
    CJPullDownMenu* m_StoredSubMenu = nullptr;
    int32_t m_SubMenuArrow = 0;

private:
    // Set while Invoke runs the command, which may close the window that holds this entry.
    bool* m_DeletedDuringInvoke = nullptr;
};

class CSeparatorMenuItem : public CJMenuItem {
public:
    CSeparatorMenuItem();
    bool IsSeparator() const override { return true; }
    void Draw(CFrameInterface* frame) override;
};

class CJTextMenuItem : public CJMenuItem {
public:
    // The entry owns the command; a non-zero shortcut key is set with SetShortcutKey.
    CJTextMenuItem(CJWindow* menu, const CJString& text, CCommand* command = nullptr, int shortcutKey = 0);

    // The entry opens this pull-down (owned while stored); a stored one is deleted first.
    void SetSubMenu(CJPullDownMenu* menu, bool showArrow = true);

    void Draw(CFrameInterface* frame) override;
    void SetText(const CJString& text) override;

private:
    // The entry's size from its title as shown (a shortcut key's name included).
    void FitToTitle();
};

class CJMenu : public CJSolidWindow {
public:
    explicit CJMenu(CJWindow* parent);
    ~CJMenu() override;

    virtual void OpenSubMenu(CJMenuItem* entry, CJPullDownMenu* menu);
    virtual void AddItem(CJMenuItem* entry) = 0;
    // Closes this menu and, through its owner entry, the menus above it; false when this one refused.
    virtual bool CloseChain();
    virtual void Hide() {}

    void Draw(CFrameInterface* frame) override;
    // A menu opened from an entry is stored back in it instead of being destroyed.
    bool Close() override;
    bool KeyPressed(int key) override;
    void SetActive(bool active) override;

    // The arrow keys move the focus to the previous or next entry; Enter chooses the entry in front.
    void StepThroughEntries(bool backwards);
    void InvokeFrontEntry();

    CJMenuItem* GetOwnerEntry() const { return m_OwnerEntry; }
    void SetOwnerEntry(CJMenuItem* entry) { m_OwnerEntry = entry; }

    CJMenuItem* m_OwnerEntry = nullptr;
};

class CJPullDownMenu : public CJMenu {
public:
    explicit CJPullDownMenu(CJWindow* parent);

    void AddItem(CJMenuItem* entry) override;
    void Hide() override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool KeyPressed(int key) override;

    // Nothing on an empty menu or right after another separator.
    void AddSeparator();
};

// The bar takes the focus when it is pressed (the pointer passing over it only marks an entry); once its menus
// close again (a command run, Escape, a press outside them) the focus goes back to the window that had it before,
// so that the keys reach that window again instead of opening the bar's menus.
class CJMenuBar : public CJMenu {
public:
    explicit CJMenuBar(CJWindow* parent);

    void OpenSubMenu(CJMenuItem* entry, CJPullDownMenu* menu) override;
    void AddItem(CJMenuItem* entry) override;
    // A menu bar is never closed this way; the chain of menus ends here and the focus goes back.
    bool Close() override { return false; }
    bool CloseChain() override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) override;
    bool KeyPressed(int key) override;

    // The focus back where it was before the bar took it, unless something else has taken it since.
    void GiveBackFocus();

private:
    // The window that had the focus while the pointer was over the bar before it was pressed; only compared with
    // the windows of the tree until it is found there again (it may be gone).
    const CJWindow* m_FocusBefore = nullptr;
};
