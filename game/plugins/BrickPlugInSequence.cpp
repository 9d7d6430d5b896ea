// Sequences, the message actions and the composite translators.
#include "game/plugins/BrickPlugInSequence.h"

#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/Random.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/script/Expression.h"
#include "game/script/ExpressionProperty.h"
#include "game/script/GenericTranslator.h"
#include "game/script/ScriptPosition.h"

#include <cmath>
#include <utility>

namespace {

// The radius GetRadius gives when no radius expression is set.
constexpr float kUnlimitedRadius = 999999.0f;

// The row with a null name ends the table.
const CCodeTableRow kWhenDoneRows[] = {{CBrickPlugInSequence::kRepeatSequence, "Repeat Sequence", nullptr},
                                       {CBrickPlugInSequence::kStop, "Stop", nullptr},
                                       {0, nullptr, nullptr}};

// Set by RegisterSequence; AppendStep needs it to grow m_PlugIns.
CPropertyArrayProperty* g_StepsProperty = nullptr;

void RegisterSequence() {
    CClassInfo* info = CBrickPlugInSequence::SGetClassInfo();
    g_StepsProperty = new CPropertyArrayProperty(
        "Steps", PROPERTY_ARRAY_MEMBER(CBrickPlugInSequence, m_PlugIns), true,
        new CPObjectProperty("Step", 0, sizeof(CObject*), 0, CBrickPlugIn::SGetClassInfo()), kPropertyNormal, nullptr);
    info->AddProperty(g_StepsProperty);
    // The current step is stored but hidden, bounded from 0 to 0xFFFFFFFE; the default for "When
    // Done" is "Repeat Sequence".
    info->AddProperty(new CUintProperty("Current Step Index", "0 based",
                                        PROPERTY_MEMBER(CBrickPlugInSequence, m_CurrentIndex), kPropertyHidden, 0,
                                        nullptr, 0, 0xFFFFFFFEu));
    info->AddProperty(new CListProperty("When Done", PROPERTY_MEMBER(CBrickPlugInSequence, m_WhenDone),
                                        GetSequenceWhenDoneCodeTable(), kPropertyNormal, "Repeat Sequence"));
}

// Every script-target property here is a CScriptReferenceToTarget member; the remaining arguments
// come from PROPERTY_MEMBER.
CObjectProperty* MakeTargetProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CObjectProperty(name, offset, size, ignored, CScriptReferenceToTarget::SGetClassInfo(),
                               kPropertyNormal);
}

void RegisterAdvance() {
    CAdvanceToNextItemInSequence::SGetClassInfo()->AddProperty(MakeTargetProperty(
        "Brick With Sequence", PROPERTY_MEMBER(CAdvanceToNextItemInSequence, m_BrickWithSequence)));
}

void RegisterSendMessage() {
    CClassInfo* info = CActionSendMessage::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Message", PROPERTY_MEMBER(CActionSendMessage, m_Message), kPropertyNormal));
    info->AddProperty(
        MakeTargetProperty("Brick To Send To", PROPERTY_MEMBER(CActionSendMessage, m_BrickToSendTo)));
}

void RegisterBroadcast() {
    CClassInfo* info = CActionBroadcastMessage::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty("Message", PROPERTY_MEMBER(CActionBroadcastMessage, m_Message), kPropertyNormal));
    info->AddProperty(new CPObjectProperty("Broadcast Center",
                                           PROPERTY_MEMBER(CActionBroadcastMessage, m_pBroadcastCenter),
                                           CScriptPosition::SGetClassInfo(), kPropertyNormal,
                                           CScriptPositionThisBrick::SGetClassInfo()));
    info->AddProperty(new CExpressionProperty("Broadcast Radius", "Pixels",
                                              PROPERTY_MEMBER(CActionBroadcastMessage, m_pBroadcastRadius),
                                              kPropertyNormal, 100.0f));
}

