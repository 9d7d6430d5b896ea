// The spin field: a numeric edit with two auto-repeating arrow buttons, stepping within an optional range by the
// arrows, the Up and Down keys, the wheel and a right-button drag.
#include "engine/ui/JSpin.h"

#include "engine/app/SoundList.h"
#include "engine/object/Command.h"
#include "engine/object/GamePlugIn.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/ScreenWindow.h"

namespace {

const char16_t kUpGlyph[] = {0x25B2, 0};
const char16_t kDownGlyph[] = {0x25BC, 0};

CJButton* MakeArrow(CJWindow* spin, const char16_t* glyph, int width, int height) {
    auto* arrow = new CJButton(spin, CJString(glyph));
    arrow->SetTabStop(false);
    arrow->SetOutlined(false);
    arrow->SetAutoRepeat(true);
    arrow->SetSize(width, height);
    return arrow;
}

} // namespace

CJSpin::CJSpin(CJWindow* parent) : CJWindow(parent) {
    // Without a title, the field is sized for the text "19999".
    Construct("19999");
}

CJSpin::CJSpin(CJWindow* parent, const char* title, const char* widthText) : CJWindow(parent, title) {
    Construct(widthText);
}

CJSpin::CJSpin(CJWindow* parent, const CJString& title, const char* widthText) : CJWindow(parent, title) {
    Construct(widthText);
}

void CJSpin::Construct(const char* widthText) {
    SetMargin(0);
    SetTabStop(true);
    SetOutlined(true);
    // The title given to CJWindow is read before the field exists. It becomes the field's initial
    // text.
    const CJString initial = CJWindow::GetText();
    m_Field = new CJEdit(this);
    m_Field->SetTabStop(false);
    m_Field->SetOutlined(false);
    m_Field->SetNumericOnly(true);
    CFont* font = GetFont();
    m_Field->SetSize((font ? font->GetNarrowTextWidth(widthText ? widthText : "19999") : 0) + 4, m_Field->GetHeight());
    if (!initial.IsEmpty())
        m_Field->SetText(initial);
    AddChild(m_Field, kPlaceTopLeft, nullptr, 0, 0, kPlaceFlagPixels);
    const int h = GetHeight();
    // Each arrow is three quarters of the spin's height wide and about half of it high. The up
    // arrow sits right of the field and the down arrow below the up one, so for height 20 each
    // arrow is 15 x 11.
    m_UpButton = MakeArrow(this, kUpGlyph, h * 3 / 4, (h + 2) / 2);
    AddChild(m_UpButton, kPlaceRightOfPrev, nullptr, 0, 0, kPlaceFlagPixels);
    m_DownButton = MakeArrow(this, kDownGlyph, h * 3 / 4, (h + 2) / 2);
    AddChild(m_DownButton, kPlaceBelowPrev, nullptr, 0, 0, kPlaceFlagPixels);
    // The field's range is set to 0..0.
    m_Field->SetRange(0.0f, 0.0f);
    ActivateChild(m_Field);
}

CJSpin::~CJSpin() {
    // The spin owns its change command.
    delete m_ChangeCommand;
}

void CJSpin::SetChangeCommand(CCommand* command) {
    // Setting the same pointer again does not delete it. Any other new command deletes the old
    // one, including a null that clears it.
    if (command != m_ChangeCommand)
        delete m_ChangeCommand;
    m_ChangeCommand = command;
}

void CJSpin::Step(float delta) {
    float value = m_Field->GetTextAsFloat() + delta;
    // A range of 0..0 means unbounded. Otherwise a value outside the range plays an error sound
    // and is clamped to the nearer end.
    if (!(m_Minimum == 0.0f && m_Maximum == 0.0f)) {
        const bool below = value < m_Minimum;
        const bool above = value > m_Maximum;
        if (below || above) {
            CPlaySoundMessage message{CJString("Player Error.wav")};
            BroadcastToGamePlugIns(message);
            value = below ? m_Minimum : m_Maximum;
        }
    }
    m_Field->SetTextFloat(value);
    // The change command runs before the parent is notified, both here and for edits typed into
    // the field.
    if (m_ChangeCommand)
        m_ChangeCommand->Execute();
    NotifyParent(kNotifyChanged);
}

int CJSpin::OnChildNotify(CJWindow* child, int code) {
    if (child && child == m_Field) {
        if (code == kNotifyChanged) {
            if (m_ChangeCommand)
                m_ChangeCommand->Execute();
            NotifyParent(kNotifyChanged);
            return code;
        }
        return CJWindow::OnChildNotify(child, code);
    }
    // Any notification from an arrow button counts as one step, whatever its code.
    if (child && child == m_UpButton) {
        Step(m_Step);
        return code;
    }
    if (child && child == m_DownButton) {
        Step(-m_Step);
        return code;
    }
    return CJWindow::OnChildNotify(child, code);
}

bool CJSpin::KeyPressed(int key) {
    // The Up and Down keys go through the arrow buttons' hot keys rather than calling Step
    // directly.
    if (key == kKeyUp)
        return m_UpButton->OnHotKey();
    if (key == kKeyDown)
        return m_DownButton->OnHotKey();
    return CJWindow::KeyPressed(key);
}

bool CJSpin::MouseWheel(int clicks, const CIntPoint&) {
    if (clicks <= 0)
        m_DownButton->OnHotKey();
    else
        m_UpButton->OnHotKey();
    return true;
}

bool CJSpin::MouseUp(int button, const CIntPoint& point) {
    return CJWindow::MouseUp(button, point);
}

bool CJSpin::OnMouseDrag(const CIntPoint&, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) {
    // Only a drag with buttons bit 2u set steps the value. Moving up, which is a negative delta.y,
    // raises it: with a step of 1, a 3-pixel move up adds 3.
    if (!(buttons & 2u))
        return false;
    if (cursor)
        *cursor = GetStandardCursor(kCursorMovingY);
    if (delta.y != 0)
        Step(-m_Step * static_cast<float>(delta.y));
    return true;
}

void CJSpin::ActivateChild(CJWindow*) {
    // Whatever child is asked for, the edit field is activated, so focus never lands on the
    // arrows.
    CJWindow::ActivateChild(m_Field);
}

void CJSpin::SetText(const CJString& text) {
    // Before Construct creates the field, text goes to the window itself; afterwards the field
    // holds the spin's text.
    if (m_Field)
        m_Field->SetText(text);
    else
        CJWindow::SetText(text);
}

const char* CJSpin::GetTextChars() const {
    return m_Field ? m_Field->GetTextChars() : CJWindow::GetTextChars();
}

const CJString& CJSpin::GetText() const {
    return m_Field ? m_Field->GetText() : CJWindow::GetText();
}

bool CJSpin::OnMouseOver(const CIntPoint& point) {
    // With no tooltip text of its own, the spin uses the base tooltip behaviour.
    if (m_ToolTipText.IsEmpty())
        return CJWindow::OnMouseOver(point);
    ShowToolTipEx(m_ToolTipKind, -1, m_ToolTipText, -1, -1, 1);
    return true;
}
