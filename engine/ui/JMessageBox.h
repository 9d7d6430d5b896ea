// The modal message box: a frame window with a text and a row of buttons, of which the first is the default one
// that Enter and Escape press. A button without a command of its own closes the box.
#pragma once

#include "engine/ui/JFrameWindow.h"

class CCommand;

class CJMessageBox : public CJFrameWindow {
public:
    // caption empty = the localised "OK". With a command, closeAfter makes the button also close the box. With
    // showIn, that window adds the box centred and activates it.
    CJMessageBox(CJWindow* parent, const CJString& title, const CJString& text, CJWindow* showIn = nullptr,
                 const CJString& caption = CJString(), CCommand* command = nullptr, bool closeAfter = true);

    // Another button in the centred row at the bottom; with a command, the command runs and the box closes.
    CJButton* AddButton(const CJString& caption, CCommand* command);

    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;

    CJButton* GetFirstButton() const { return m_FirstButton; }
    CJButton* GetDefaultButton() const { return m_DefaultButton; }
    void SetDefaultButton(CJButton* button) { m_DefaultButton = button; }
    void SetEqualizeWidths(bool on) { m_EqualizeWidths = on; }

private:
    CJButton* m_FirstButton = nullptr;
    CJButton* m_DefaultButton = nullptr;
    bool m_EqualizeWidths = true;
};