// Translators, in the order of construction.
CGenericTranslator<CBrickPlugInSequence, CBrickPlugInRandomOrderSequence> g_ToRandomOrderSequence("Random Order Sequence");
CGenericTranslator<CBrickPlugInSequence, CBrickPlugInSequence> g_ToSequence("Sequence");
// The two extra names pair the child-list property of the first class with that of the second:
// "Simultaneous PlugIns" on simultaneous blocks, "Steps" on sequences.
CGenericTranslator<CBrickPlugInSimultaneous, CBrickPlugInSequence> g_SimultaneousToSequence("Sequence",
                                                                                           "Simultaneous PlugIns",
                                                                                           "Steps");
CGenericTranslator<CBrickPlugInSequence, CBrickPlugInSimultaneous> g_SequenceToSimultaneous("Simultaneous", "Steps",
                                                                                           "Simultaneous PlugIns");
// These two wrap any plug-in instead of converting a composite.
CBrickPluginToSequenceTranslator g_PlugInToSequence;
CBrickPluginToSimultaneousTranslator g_PlugInToSimultaneous;

} // namespace

CCodeTableList* GetSequenceWhenDoneCodeTable() {
    // Built on the first call and shared afterwards.
    static CCodeTableList table(kWhenDoneRows);
    return &table;
}

IMPLEMENT_CLASS_INFO(CBrickPlugInSequence, CBrickPlugInProxy::SGetClassInfo(), 1.0f, false, RegisterSequence);
IMPLEMENT_CLASS_INFO(CBrickPlugInRandomOrderSequence, CBrickPlugInSequence::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CAdvanceToNextItemInSequence, CAction::SGetClassInfo(), 1.0f, false, RegisterAdvance);
IMPLEMENT_CLASS_INFO(CActionSendMessage, CAction::SGetClassInfo(), 1.0f, false, RegisterSendMessage);
IMPLEMENT_CLASS_INFO(CActionBroadcastMessage, CAction::SGetClassInfo(), 1.0f, false, RegisterBroadcast);

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInSequence::CBrickPlugInSequence() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInSequence::~CBrickPlugInSequence() {
    DestroyPropertyMembers(SGetClassInfo());
}

CBrickPlugIn* CBrickPlugInSequence::GetChild(uint32_t index) {
    // Out-of-range indices give null; an entry itself may also be null.
    return index < GetChildCount() ? m_PlugIns[index] : nullptr;
}

CBrickPlugIn* CBrickPlugInSequence::GetActiveChild(uint32_t) {
    // The index argument is ignored: the one active child is the current step, or null once the
    // index has run past the last step.
    return m_CurrentIndex < GetChildCount() ? m_PlugIns[m_CurrentIndex] : nullptr;
}

void CBrickPlugInSequence::AppendStep(CBrickPlugIn* step) {
    SGetClassInfo(); // the array property is made by the registration
    *static_cast<CBrickPlugIn**>(g_StepsProperty->AppendElement(this)) = step;
}

// Goes back to the first step and starts only that one; an empty sequence starts nothing.
void CBrickPlugInSequence::Start() {
    m_CurrentIndex = 0;
    if (CBrickPlugIn* step = GetActiveChild(0))
        step->Start();
}

void CBrickPlugInSequence::Update(CPlugInUpdateInfo* info) {
    // A done reported during the proxy's update moves the sequence on instead of passing upward.
    CBrickPlugInProxy::Update(info);
    if (info->m_Done) {
        info->m_Done = false;
        AdvanceStep();
    }
    // Past the last step nothing is active, so a stopped sequence, and an empty one, reports done
    // on every update.
    if (m_CurrentIndex >= GetChildCount())
        info->m_Done = true;
}

void CBrickPlugInSequence::AdvanceStep() {
    // With kStop the index stays past the end: three steps at index 2 go to 3, nothing is active
    // and Update reports done from then on; with kRepeatSequence, Start goes back to step 0.
    ++m_CurrentIndex;
    if (m_CurrentIndex >= GetChildCount() && m_WhenDone == kRepeatSequence)
        Start();
    if (CBrickPlugIn* step = GetActiveChild(0))
        step->Start();
}

