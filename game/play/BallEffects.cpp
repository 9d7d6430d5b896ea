// The hooks of the ball and ship with their defaults, and the kids' bumper read from the UI layout.
#include "game/play/BallEffects.h"

#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JString.h"
#include "engine/object/Property.h"
#include "game/hud/UILayout.h"
#include "game/play/BallAI.h"
#include "game/play/BallPlugIn.h"
#include "game/play/BallPowers.h"
#include "game/play/Playfield.h"
#include "game/play/PlayfieldTailGunner.h"
#include "game/play/PowerUpLaserSight.h"
#include "game/play/ProgressLink.h"
#include "game/play/SpriteList.h"

namespace {

// A function-local static built on first use, so hooks installed from any startup code find an
// initialised record whose members start null.
CBallGameHooks& Hooks() {
    static CBallGameHooks s_Hooks;
    return s_Hooks;
}

} // namespace

// Merges member by member: a null member in the argument keeps the installed one, so this call
// cannot clear a hook once it is set.
void SetBallGameHooks(const CBallGameHooks& hooks) {
    CBallGameHooks& mine = Hooks();
    if (hooks.m_FindSparkGenerator)
        mine.m_FindSparkGenerator = hooks.m_FindSparkGenerator;
    if (hooks.m_GetSparkGenerator)
        mine.m_GetSparkGenerator = hooks.m_GetSparkGenerator;
    if (hooks.m_PerBallUpdate)
        mine.m_PerBallUpdate = hooks.m_PerBallUpdate;
    if (hooks.m_AimLineVisible)
        mine.m_AimLineVisible = hooks.m_AimLineVisible;
    if (hooks.m_DissolveWithAcid)
        mine.m_DissolveWithAcid = hooks.m_DissolveWithAcid;
    if (hooks.m_AttachStarfishToBall)
        mine.m_AttachStarfishToBall = hooks.m_AttachStarfishToBall;
    if (hooks.m_SparkGeneratorList)
        mine.m_SparkGeneratorList = hooks.m_SparkGeneratorList;
}

const CBallGameHooks& GetBallGameHooks() {
    return Hooks();
}

int32_t FindSparkGenerator(const char* name) {
    // Without the hook every name is missing (-1), which makes EmitBallSparks do nothing.
    return Hooks().m_FindSparkGenerator ? Hooks().m_FindSparkGenerator(name) : -1;
}

void EmitBallSparksByIndex(CSprite* sprite, int32_t generator, float radius, bool withSound, float direction) {
    // A negative index or no lookup hook skips the sparks; index 0 passes this test and goes to
    // the hook.
    if (generator < 0 || Hooks().m_GetSparkGenerator == nullptr)
        return;
    CParticleGeneratorInfo* info = Hooks().m_GetSparkGenerator(generator);
    CPlayfield* playfield = GetPlayfield();
    if (info != nullptr && playfield != nullptr)
        playfield->SpawnSparks(sprite, radius, withSound, direction, info);
}

void EmitBallSparks(CSprite* sprite, const char* generatorName, float radius, bool withSound, float direction) {
    EmitBallSparksByIndex(sprite, FindSparkGenerator(generatorName), radius, withSound, direction);
}

int32_t GetPlayerBallArt(int player) {
    const int32_t art = GetProgressLink().GetPlayerBallArt(player);
    // A link answer of 0 or below counts as no art and falls back to the sequence named "Ball".
    return art > 0 ? art : GetSequenceList().Find("Ball");
}

bool BallsShowOwnerArt() {
    return GetProgressLink().BallsShowOwnerArt();
}

void RunPerBallUpdate(CBallAI* ball) {
    // The hook replaces the game type's ball update instead of running before it.
    if (Hooks().m_PerBallUpdate)
        Hooks().m_PerBallUpdate(ball);
    else
        RunGameTypeBallUpdate(ball);
}

bool IsAimLineVisible(CBallAI* ball) {
    if (Hooks().m_AimLineVisible)
        return Hooks().m_AimLineVisible(ball);
    // Without the hook, the aim line shows while the ball carries a visible laser-sight plug-in; a
    // null ball gives false.
    auto* sight = ball != nullptr
                      ? static_cast<CPowerUpLaserSight*>(ball->FindPlugIn(CPowerUpLaserSight::SGetClassInfo()))
                      : nullptr;
    return sight != nullptr && sight->IsVisible();
}

