// The action base and its guarded execution.
#include "game/script/Action.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/PerformanceMonitor.h"

namespace {

void RegisterAction() {
    CAction::SGetClassInfo()->SetCategory("Miscellaneous");
}

CPerformanceMonitor& ActionMonitor() {
    static CPerformanceMonitor monitor("Action_Execute");
    return monitor;
}

// Raises the depth for the life of one execution, also when the deed throws.
class CDepthScope {
public:
    explicit CDepthScope(uint32_t& depth) : m_Depth(depth) { ++m_Depth; }
    ~CDepthScope() { --m_Depth; }
    CDepthScope(const CDepthScope&) = delete;
    CDepthScope& operator=(const CDepthScope&) = delete;

private:
    uint32_t& m_Depth;
};

} // namespace

IMPLEMENT_CLASS_INFO(CAction, CObject::SGetClassInfo(), 1.0f, true, RegisterAction);

void CAction::Execute(CActionContext* context) {
    CPerformanceMonitorSpan timing(ActionMonitor());
    if (m_ExecutionDepth >= kMaxExecutionDepth)
        return;
    CDepthScope depth(m_ExecutionDepth);
    DoExecute(context);
}

void CAction::DrawEditorOverlay(const CActionEditorOverlay&) {}
