// The brick layers: the arms kind with its level builders and effect levels, and the plotter.
#include "game/bricks/BrickLayer.h"

#include "engine/object/ClassInfo.h"

namespace {
CJString g_EffectName;
bool g_PreRunning = false;
bool g_FirstStep = false;
} // namespace

IMPLEMENT_CLASS_INFO(CBrickLayer, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CBrickLayerArm, CObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickLayerArms, CBrickLayer::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickLayerXtremePloter, CBrickLayer::SGetClassInfo(), 1.0f, false, nullptr);

CBrickLayerArm::CBrickLayerArm() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CBrickLayerArm::~CBrickLayerArm() {
    DestroyPropertyMembers(SGetClassInfo());
}
void CBrickLayerArm::Stop() {
    m_Y = 999.0f;
    m_State = 0;
    m_SequencePosition = 0.0f;
}
void CBrickLayerArm::Draw(CFrameInterface*) {}

CBrickLayerArms::CBrickLayerArms() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CBrickLayerArms::~CBrickLayerArms() {
    DestroyPropertyMembers(SGetClassInfo());
}
void CBrickLayerArms::Start(CBrickLayout*, bool) {}
void CBrickLayerArms::Update() {}
void CBrickLayerArms::Draw(CFrameInterface*) {}
bool CBrickLayerArms::IsActive() {
    return m_Active;
}
void CBrickLayerArms::Stop() {}
CBrickLayout* CBrickLayerArms::ChooseEffectLevel() {
    return nullptr;
}
bool CBrickLayerArms::PrepareBuilders() {
    return false;
}
void CBrickLayerArms::Finish() {}

CBrickLayerXtremePloter::CBrickLayerXtremePloter() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CBrickLayerXtremePloter::~CBrickLayerXtremePloter() {
    DestroyPropertyMembers(SGetClassInfo());
}
void CBrickLayerXtremePloter::Start(CBrickLayout*, bool) {}
void CBrickLayerXtremePloter::Update() {}
void CBrickLayerXtremePloter::Draw(CFrameInterface*) {}
void CBrickLayerXtremePloter::Stop() {}
void CBrickLayerXtremePloter::PickNextTarget() {}
CSprite* CBrickLayerXtremePloter::FindNearestHiddenBrick(const CFPoint&) const {
    return nullptr;
}
void CBrickLayerXtremePloter::Finish() {}
void CBrickLayerXtremePloter::FindSequences() {}

CBrickLayer* GetBrickLayer() {
    return nullptr;
}
const CJString& GetBrickLayerEffectName() {
    return g_EffectName;
}
bool IsBrickLayerPreRunning() {
    return g_PreRunning;
}
bool IsBrickLayerFirstStep() {
    return g_FirstStep;
}
