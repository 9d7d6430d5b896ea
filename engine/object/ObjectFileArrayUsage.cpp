// Usage counting of object-file array items.
#include "engine/object/ObjectFileArrayUsage.h"

#include "engine/platform/Clock.h"

void CObjectFileArrayUsage::NoteUse() {
    m_LastUse = PlatformGetTickCount();
    ++m_Uses;
    ++m_TotalUses;
}
