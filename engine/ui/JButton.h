// CJButton is the toolkit's push button and the base of every clickable control: it owns its state (pressed,
// pointer inside, checked, clicked), its images, its tool tip and its commands, decides when a click happens, and
// draws through the button skin its theme makes. Radio buttons, toggles, check boxes and image check boxes derive
// from it; grouped buttons form a ring in which one member is checked.
#pragma once

#include "engine/ui/JWindow.h"

class CButtonSkin;
class CCommand;
class CMessage;

class CJButton : public CJWindow {
public:
    enum ECaptionAlignment : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

    explicit CJButton(CJWindow* parent);
    // An "&" in the title sets the hot key. With a group button the new button joins its ring (and the group
    // button stops being a tab stop); without one the button is a tab stop.
    CJButton(CJWindow* parent, const CJString& title, CJButton* group = nullptr);
    CJButton(CJWindow* parent, const char* title, CJButton* group = nullptr);
    ~CJButton() override;

    void Draw(CFrameInterface* frame) override;
    bool IsGrayed() override { return m_Grayed; }
    bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseUp(int button, const CIntPoint& point) override;
    bool MouseRepeat(int button, const CIntPoint& point) override;
    bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) override;
    bool KeyPressed(int key) override;
    bool OnHotKey() override;
    void SetActive(bool active) override;
    void UpdateCommandState() override;
    bool OnMouseOver(const CIntPoint& point) override;
    bool WantsAutoHotKey() override { return true; }

    // True when the skin took the message.
    virtual bool HandleSkinMessage(CMessage* message);
    // The skin sizes the button to its caption.
    virtual void FitToCaption();
    virtual void SetCaptionAlignment(int alignment);
    // In a group, checking makes this button the group's tab stop and unchecks the others; unchecking clears
    // its tab stop. Sends no notification.
    virtual void SetChecked(int checked);
    virtual int IsChecked() const { return m_Checked; }
    // The clicked flag, cleared.
    virtual bool TakeClicked();
    // Click sound, then RunCommand.
    virtual void Click();
    // Sets the clicked flags; runs the click command, or without one notifies the parent with code 0.
    virtual void RunCommand();
    // Whether an image is opaque under a client point (the scroll position added).
    virtual bool IsImagePixelOpaque(const CIntPoint& point);
    virtual void PlayClickSound();
    // Called after the pointer-enter command.
    virtual void OnPointerEnter() {}
    virtual bool IsSpecialButton() const { return false; }

    // Each setter deletes the command held before and owns the new one (null allowed).
    void SetCommand(CCommand* command);
    void SetDoubleClickCommand(CCommand* command);
    void SetRightButtonCommand(CCommand* command);
    void SetPointerEnterCommand(CCommand* command);
    void SetPointerLeaveCommand(CCommand* command);
    CCommand* GetCommand() const { return m_ClickCommand; }

    // Stores the image (or, with pressed, the pressed image) and sizes the button to it; an image button with
    // an empty tool tip shows its title as the tip.
    void SetImage(CFrame* image, bool pressed = false, bool centred = false);
    // All three images; the button is the union of their bounds. With placeByImages the union's corner lands at
    // (x + left, y + top) and the images appear at their offsets.
    void SetImages(CFrame* image, CFrame* pressedImage, CFrame* frameImage, bool placeByImages = false, int x = 0,
                   int y = 0);
    void SetDisabledImage(CFrame* image) { m_DisabledImage = image; }
    void SetToolTipEx(const CJString& text, int underlineStart, int kind, int underlineLength);
    // text null = empty.
    void SetToolTip(const char* text, int kind = 1);
    void SetToolTip(const CJString& text, int kind = 1);
    // Also resets the tool tip to an empty text of kind 1.
    void SetShowCaptionWithImage(bool show);
    void SetDraggable(bool draggable) { m_Draggable = draggable; }
    void SetGrayed(bool grayed) { m_Grayed = grayed; }
    void SetAutoRepeat(bool autoRepeat) { m_AutoRepeat = autoRepeat; }
    void SetPreciseHitTest(bool precise) { m_PreciseHitTest = precise; }

    // Radio groups: the next member of the ring (null when ungrouped), and leaving the ring.
    CJButton* GetNextInGroup() const { return m_NextInGroup; }
    void LeaveGroup();
    // The pointer over the button's area (and over an opaque pressed-image pixel where that counts).
    bool HitTest(const CIntPoint& clientPoint);

    // ---- what the skins read ----
    bool IsPressed() const { return m_Pressed; }
    bool IsPointerInside() const { return m_PointerInside; }
    bool IsClickedThisFrame() const { return m_ClickedThisFrame; }
    // The pressed look: pressed with the pointer inside, clicked this frame, or checked.
    bool IsPressedLook() const { return (m_Pressed && m_PointerInside) || m_ClickedThisFrame || m_Checked != 0; }
    int GetCaptionAlignment() const { return m_CaptionAlignment; }
    CFrame* GetImage() const { return m_Image; }
    CFrame* GetPressedImage() const { return m_PressedImage; }
    CFrame* GetFrameImage() const { return m_FrameImage; }
    CFrame* GetDisabledImage() const { return m_DisabledImage; }
    bool IsImageCentred() const { return m_CentreImage; }
    bool ShowsCaptionWithImage() const { return m_ShowCaptionWithImage; }
    CButtonSkin* GetSkin() const { return m_Skin; }
    const CJString& GetToolTipText() const { return m_ToolTipText; }
    int GetToolTipKind() const { return m_ToolTipKind; }
    int GetToolTipUnderlineStart() const { return m_ToolTipUnderlineStart; }
    int GetToolTipUnderlineLength() const { return m_ToolTipUnderlineLength; }

    CIntPoint m_ButtonPressPoint; // client coordinates of the last press
    bool m_Draggable = false;
    bool m_Grayed = false;
    bool m_Pressed = false;
    bool m_PointerInside = false;
    bool m_Clicked = false;
    bool m_ClickedThisFrame = false;
    int32_t m_Checked = 0;
    int32_t m_CaptionAlignment = kAlignCenter;
    CJButton* m_NextInGroup = nullptr;
    CFrame* m_Image = nullptr;
    CFrame* m_PressedImage = nullptr;
    CFrame* m_FrameImage = nullptr;
    CFrame* m_DisabledImage = nullptr;
    bool m_CentreImage = false;
    CJString m_ToolTipText;
    int32_t m_ToolTipKind = 1;
    int32_t m_ToolTipUnderlineStart = -1;
    int32_t m_ToolTipUnderlineLength = 0;
    bool m_AutoRepeat = false;
    CCommand* m_ClickCommand = nullptr;
    CCommand* m_DoubleClickCommand = nullptr;
    CCommand* m_RightButtonCommand = nullptr;
    CCommand* m_PointerEnterCommand = nullptr;
    CCommand* m_PointerLeaveCommand = nullptr;
    bool m_ShowCaptionWithImage = false;
    bool m_PreciseHitTest = true;
    CButtonSkin* m_Skin = nullptr;

