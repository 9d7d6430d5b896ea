// The message box: its text, its buttons in one centred row at the bottom, and the keys that move between the
// buttons or press the default one.
#include "engine/ui/JMessageBox.h"

#include "engine/files/Localization.h"
#include "engine/object/Command.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"

namespace {

CLocalizedString g_OkCaption("OK");

constexpr int kWrapWidth = 500;

// The command followed by a request to close the box.
CCommand* ThenClose(CCommand* command, CJWindow* box) {
    CMultipleCommands* both = new CMultipleCommands(command);
    both->Add(new CObjectFunctionCommand<CJWindow>(box, &CJWindow::RequestClose));
    return both;
}

} // namespace

CJMessageBox::CJMessageBox(CJWindow* parent, const CJString& title, const CJString& text, CJWindow* showIn,
                           const CJString& caption, CCommand* command, bool closeAfter)
    : CJFrameWindow(parent, title) {
    SetModal(true);
    // A message is read whatever window asked for it: it never takes a see-through parent's look.
    CJFrameWindow::SetTransparent(this, false);
    m_EqualizeWidths = true;
    CJString shown = text;
    if (CFont* font = GetFont(); font && font->WrapText(text) > kWrapWidth)
        shown = font->FitText(text, kWrapWidth);
    AddChild(new CJStatic(this, shown), kPlaceTopLeft);
    CJButton* button = new CJButton(this, caption.IsEmpty() ? CJString(g_OkCaption) : caption);
    m_FirstButton = button;
    m_DefaultButton = button;
    if (command)
        button->SetCommand(closeAfter ? ThenClose(command, this) : command);
    AddChild(button, kPlaceBelowCenterPrev);
    button->SetHotKey(static_cast<char>(kKeyEnter));
    if (showIn) {
        showIn->AddChild(this, kPlaceCentered);
        showIn->ActivateChild(this);
    }
}

CJButton* CJMessageBox::AddButton(const CJString& caption, CCommand* command) {
    CJButton* button = new CJButton(this, caption);
    if (command)
        button->SetCommand(ThenClose(command, this));
    AddChild(button, kPlaceTopLeft);
    ArrangeRow(m_FirstButton ? m_FirstButton : button, button, 0, true, m_EqualizeWidths, -999, true);
    return button;
}

int CJMessageBox::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child && child != m_CloseButton && child != m_TransparencyButton) {
        // The button that reported is still inside its own handler: the box goes at the next update.
        RequestClose();
        return 0;
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

bool CJMessageBox::KeyPressed(int key) {
    if (CJFrameWindow::KeyPressed(key) || HotKeyPressed(key))
        return true;
    switch (key) {
    case kKeyLeft:
    case kKeyRight: {
        CJWindow* front = GetFrontChild();
        if (CJWindow* next = front ? (key == kKeyLeft ? front->GetPrevTabStop() : front->GetNextTabStop()) : nullptr) {
            SetFocusVisible(true);
            ActivateChild(next);
        }
        return true;
    }
    case kKeyEnter:
    case kKeyEscape:
        if (m_DefaultButton)
            m_DefaultButton->OnHotKey();
        return true;
    default:
        return false;
    }
}
