// Usage counting of object-file array items.
#include "engine/object/ObjectFileArrayUsage.h"

#include "engine/platform/Clock.h"

void CObjectFileArrayUsage::NoteUse() {
    // Lists look items up very often (every brick's style on every collision test): the coarse clock serves.
    m_LastUse = PlatformGetCoarseTickCount();
    ++m_Uses;
    ++m_TotalUses;
}
