// The controls window: one button per action of a player controller, grouped in tabs, each showing its binding and
// capturing a new one when clicked; the joystick choice, a reset to the defaults, and a confirmation before changes
// are thrown away. The options menu and the game's F1 key open it.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/object/Message.h"
#include "engine/ui/JButton.h"
#include "engine/ui/MenuWindow.h"

#include <vector>

class CJComboBox;
class CJStatic;
class CJTabControl;
class CPlayerController;

// One action's button: a click starts capturing the next input pressed (when capture is enabled); Delete or
// Backspace clears the binding. The label beside it shows the binding.
class CConfigControlButton : public CJButton {
public:
    // Notification code sent to the parent when a capture finished and was not cancelled.
    static constexpr int kNotifyCaptured = 1;

    CConfigControlButton(CJWindow* parent, const CJString& caption, CPlayerController* controller, int actionIndex,
                         bool captureEnabled);
    ~CConfigControlButton() override;

    void Click() override;
    bool KeyPressed(int key) override;
    // Each frame before drawing: one step of a capture in progress.
    void Draw(CFrameInterface* frame) override;

    void SetLabel(CJStatic* label) { m_Label = label; }
    CJStatic* GetLabel() const { return m_Label; }
    // The caption and the label from the controller.
    void Refresh();
    bool IsCapturing() const { return m_Capturing; }
    int GetActionIndex() const { return m_ActionIndex; }

private:
    void CaptureStep();

    CJStatic* m_Label = nullptr;
    CPlayerController* m_Controller;
    int m_ActionIndex;
    bool m_CaptureEnabled;
    bool m_Capturing = false;
};

class CConfigControlWindow : public CMenuWindow {
public:
    // The controller is not owned. Capture enabled lets the action buttons take new bindings.
    CConfigControlWindow(CJWindow* parent, CPlayerController* controller, bool captureEnabled);

    void Draw(CFrameInterface* frame) override;
    int OnChildNotify(CJWindow* child, int code) override;

    // Re-reads the joystick's name, then every button's caption and label.
    void RefreshButtons();
    // CANCEL: closes when nothing changed, else asks first.
    void Cancel();
    // The confirmation's " Yes ": the bindings go back to what they were when the window opened.
    void DiscardChanges();

    CPlayerController* GetController() const { return m_Controller; }
    bool IsCaptureEnabled() const { return m_CaptureEnabled; }
    CJTabControl* GetTabs() const { return m_Tabs; }
    const std::vector<CConfigControlButton*>& GetActionButtons() const { return m_ActionButtons; }
    CJComboBox* GetJoystickMenu() const { return m_JoystickMenu; }
    const std::vector<int>& GetJoystickIds() const { return m_JoystickIds; }
    CJButton* GetResetButton() const { return m_Reset; }
    CJButton* GetOkButton() const { return m_Ok; }
    CJButton* GetCancelButtonOfWindow() const { return m_CancelButton; }

private:
    void BuildJoystickChoice();

    CPlayerController* m_Controller;
    bool m_CaptureEnabled;
    CJTabControl* m_Tabs = nullptr;
    std::vector<CConfigControlButton*> m_ActionButtons;
    std::vector<int> m_JoystickIds;
    CDynamicList m_JoystickEntries;
    CJComboBox* m_JoystickMenu = nullptr;
    CJButton* m_Reset = nullptr;
    CJButton* m_Ok = nullptr;
    CJButton* m_CancelButton = nullptr;
};

// "Do you really want to lose your changes?" over the controls window: " Yes " throws the changes away and closes
// both, " No " goes back to the controls window.
class CConfirmCancelWindow : public CMenuWindow {
public:
    explicit CConfirmCancelWindow(CConfigControlWindow* owner);

    int OnChildNotify(CJWindow* child, int code) override;

    CJButton* GetYesButton() const { return m_Yes; }
    CJButton* GetNoButton() const { return m_No; }

private:
    CConfigControlWindow* m_Owner;
    CJButton* m_Yes = nullptr;
    CJButton* m_No = nullptr;
};

// Sent to the game's plug-ins as the controls window is built; a plug-in may answer with a window of its own, which
// the controls window shows below its tabs.
class CGetConfigControlWindowPluginMessage : public CMessage {
public:
    explicit CGetConfigControlWindowPluginMessage(CConfigControlWindow* window)
        : CMessage("CGetConfigControlWindowPluginMessage"), m_Window(window) {}

    CConfigControlWindow* m_Window;
    CJWindow* m_Answer = nullptr;
};