protected:
    // The clicked flags of a click (RunCommand's first half).
    void MarkClicked();
    // The click command, or the parent's notification with code 0.
    void ExecuteClick();
    // Requests a feedback sound by name.
    static void RequestSound(const char* name);

private:
    void Construct(CJButton* group);
    // The title as the tool tip of an image button, when the tool tip is empty.
    void TakeToolTipFromTitle(int underlineLength);
};

// A button of a group of which one is checked: clicking a checked grouped button does nothing, an ungrouped one
// toggles.
class CJRadioButton : public CJButton {
public:
    using CJButton::CJButton;
    void Click() override;
    void PlayClickSound() override;
    // Nothing when already checked or disabled.
    bool OnHotKey() override;
};

// A radio-style button that always toggles.
class CJToggleRadioButton : public CJButton {
public:
    using CJButton::CJButton;
    void Click() override;
    void PlayClickSound() override;
};

// A box with a caption beside it; it writes its state into an optional bound flag (and starts from it).
class CJCheckBox : public CJButton {
public:
    explicit CJCheckBox(CJWindow* parent);
    CJCheckBox(CJWindow* parent, const CJString& title, CJButton* group = nullptr, bool* boundFlag = nullptr);
    CJCheckBox(CJWindow* parent, const char* title, CJButton* group = nullptr, bool* boundFlag = nullptr);
    ~CJCheckBox() override;

    void Draw(CFrameInterface* frame) override;
    void SetText(const CJString& text) override;
    void Click() override;
    void PlayClickSound() override;

    virtual void DrawBoxPressed(CFrameInterface* frame, int x, int y);
    virtual void DrawBoxHover(CFrameInterface* frame, int x, int y);
    virtual void DrawBox(CFrameInterface* frame, int x, int y);
    virtual void DrawTick(CFrameInterface* frame, int x, int y);
    virtual void DrawCaption(CFrameInterface* frame, int x, int y);

    // Applies the flag's value at once and writes every later change into it (not owned).
    void SetBoundFlag(bool* flag);
    bool* GetBoundFlag() const { return m_BoundFlag; }
    void SetBoxOnRight(bool right);
    int GetBoxSize() const { return m_BoxSize; }

    bool* m_BoundFlag = nullptr;
    bool m_BoxOnRight = false;
    int32_t m_BoxSize = 0;

protected:
    // Outline off and the size from the box and the caption.
    void Layout();
    int CaptionWidth() const;

private:
    void ConstructCheckBox(bool* boundFlag);
};

// A check box drawn from pictures: a box (with hover and normal variants), a tick and two backgrounds.
class CJImageCheckBox : public CJCheckBox {
public:
    explicit CJImageCheckBox(CJWindow* parent);
    CJImageCheckBox(CJWindow* parent, const CJString& title, CJButton* group = nullptr, bool* boundFlag = nullptr);
    CJImageCheckBox(CJWindow* parent, const char* title, CJButton* group = nullptr, bool* boundFlag = nullptr);
    ~CJImageCheckBox() override;

    void DrawBoxPressed(CFrameInterface* frame, int x, int y) override;
    void DrawBoxHover(CFrameInterface* frame, int x, int y) override;
    void DrawBox(CFrameInterface* frame, int x, int y) override;
    void DrawTick(CFrameInterface* frame, int x, int y) override;
    void DrawCaption(CFrameInterface* frame, int x, int y) override;
    // Box size and size from the widest and tallest of the box pictures.
    virtual void FitToImages();

    // The box picture, the normal box picture and the tick picture; each refits.
    void SetFirstPicture(CFrame* image);
    void SetSecondPicture(CFrame* image);
    void SetThirdPicture(CFrame* image);
    void SetHoverBoxPicture(CFrame* image);
    void SetBackgroundPictures(CFrame* background, CFrame* checkedBackground);

    CFrame* m_BoxImage = nullptr;
    CFrame* m_HoverBoxImage = nullptr;
    CFrame* m_MeasuredBoxImage = nullptr; // only the size fitting looks at it
    CFrame* m_NormalBoxImage = nullptr;
    CFrame* m_TickImage = nullptr;
    CFrame* m_BackgroundImage = nullptr;
    CFrame* m_CheckedBackgroundImage = nullptr;
};