void CBrickPlugInSequence::ReceiveMessage(CMessage* message) {
    // The proxy handles the message first; only an advance still unhandled afterwards moves this
    // sequence on, and marking it handled is what SendMessageToBricksNamed reports back to the
    // action.
    CBrickPlugInProxy::ReceiveMessage(message);
    if (message->m_Id == GetAdvanceToNextItemInSequenceMessageId() && !message->m_Handled) {
        AdvanceStep();
        message->m_Handled = true;
    }
}

void CBrickPlugInRandomOrderSequence::Start() {
    // Each position in turn is swapped with one picked by g_GameRandom.GetInt(count); the shuffle
    // rewrites m_PlugIns, and an empty list is left as it is.
    const int32_t count = m_PlugIns.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t j = g_GameRandom.GetInt(static_cast<uint32_t>(count));
        std::swap(m_PlugIns[static_cast<size_t>(i)], m_PlugIns[j]);
    }
    // The base Start then runs the first step of the shuffled order.
    CBrickPlugInSequence::Start();
}

// ---------------------------------------------------------------------------------------------------------------

bool SendMessageToBricksNamed(CScriptReferenceToTarget& target, int messageId) {
    CPlayfield* playfield = GetPlayfield();
    // Without a running playfield nothing is sent and the result is false.
    if (playfield == nullptr)
        return false;
    CDynamicArray<CBrickBase*> bricks;
    // Collects every brick the target reference matches.
    playfield->FindBricksMatching(&target, bricks, 0);
    bool handled = false;
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        // A fresh message for each brick keeps one brick's handled flag from counting for the
        // next; every matching brick gets it, even after one has handled it.
        CMessage message(messageId);
        bricks[i]->SendMessageToPlugIns(&message);
        if (message.m_Handled)
            handled = true;
    }
    bricks.FreeStorage();
    return handled;
}

CAdvanceToNextItemInSequence::CAdvanceToNextItemInSequence() {
    ConstructPropertyMembers(SGetClassInfo());
}

CAdvanceToNextItemInSequence::~CAdvanceToNextItemInSequence() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CAdvanceToNextItemInSequence::DoExecute(CActionContext* context) {
    // The action is done only when some brick handled the message; when none did, m_bDone is left
    // as it was.
    if (SendMessageToBricksNamed(m_BrickWithSequence, GetAdvanceToNextItemInSequenceMessageId()))
        context->m_bDone = true;
}

CActionSendMessage::CActionSendMessage() {
    ConstructPropertyMembers(SGetClassInfo());
}

CActionSendMessage::~CActionSendMessage() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CActionSendMessage::DoExecute(CActionContext* context) {
    // The message's text is turned into its id at every execution.
    if (SendMessageToBricksNamed(m_BrickToSendTo, GetMessageId(m_Message.GetText())))
        context->m_bDone = true;
}

CActionBroadcastMessage::CActionBroadcastMessage() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CActionBroadcastMessage::~CActionBroadcastMessage() {
    DestroyPropertyMembers(SGetClassInfo());
}

float CActionBroadcastMessage::GetRadius(CObject* owner) {
    // Without an expression the radius is unlimited; otherwise it is evaluated anew in the owner's
    // context at each call.
    if (m_pBroadcastRadius == nullptr)
        return kUnlimitedRadius;
    CExpressionContext context(owner);
    return CExpression::EvaluateFloat(m_pBroadcastRadius, &context);
}

