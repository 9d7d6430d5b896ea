// The tutorial-page action and its class information.
#include "game/script/ActionDisplayTutialPage.h"

#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickListProperties.h"
#include "game/play/ProgressLink.h"

namespace {

void RegisterDisplayTutialPage() {
    CClassInfo* info = CActionDisplayTutialPage::SGetClassInfo();
    // m_Tutorial is edited as an entry of the tutorial list and passed unchanged to
    // DisplayTutorial.
    info->AddProperty(new CTutorialListProperty("Tutorial", PROPERTY_MEMBER(CActionDisplayTutialPage, m_Tutorial)));
}

} // namespace

IMPLEMENT_CLASS_INFO(CActionDisplayTutialPage, CAction::SGetClassInfo(), 1.0f, false, RegisterDisplayTutialPage);

CActionDisplayTutialPage::CActionDisplayTutialPage() {
    ConstructPropertyMembers(SGetClassInfo());
}

CActionDisplayTutialPage::~CActionDisplayTutialPage() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CActionDisplayTutialPage::DoExecute(CActionContext* context) {
    GetProgressLink().DisplayTutorial(m_Tutorial, false);
    // Set after the progress link returns, for the caller to read back from the context.
    context->m_bDone = true;
}
