// The play-sound and mascot actions and their class descriptions.
#include "game/script/ActionPlaySound.h"

#include "engine/app/Audio.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "game/hud/Mascot.h"
#include "game/play/LayeredSprite.h"
#include "game/script/Expression.h"
#include "game/script/ExpressionProperty.h"

namespace {

// The registration run for the class record: "Sound" stores an index into the audio array, and
// "Volume" and "Pitch" are expressions defaulting to 100, which PercentOf turns into a factor of
// 1.
void RegisterPlaySound() {
    CClassInfo* info = CActionPlaySound::SGetClassInfo();
    info->AddProperty(
        new CListProperty("Sound", PROPERTY_MEMBER(CActionPlaySound, m_SoundIndex), &GetAudioArray(), kPropertyNormal));
    info->AddProperty(
        new CExpressionProperty("Volume", "%", PROPERTY_MEMBER(CActionPlaySound, m_pVolume), kPropertyNormal, 100.0f));
    info->AddProperty(
        new CExpressionProperty("Pitch", "%", PROPERTY_MEMBER(CActionPlaySound, m_pPitch), kPropertyNormal, 100.0f));
}

void RegisterMascotAnimation() {
    CActionPlayMascotAnimationForAchieveLevelSpecificGoal::SGetClassInfo()->AddProperty(new CListProperty(
        "Harvelton/Animation", PROPERTY_MEMBER(CActionPlayMascotAnimationForAchieveLevelSpecificGoal, m_AnimationIndex),
        &GetMascotAnimationArray(), kPropertyHarveltonOnly, "Achieve Level Specific Goal"));
}

// A percentage expression as a factor; the expression sees the action's owner.
float PercentOf(CExpression* expression, CObject* owner) {
    // The context carries only the owner and no enclosing objects, so FindEnclosing inside the
    // expression can only find that owner.
    CExpressionContext context(owner);
    CVariant value;
    CExpression::EvaluateOperand(expression, &context, &value);
    // A value of 150 gives 1.5 and 50 gives 0.5; an expression cut off by the nesting limit yields
    // whatever GetFloat gives for the cleared value.
    return value.GetFloat() / 100.0f;
}

} // namespace

IMPLEMENT_CLASS_INFO(CActionPlaySound, CAction::SGetClassInfo(), 1.0f, false, RegisterPlaySound);
IMPLEMENT_CLASS_INFO(CActionPlayMascotAnimationForAchieveLevelSpecificGoal, CAction::SGetClassInfo(), 1.0f, false,
                     RegisterMascotAnimation);

CActionPlaySound::CActionPlaySound() {
    ConstructPropertyMembers(SGetClassInfo());
}

CActionPlaySound::~CActionPlaySound() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CActionPlaySound::DoExecute(CActionContext* context) {
    CAudioArray& list = GetAudioArray();
    // With an empty audio list no lookup is made, so audio stays null and nothing plays.
    CAudio* audio = list.GetCount() > 0 ? list.GetAt(m_SoundIndex) : nullptr;
    CAudioPlayParameters parameters;
    // Both expressions are evaluated before the play decision, so they run even when no sound
    // plays; a null expression leaves the parameter's own default.
    if (m_pPitch != nullptr)
        parameters.m_Pitch = PercentOf(m_pPitch, context->m_pOwner);
    if (m_pVolume != nullptr)
        parameters.m_Volume = PercentOf(m_pVolume, context->m_pOwner);
    // Because of &&, TakeGameSoundStart is called only when there is a sound to play.
    if (audio != nullptr && TakeGameSoundStart())
        audio->Play(parameters);
    // Done is set on every path, so a container running this action gets the report even when
    // nothing was heard.
    context->m_bDone = true;
}

CActionPlayMascotAnimationForAchieveLevelSpecificGoal::CActionPlayMascotAnimationForAchieveLevelSpecificGoal() {
    ConstructPropertyMembers(SGetClassInfo());
}

CActionPlayMascotAnimationForAchieveLevelSpecificGoal::~CActionPlayMascotAnimationForAchieveLevelSpecificGoal() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CActionPlayMascotAnimationForAchieveLevelSpecificGoal::DoExecute(CActionContext* context) {
    // Without a mascot nothing is queued, yet the action still reports done below.
    if (CMascot* mascot = GetMascot()) {
        mascot->PlayAnimation(m_AnimationIndex, true);
        mascot->PlayTrackBall();
    }
    context->m_bDone = true;
}
