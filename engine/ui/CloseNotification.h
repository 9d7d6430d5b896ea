// CCloseNotification is an invisible window that runs a command when it is destroyed with the window it was added
// to: owners hang one into a window to learn that the window went away.
#pragma once

#include "engine/ui/JWindow.h"

class CCommand;

class CCloseNotification : public CJWindow {
public:
    // The notification owns the command.
    explicit CCloseNotification(CCommand* command);
    // Runs the command, then deletes it.
    ~CCloseNotification() override;

    bool AcceptsMouseOver() override { return false; }

private:
    CCommand* m_Command;
};
