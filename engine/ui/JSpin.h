// CJSpin is a number field with up and down arrow buttons: the arrows, the Up and Down keys, the wheel and a
// right-button drag step the number within an optional range, and every change runs the change command and
// tells the parent (code 1).
#pragma once

#include "engine/ui/JWindow.h"

class CCommand;
class CJButton;
class CJEdit;

class CJSpin : public CJWindow {
public:
    explicit CJSpin(CJWindow* parent);
    // widthText sizes the field ("19999" by default).
    CJSpin(CJWindow* parent, const char* title, const char* widthText = "19999");
    CJSpin(CJWindow* parent, const CJString& title, const char* widthText = "19999");
    ~CJSpin() override;

    bool MouseUp(int button, const CIntPoint& point) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;
    // Always activates the field.
    void ActivateChild(CJWindow* child) override;
    void SetText(const CJString& text) override;
    const char* GetTextChars() const override;
    const CJString& GetText() const override;
    bool OnMouseOver(const CIntPoint& point) override;

    // Adds delta to the field's number, keeps it in the range, runs the change command and notifies code 1.
    void Step(float delta);

    // minimum = maximum = 0: no range.
    void SetRange(float minimum, float maximum) {
        m_Minimum = minimum;
        m_Maximum = maximum;
    }
    void SetStep(float step) { m_Step = step; }
    float GetStep() const { return m_Step; }
    // Owned.
    void SetChangeCommand(CCommand* command);
    void SetToolTip(const CJString& text, int kind = 1) {
        m_ToolTipText = text;
        m_ToolTipKind = kind;
    }
    CJEdit* GetField() const { return m_Field; }
    CJButton* GetUpButton() const { return m_UpButton; }
    CJButton* GetDownButton() const { return m_DownButton; }

    CJEdit* m_Field = nullptr;
    CJButton* m_UpButton = nullptr;
    CJButton* m_DownButton = nullptr;
    float m_Minimum = 0.0f;
    float m_Maximum = 0.0f;
    float m_Step = 1.0f;
    CCommand* m_ChangeCommand = nullptr;
    CJString m_ToolTipText;
    int32_t m_ToolTipKind = 1;

private:
    void Construct(const char* widthText);
};
