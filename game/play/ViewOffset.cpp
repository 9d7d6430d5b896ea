// The view offset's frame: one proxy rebound on every request.
#include "game/play/ViewOffset.h"

CFrameInterface* CViewOffset::GetOffsetFrame(CFrameInterface* target) {
    if (m_X == 0 && m_Y == 0)
        return target;
    m_OffsetFrame.SetTarget(target);
    m_OffsetFrame.SetOffset(-m_X, -m_Y);
    return &m_OffsetFrame;
}
