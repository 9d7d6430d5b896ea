// The plug-in base, the composite forwarding rules, the root list's operations and the fast-forward block,
// with their class descriptions and the ids of the plug-in messages.
#include "game/plugins/BrickPlugIn.h"

#include "engine/frames/Color.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"
#include "game/script/Expression.h"

#include <algorithm>
#include <cmath>

namespace {

// The array property that describes m_PlugIns. It stays null until RegisterSimultaneous runs.
// AppendRaw, RemovePlugIn, DeleteAllPlugIns and the transfer methods grow and shrink the list
// through it rather than resizing the array themselves.
CPropertyArrayProperty* g_PlugInsProperty = nullptr;

void RegisterPlugIn() {}

void RegisterProxy() {
    CBrickPlugInProxy::SGetClassInfo()->SetCategory("Script");
}

// Each element of the list is described as an object pointer whose class must be CBrickPlugIn or
// derived from it.
void RegisterSimultaneous() {
    CClassInfo* info = CBrickPlugInSimultaneous::SGetClassInfo();
    g_PlugInsProperty = new CPropertyArrayProperty(
        "Simultaneous PlugIns", PROPERTY_ARRAY_MEMBER(CBrickPlugInSimultaneous, m_PlugIns), true,
        new CPObjectProperty("Simultaneous PlugIn", 0, sizeof(CObject*), 0, CBrickPlugIn::SGetClassInfo()),
        kPropertyNormal, nullptr);
    info->AddProperty(g_PlugInsProperty);
}

void RegisterFastForward() {
    CClassInfo* info = CBrickPlugInFastForward::SGetClassInfo();
    // The 60 matches m_Speed's initial value. Update clamps the speed to 1..kMaxInnerSteps itself,
    // whatever value the property holds.
    info->AddProperty(new CUintProperty("Speed", "times nomral speed",
                                        PROPERTY_MEMBER(CBrickPlugInFastForward, m_Speed), kPropertyNormal, 60, nullptr,
                                        0, CBrickPlugInFastForward::kMaxInnerSteps));
}

// Scales a channel by intensity/255 and rounds to nearest. For example, channel 100 at intensity
// 128 gives 100*128/255 = 50.2, which becomes 50. Intensity 255 keeps the channel as it is, and 0
// gives 0.
uint8_t ScaleChannel(uint32_t intensity, int channel) {
    return static_cast<uint8_t>(std::lround(static_cast<double>(channel) * intensity / 255.0));
}

// Clamping the intensity first keeps every scaled channel within 0..channel, so the cast to
// uint8_t cannot wrap. Alpha is always 255, so intensity 0 gives opaque black.
CColor OverlayColor(uint32_t intensity, int red, int green, int blue) {
    if (intensity > 255)
        intensity = 255;
    return CColor(ScaleChannel(intensity, red), ScaleChannel(intensity, green), ScaleChannel(intensity, blue), 255);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugIn, CObject::SGetClassInfo(), 1.0f, true, RegisterPlugIn);
IMPLEMENT_CLASS_INFO(CBrickPlugInProxy, CBrickPlugIn::SGetClassInfo(), 1.0f, true, RegisterProxy);
IMPLEMENT_CLASS_INFO(CBrickPlugInSimultaneous, CBrickPlugInProxy::SGetClassInfo(), 1.0f, false, RegisterSimultaneous);
IMPLEMENT_CLASS_INFO(CBrickPlugInFastForward, CBrickPlugInSimultaneous::SGetClassInfo(), 1.0f, false,
                     RegisterFastForward);

// At full intensity this is (255, 100, 100). At intensity 0 it is black.
CColor CBrickEditorDrawInfo::GetRedOverlayColor() const {
    return OverlayColor(m_OverlayIntensity, 255, 100, 100);
}

CColor CBrickEditorDrawInfo::GetBlueOverlayColor() const {
    return OverlayColor(m_OverlayIntensity, 100, 100, 255);
}

CColor CBrickEditorDrawInfo::GetGreenOverlayColor() const {
    return OverlayColor(m_OverlayIntensity, 100, 255, 100);
}

namespace {

// The linear search keeps the order of first appearance. Indexes of 0 or below are dropped, so
// callers can pass an unset index without checking it.
void AddArtIndexOnce(std::vector<int32_t>& indexes, int32_t index) {
    if (index > 0 && std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        indexes.push_back(index);
}

} // namespace

void CPlugInArt::AddSequence(int32_t index) {
    AddArtIndexOnce(m_Sequences, index);
}

void CPlugInArt::AddBallLook(int32_t index) {
    AddArtIndexOnce(m_BallLooks, index);
}

CBrickHitByBallOrShotMessage::CBrickHitByBallOrShotMessage(CHitterOfBricks* hitter)
    : CMessage(GetClassMessageId()), m_pHitter(hitter) {}

// The id is looked up on the first call and reused after that. C++ guarantees that the static is
// initialised once. The four free functions below cache their ids the same way.
int CBrickHitByBallOrShotMessage::GetClassMessageId() {
    static const int id = GetMessageId("CBrickHitByBallOrShotMessage");
    return id;
}

int GetBrickDestroyedMessageId() {
    static const int id = GetMessageId("BrickDestroyed");
    return id;
}

int GetTriggeredMessageId() {
    static const int id = GetMessageId("Triggered");
    return id;
}

int GetRemovingPlugInMessageId() {
    static const int id = GetMessageId("RemovingPluIn");
    return id;
}

int GetAdvanceToNextItemInSequenceMessageId() {
    static const int id = GetMessageId("AdvanceToNextItemInSequence");
    return id;
}

namespace {
// The names are in the list from start-up on, so that ids do not depend on which message is sent first.
CStartupCall g_RegisterMessageNames([](CStartupCall*) {
    // Each getter is called here only to fill its static; the returned ids are discarded.
    CBrickHitByBallOrShotMessage::GetClassMessageId();
    GetBrickDestroyedMessageId();
    GetTriggeredMessageId();
    GetRemovingPlugInMessageId();
    GetAdvanceToNextItemInSequenceMessageId();
});
} // namespace

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugIn::CBrickPlugIn() {
    // Each class in the chain builds the property members of its own class record in its
    // constructor and destroys them in its destructor.
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugIn::~CBrickPlugIn() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The base hooks do nothing, so a plug-in overrides only the ones it needs.
void CBrickPlugIn::ReceiveMessage(CMessage*) {}

// The base only records the owner. Overrides call it first; CBrickPlugAcid does the same.
void CBrickPlugIn::AttachToBrick(CBrickBase* brick) {
    m_pOwnerBrick = brick;
}

void CBrickPlugIn::Update(CPlugInUpdateInfo*) {}

void CBrickPlugIn::Start() {}

void CBrickPlugIn::QueryFreezeBrick(bool*) {}

void CBrickPlugIn::DrawEditorOverlay(CBrickEditorDrawInfo**) {}

void CBrickPlugIn::Draw(CPlugInDrawContext*) {}

void CBrickPlugIn::CollectArt(CPlugInArt*) {}

int32_t CBrickPlugIn::FilterValue(int32_t value, void*) {
    return value;
}

// A fresh context is built on each call from the owner brick, with this plug-in appended as the
// enclosing object. The CVariant converts whatever the expression yields to a float.
float CBrickPlugIn::EvaluateFloat(CExpression* expression) {
    if (expression == nullptr)
        return 0.0f;
    CExpressionContext context(m_pOwnerBrick);
    context.m_Enclosing.Append(this);
    CVariant value;
    CExpression::EvaluateOperand(expression, &context, &value);
    return value.GetFloat();
}

bool CBrickPlugIn::EvaluateCondition(CExpression* expression) {
    if (expression == nullptr)
        return false;
    CExpressionContext context(m_pOwnerBrick);
    context.m_Enclosing.Append(this);
    CVariant value;
    CExpression::EvaluateOperand(expression, &context, &value);
    return value.GetBool();
}

CJString CBrickPlugIn::EvaluateText(CExpression* expression) {
    if (expression == nullptr)
        return CJString();
    CExpressionContext context(m_pOwnerBrick);
    context.m_Enclosing.Append(this);
    CVariant value;
    CExpression::EvaluateOperand(expression, &context, &value);
    // The text is turned into the returned CJString before the local CVariant is destroyed.
    return value.GetTextRef();
}

// ---------------------------------------------------------------------------------------------------------------

void CBrickPlugInProxy::ReceiveMessage(CMessage* message) {
    // The loop condition calls GetActiveChildCount again on every pass, so a child that adds or
    // removes entries changes how far the loop goes.
    for (uint32_t i = 0; i < GetActiveChildCount(); ++i)
        if (CBrickPlugIn* child = GetActiveChild(i))
            child->ReceiveMessage(message);
}

// Every child is attached, active or not, so a child that becomes active later already knows its
// brick. The owner is set directly rather than through the base method.
void CBrickPlugInProxy::AttachToBrick(CBrickBase* brick) {
    m_pOwnerBrick = brick;
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        if (CBrickPlugIn* child = GetChild(i))
            child->AttachToBrick(brick);
}

void CBrickPlugInProxy::Update(CPlugInUpdateInfo* info) {
    // The flag is cleared before each child so that one child's report cannot be mistaken for the
    // next child's. For example, with three children where only the second sets m_Done, the result
    // is true. With no active children it is false.
    bool anyDone = false;
    for (uint32_t i = 0; i < GetActiveChildCount(); ++i) {
        CBrickPlugIn* child = GetActiveChild(i);
        if (child == nullptr)
            continue;
        info->m_Done = false;
        child->Update(info);
        if (info->m_Done)
            anyDone = true;
    }
    info->m_Done = anyDone;
}

void CBrickPlugInProxy::Start() {
    for (uint32_t i = 0; i < GetActiveChildCount(); ++i)
        if (CBrickPlugIn* child = GetActiveChild(i))
            child->Start();
}

void CBrickPlugInProxy::QueryFreezeBrick(bool* freeze) {
    for (uint32_t i = 0; i < GetActiveChildCount(); ++i) {
        CBrickPlugIn* child = GetActiveChild(i);
        if (child == nullptr)
            continue;
        // A child that sets the flag may have removed itself or replaced the brick, so the loop
        // does not go on to that child's siblings.
        child->QueryFreezeBrick(freeze);
        if (*freeze)
            return;
    }
}

void CBrickPlugInProxy::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    // Editor drawing, CollectArt and FilterValue visit every child, not only the active ones.
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        if (CBrickPlugIn* child = GetChild(i))
            child->DrawEditorOverlay(info);
}

void CBrickPlugInProxy::Draw(CPlugInDrawContext* context) {
    for (uint32_t i = 0; i < GetActiveChildCount(); ++i)
        if (CBrickPlugIn* child = GetActiveChild(i))
            child->Draw(context);
}

void CBrickPlugInProxy::CollectArt(CPlugInArt* art) {
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        if (CBrickPlugIn* child = GetChild(i))
            child->CollectArt(art);
}

// Each child's output is the next child's input. For example, a child that doubles followed by one
// that adds 1 turns 5 into 10 and then 11.
int32_t CBrickPlugInProxy::FilterValue(int32_t value, void* context) {
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        if (CBrickPlugIn* child = GetChild(i))
            value = child->FilterValue(value, context);
    return value;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInSimultaneous::CBrickPlugInSimultaneous() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInSimultaneous::~CBrickPlugInSimultaneous() {
    // The plug-ins are deleted before the property members are destroyed. DeleteAllPlugIns has
    // already emptied the array by then.
    DeleteAllPlugIns();
    DestroyPropertyMembers(SGetClassInfo());
}

CBrickPlugIn* CBrickPlugInSimultaneous::GetChild(uint32_t index) {
    // An index past the end gives null, which every proxy loop skips.
    return index < static_cast<uint32_t>(m_PlugIns.GetCount()) ? m_PlugIns[index] : nullptr;
}

// A null entry is appended as well. Callers attach and start the new entry themselves when they
// need to.
void CBrickPlugInSimultaneous::AppendRaw(CBrickPlugIn* plugIn) {
    SGetClassInfo(); // the array property is made by the registration
    void* slot = g_PlugInsProperty->AppendElement(this);
    *static_cast<CBrickPlugIn**>(slot) = plugIn;
}

void CBrickPlugInSimultaneous::AddPlugIn(CBrickPlugIn* plugIn) {
    // The entry is attached before it can be started, so Start already sees the owner brick. When
    // the brick has not started its plug-ins, nothing is started here.
    AppendRaw(plugIn);
    if (plugIn == nullptr)
        return;
    plugIn->AttachToBrick(m_pOwnerBrick);
    if (m_pOwnerBrick != nullptr && m_pOwnerBrick->HavePlugInsStarted())
        plugIn->Start();
}

// The entries after the found one move down one place. For example, [A, B, C] without A becomes
// [B, C]: B moves to 0, C to 1, slot 2 is nulled and the count drops to 2. A pointer that is not
// in the list changes nothing.
void CBrickPlugInSimultaneous::RemovePlugIn(CBrickPlugIn* plugIn) {
    const int index = IndexOf(plugIn);
    if (index < 0)
        return;
    const int32_t count = m_PlugIns.GetCount();
    for (int32_t i = index; i + 1 < count; ++i)
        m_PlugIns[static_cast<size_t>(i)] = m_PlugIns[static_cast<size_t>(i) + 1];
    // The slot given up is emptied first, so that shrinking the array deletes nothing.
    m_PlugIns[static_cast<size_t>(count) - 1] = nullptr;
    g_PlugInsProperty->SetCount(this, count - 1);
}

// Returns the first match, or -1. A null pointer matches the first null entry.
int CBrickPlugInSimultaneous::IndexOf(const CBrickPlugIn* plugIn) const {
    for (int32_t i = 0; i < m_PlugIns.GetCount(); ++i)
        if (m_PlugIns[static_cast<size_t>(i)] == plugIn)
            return i;
    return -1;
}

void CBrickPlugInSimultaneous::DeleteAllPlugIns() {
    // Each slot is nulled before its plug-in is deleted, so the list never holds a pointer to a
    // deleted plug-in. The count is set to 0 only when the list is not already empty.
    for (int32_t i = m_PlugIns.GetCount() - 1; i >= 0; --i) {
        CBrickPlugIn* plugIn = m_PlugIns[static_cast<size_t>(i)];
        m_PlugIns[static_cast<size_t>(i)] = nullptr;
        delete plugIn;
    }
    if (m_PlugIns.GetCount() > 0)
        g_PlugInsProperty->SetCount(this, 0);
}

void CBrickPlugInSimultaneous::TakePlugInsFrom(CBrickPlugInSimultaneous* other) {
    // Without these checks, the DeleteAllPlugIns call below would delete the entries that are
    // about to be taken. The taken entries are neither attached nor started here.
    if (other == this || other == nullptr)
        return;
    DeleteAllPlugIns();
    for (int32_t i = 0; i < other->m_PlugIns.GetCount(); ++i) {
        CBrickPlugIn* plugIn = other->m_PlugIns[static_cast<size_t>(i)];
        other->m_PlugIns[static_cast<size_t>(i)] = nullptr;
        AppendRaw(plugIn);
    }
    // The other list's slots are already null, so shrinking it cannot touch the moved plug-ins.
    if (other->m_PlugIns.GetCount() > 0)
        g_PlugInsProperty->SetCount(other, 0);
}

void CBrickPlugInSimultaneous::MergePlugIn(CBrickPlugIn* plugIn) {
    // IsKindOf also matches derived lists. A CBrickPlugInFastForward is flattened too: its entries
    // are appended directly and the block itself is deleted.
    if (plugIn == nullptr || !plugIn->IsKindOf(CBrickPlugInSimultaneous::SGetClassInfo())) {
        AppendRaw(plugIn);
        return;
    }
    auto* other = static_cast<CBrickPlugInSimultaneous*>(plugIn);
    // Merging a list into itself does nothing; otherwise the list would delete itself at the end.
    if (other == this)
        return;
    for (int32_t i = 0; i < other->m_PlugIns.GetCount(); ++i) {
        CBrickPlugIn* child = other->m_PlugIns[static_cast<size_t>(i)];
        other->m_PlugIns[static_cast<size_t>(i)] = nullptr;
        AppendRaw(child);
    }
    if (other->m_PlugIns.GetCount() > 0)
        g_PlugInsProperty->SetCount(other, 0);
    // The other list is empty by now, so its destructor deletes none of the moved plug-ins.
    delete other;
}

void CBrickPlugInSimultaneous::ReplacePlugIns(CBrickPlugIn* plugIn) {
    DeleteAllPlugIns();
    if (plugIn != nullptr)
        MergePlugIn(plugIn);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInFastForward::CBrickPlugInFastForward() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInFastForward::~CBrickPlugInFastForward() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInFastForward::Update(CPlugInUpdateInfo* info) {
    // The speed is clamped to 1..kMaxInnerSteps. For example, 0 runs one step and 5000 runs 3600.
    uint32_t steps = m_Speed;
    if (steps == 0)
        steps = 1;
    if (steps > kMaxInnerSteps)
        steps = kMaxInnerSteps;
    // Blocks nested inside one another share the brick's budget for the frame, so that their speeds multiply
    // only up to the bound.
    uint32_t localBudget = kMaxInnerSteps;
    // Without an owner brick, the budget is local and fresh on each call, which limits only this
    // block.
    uint32_t& budget = m_pOwnerBrick != nullptr ? m_pOwnerBrick->FastForwardBudget() : localBudget;
    // Children report afresh on each pass. The loop ends when a child reports done, when the
    // sprite is dead, when the budget is empty or when the steps are used up.
    info->m_Done = false;
    for (uint32_t i = 0; i < steps && !info->m_Done; ++i) {
        // A dead sprite is reported as done, so the container sees this block as finished.
        if (m_pOwnerBrick != nullptr && m_pOwnerBrick->GetSprite() != nullptr && m_pOwnerBrick->GetSprite()->IsDead()) {
            info->m_Done = true;
            break;
        }
        if (budget == 0)
            break;
        // Every step taken by any block on the brick uses up one unit. With an outer speed of 100
        // and an inner speed of 100, the inner steps stop once 3600 units are gone altogether.
        --budget;
        CBrickPlugInSimultaneous::Update(info);
    }
}

// ---------------------------------------------------------------------------------------------------------------

float ProjectOntoSegment(const CFPoint& a, const CFPoint& b, const CFPoint& p, float* angle) {
    CFPoint segment(b.x - a.x, b.y - a.y);
    const float segmentAngle = segment.GetAngle();
    if (angle != nullptr)
        *angle = segmentAngle;
    CFPoint offset(p.x - a.x, p.y - a.y);
    // Turning both vectors by minus the segment's angle lays the segment on the x axis. Its x is
    // then the segment's length and offset.x is how far p lies along it. For example, a=(0,0),
    // b=(10,0), p=(4,3) gives 4/10 = 0.4, and p=(12,0) gives 1.
    segment.Rotate(-segmentAngle);
    offset.Rotate(-segmentAngle);
    const float length = segment.x;
    const float r = offset.x;
    // The end tests come before the length test. On a segment of length 0.5, r=0.3 gives 0 and
    // r=0.8 gives 1.
    if (r < 0.0f)
        return 0.0f;
    if (r > length)
        return 1.0f;
    if (std::fabs(length) > 1.0f)
        return r / length;
    return 0.0f;
}