void DissolveBrickWithAcid(CBallPlugIn* acid, CBrickBase* brick) {
    // Without the hook only an acid-ball plug-in dissolves the brick; any other plug-in does
    // nothing.
    if (Hooks().m_DissolveWithAcid)
        Hooks().m_DissolveWithAcid(acid, brick);
    else if (auto* ball = dynamic_cast<CBallPlugInAcidBall*>(acid))
        ball->ApplyToBrick(brick);
}

int32_t GetCurrentShipArt() {
    return GetProgressLink().GetShipArt();
}

bool AttachStarfishToBall(const CFPoint* point, int kind) {
    if (Hooks().m_AttachStarfishToBall)
        return Hooks().m_AttachStarfishToBall(point, kind);
    CClassInfo* starfish = GetClassInfoList()->FindClass("CBallPlugInStarFish");
    // Gives up unless the class found is named "CBallPlugInStarFish", letter case aside.
    if (starfish == nullptr || CJString(starfish->GetName()).CompareNoCase("CBallPlugInStarFish") != 0)
        return false;
    return GiveStarfishOfClassToBall(point, kind, starfish);
}

bool GiveStarfishOfClassToBall(const CFPoint* point, int kind, CClassInfo* starfish) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || starfish == nullptr)
        return false;
    CProperty* kindProperty = starfish->FindProperty("Should Use Space Image");
    const char* wanted = kind != 0 ? "1" : "0";
    // True when the ball already has a starfish of the wanted kind; when the class has no kind
    // property, any starfish counts.
    auto carriesKind = [&](CBallAI* ball) {
        const CDynamicArray<CBallPlugIn*>& plugIns = ball->GetPlugIns();
        for (size_t i = 0; i < plugIns.GetCount(); ++i) {
            if (!plugIns[i]->IsKindOf(starfish))
                continue;
            CJString value;
            if (kindProperty != nullptr)
                kindProperty->FormatValue(plugIns[i], value);
            if (kindProperty == nullptr || value.CompareText(wanted) == 0)
                return true;
        }
        return false;
    };
    CBallAI* chosen = nullptr;
    // Squared distances are compared, starting from 1e14; a tie keeps the earlier ball because the
    // test is strict.
    float nearest = 1e14f;
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* sprite = balls.GetAt(i);
        CBallAI* ball = sprite != nullptr ? GetBallAI(sprite) : nullptr;
        // A ball that has left play this step goes with its list's clean-up: a starfish given to it would be lost.
        if (ball == nullptr || sprite->IsDead() || carriesKind(ball))
            continue;
        // Without a point each eligible ball replaces the previous choice, so the last eligible
        // ball in the list wins.
        if (point == nullptr) {
            chosen = ball;
            continue;
        }
        const float dx = sprite->m_Position.x - point->x;
        const float dy = sprite->m_Position.y - point->y;
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            chosen = ball;
        }
    }
    if (chosen == nullptr)
        return false;
    CObject* made = starfish->CreateObject();
    auto* plugIn = dynamic_cast<CBallPlugIn*>(made);
    // The class record may build something that is not a ball plug-in; it is deleted and nothing
    // is given.
    if (plugIn == nullptr) {
        delete made;
        return false;
    }
    plugIn->SetDefaults();
    // The kind is written as "1" or "0" after SetDefaults, so the defaults cannot overwrite it.
    if (kindProperty != nullptr)
        kindProperty->ParseValue(plugIn, CJString(wanted), nullptr);
    chosen->AddPlugIn(plugIn, true, false);
    return true;
}

float GetKidsBumperThickness() {
    const CUILayout* layout = FindUILayout();
    return layout != nullptr ? static_cast<float>(layout->m_KidsBumperThickness) : 0.0f;
}

int32_t GetKidsBumperBounceAudio() {
    const CUILayout* layout = FindUILayout();
    // A missing layout and a negative audio index both give 0.
    return layout != nullptr && layout->m_KidsBumperBounceAudio >= 0 ? layout->m_KidsBumperBounceAudio : 0;
}
