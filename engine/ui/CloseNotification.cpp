// The close notification: invisible and disabled, so input passes it by; its command runs as it is destroyed.
#include "engine/ui/CloseNotification.h"

#include "engine/object/Command.h"

CCloseNotification::CCloseNotification(CCommand* command) : CJWindow(nullptr), m_Command(command) {
    m_Visible = false;
    m_Enabled = false;
}

CCloseNotification::~CCloseNotification() {
    if (m_Command) {
        m_Command->Execute();
        delete m_Command;
    }
}