void CActionBroadcastMessage::DoExecute(CActionContext* context) {
    // A level that leaves the centre empty broadcasts nothing.
    CPlayfield* playfield = GetPlayfield();
    if (m_pBroadcastCenter == nullptr || playfield == nullptr)
        return;
    // Radius and centre are both worked out for the owner, the centre relative to its brick, as
    // the editor overlay does.
    const float radius = GetRadius(context->m_pOwner);
    CFPoint centre;
    m_pBroadcastCenter->GetPoint(&centre, AsScriptBrick(context->m_pOwner));
    const int id = GetMessageId(m_Message.GetText());
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick == nullptr || brick->IsDead())
            continue;
        const float dx = sprite->m_Position.x - centre.x;
        const float dy = sprite->m_Position.y - centre.y;
        // Squared distances avoid a square root and keep the edge inside: with radius 100 a brick
        // 60 across and 80 down (3600 + 6400 = 10000) still gets the message. A negative radius
        // squares to the same reach as its absolute value.
        if (dx * dx + dy * dy > radius * radius)
            continue;
        // Each brick gets its own message; any one handling it marks the action done, and the loop
        // goes on to the rest.
        CMessage message(id);
        brick->SendMessageToPlugIns(&message);
        if (message.m_Handled)
            context->m_bDone = true;
    }
}

void CActionBroadcastMessage::DrawEditorOverlay(const CActionEditorOverlay& overlay) {
    // Draws the circle DoExecute would reach, with the centre and radius worked out for the edited
    // object.
    if (m_pBroadcastCenter == nullptr || overlay.m_pTarget == nullptr)
        return;
    const float radius = GetRadius(overlay.m_pObject);
    CFPoint centre;
    m_pBroadcastCenter->GetPoint(&centre, AsScriptBrick(overlay.m_pObject));
    DrawCircle(overlay.m_pTarget, centre, radius, CColor(255, 255, 0, 255));
}

// ---------------------------------------------------------------------------------------------------------------

CJString GetPlugInWrapName(const CClassInfo* classInfo) {
    CJString name = classInfo->GetDisplayName();
    // The match ignores case, so a display name such as "BrickPlugInTimer" gives "Timer".
    name.ReplaceAllNoCase(CJString("BrickPlugin"), CJString());
    return name;
}

namespace {

// The one buffer the wrapping labels are built in.
CJString& WrapLabelBuffer() {
    // Both wrapping translators write their labels here, so each CanTranslate overwrites the last
    // label built.
    static CJString buffer;
    return buffer;
}

} // namespace

CJString CBrickPluginToSequenceTranslator::CanTranslate(CObject* object, CClassInfo** target) {
    // An empty label means the object cannot be wrapped; any plug-in can, sequences included.
    if (object == nullptr || !object->IsKindOf(CBrickPlugIn::SGetClassInfo()))
        return CJString();
    if (target != nullptr)
        *target = CBrickPlugInSequence::SGetClassInfo();
    CJString& label = WrapLabelBuffer();
    label = "Sequence(";
    label += GetPlugInWrapName(object->GetClassInfo());
    label += ", ...)";
    return label;
}

CObject* CBrickPluginToSequenceTranslator::Translate(CObject* object) {
    auto* sequence = new CBrickPlugInSequence;
    sequence->SetDefaults();
    // The plug-in becomes the only step of a new sequence with default settings.
    sequence->AppendStep(static_cast<CBrickPlugIn*>(object));
    return sequence;
}

CJString CBrickPluginToSimultaneousTranslator::CanTranslate(CObject* object, CClassInfo** target) {
    // Only the exact simultaneous class is turned away, as the class infos are compared for
    // equality; classes derived from it can still be wrapped.
    if (object == nullptr || !object->IsKindOf(CBrickPlugIn::SGetClassInfo()) ||
        object->GetClassInfo() == CBrickPlugInSimultaneous::SGetClassInfo())
        return CJString();
    if (target != nullptr)
        *target = CBrickPlugInSimultaneous::SGetClassInfo();
    CJString& label = WrapLabelBuffer();
    label = "Simultaneous(";
    label += GetPlugInWrapName(object->GetClassInfo());
    label += ", ...)";
    return label;
}

CObject* CBrickPluginToSimultaneousTranslator::Translate(CObject* object) {
    auto* simultaneous = new CBrickPlugInSimultaneous;
    simultaneous->SetDefaults();
    // The plug-in is added as the only member of a new block with default settings.
    simultaneous->AddPlugIn(static_cast<CBrickPlugIn*>(object));
    return simultaneous;
}
