// The brick layers: the arms kind, which runs the level's first steps behind the scenes, then lends every brick
// the motion of an effect level's layer bricks through level builders; and the plotter, whose carriage travels
// from hidden brick to hidden brick and reveals each. Both end by putting the ball into play.
#include "game/bricks/BrickLayer.h"

#include "engine/app/Keyboard.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelBuilder.h"
#include "game/bricks/NamedListProperty.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <algorithm>
#include <cmath>

namespace {

// The chosen effect's description, rebuilt by ChooseEffectLevel and returned by
// GetBrickLayerEffectName.
CJString g_EffectName;
// True only while CBrickLayerArms::Start runs the brick updates ahead of time. g_FirstStep is true
// only during the first of those updates. Other code reads both flags through
// IsBrickLayerPreRunning and IsBrickLayerFirstStep.
bool g_PreRunning = false;
bool g_FirstStep = false;

// The highest layer-brick number looked for ("Brick Layer 1" .. "Brick Layer 9998").
constexpr int kMaxLayerBrickNumber = 9998;

// A brick's sprite bounds must overlap this rectangle for IsOnScreen to count the brick as on
// screen.
const CIntRect kBrickArea{11, 10, 626, 600};

void RegisterBrickLayerArm() {
    CClassInfo* info = CBrickLayerArm::SGetClassInfo();
    info->AddProperty(new CListProperty("Gear", PROPERTY_MEMBER(CBrickLayerArm, m_Gear), &GetSequenceList()));
    info->AddProperty(new CListProperty("Arm", PROPERTY_MEMBER(CBrickLayerArm, m_Arm), &GetSequenceList()));
    info->AddProperty(new CIntProperty("Left Bounds", PROPERTY_MEMBER(CBrickLayerArm, m_LeftBounds), kPropertyNormal, 0,
                                       nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Right Bounds", PROPERTY_MEMBER(CBrickLayerArm, m_RightBounds), kPropertyNormal,
                                       0, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Y Position When Off Screen", PROPERTY_MEMBER(CBrickLayerArm, m_YWhenOffScreen),
                                       kPropertyNormal, 720, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Initial Position In Arm Sequence", "%",
                                         PROPERTY_MEMBER(CBrickLayerArm, m_InitialArmPosition), kPropertyNormal, 0.0f,
                                         nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CNamedListProperty("Placed Particle", PROPERTY_MEMBER(CBrickLayerArm, m_PlacedParticle),
                                             "Particle Generators"));
}

// The arms are kept as an array of object pointers to CBrickLayerArm records.
void RegisterBrickLayerArms() {
    CClassInfo* info = CBrickLayerArms::SGetClassInfo();
    info->AddProperty(
        new CPropertyArrayProperty("Arms", PROPERTY_ARRAY_MEMBER(CBrickLayerArms, m_Arms), false,
                                   new CPObjectProperty("Arm", 0, sizeof(CObject*), 0, CBrickLayerArm::SGetClassInfo()),
                                   kPropertyNormal, nullptr));
}

// The service hooks may be unset. An unset hook reads as "editor closed" here and as "no current
// round" below.
bool IsLevelEditorOpen() {
    CBrickLayoutServices& services = GetBrickLayoutServices();
    return services.m_IsLevelEditorOpen != nullptr && services.m_IsLevelEditorOpen();
}

CBrickLayout* GetCurrentRound() {
    CBrickLayoutServices& services = GetBrickLayoutServices();
    return services.m_GetCurrentRound != nullptr ? services.m_GetCurrentRound() : nullptr;
}

// A hidden sprite is never on screen, and a visible one without a collision polygon always is.
// Otherwise the bounds must overlap kBrickArea, edges included. For example, bounds spanning 620
// to 650 across overlap, because 620 <= 626.
bool IsOnScreen(CSprite* sprite, CBrickBase* brick) {
    if (!sprite->IsVisible())
        return false;
    if (sprite->GetCollisionPolygon() == nullptr)
        return true;
    const CIntRect bounds = brick->GetSpriteBounds();
    return bounds.right >= kBrickArea.left && bounds.left <= kBrickArea.right && bounds.bottom >= kBrickArea.top &&
           bounds.top <= kBrickArea.bottom;
}

// The frame of a sequence at a fraction of its length: floor(t * count), at most the last frame.
CFrame* FrameAtFraction(CSequence* sequence, float fraction) {
    // Worked example with 10 frames: fraction 0.35 gives floor(3.5) = 3, so frame 3. Fraction 1.0
    // gives 10, which is clamped to 9. Any negative fraction gives frame 0.
    if (sequence == nullptr || sequence->GetFrameCount() == 0)
        return nullptr;
    const uint32_t count = sequence->GetFrameCount();
    const float position = std::floor(fraction * static_cast<float>(count));
    uint32_t index = position <= 0.0f ? 0u : static_cast<uint32_t>(std::min(position, static_cast<float>(count - 1)));
    return sequence->GetFrame(index);
}

// Each picture with its sequence's own blit type: the plain copy would paint the transparent parts of the
// playfield-wide gear and bar frames black over everything under the bar.
void DrawSequenceFrame(CFrameInterface* target, CSequence* sequence, float fraction, float x, float y) {
    // The position is rounded to the nearest pixel. A missing sequence or an empty one draws
    // nothing.
    CFrame* frame = FrameAtFraction(sequence, fraction);
    if (frame != nullptr)
        target->BlitAt(frame, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                       sequence->GetBlitType());
}

// A description of a round set's effect choice: "(i+1): ".
void AppendChoiceNumber(int index) {
    // For example, index 2 appends "3: ".
    g_EffectName.AppendInt(index + 1);
    g_EffectName += ": ";
}

} // namespace

// One set of service hooks shared by every caller, built on the first call.
CBrickLayerServices& GetBrickLayerServices() {
    static CBrickLayerServices services;
    return services;
}

IMPLEMENT_CLASS_INFO(CBrickLayer, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CBrickLayerArm, CObject::SGetClassInfo(), 1.0f, false, RegisterBrickLayerArm);
IMPLEMENT_CLASS_INFO(CBrickLayerArms, CBrickLayer::SGetClassInfo(), 1.0f, false, RegisterBrickLayerArms);
IMPLEMENT_CLASS_INFO(CBrickLayerXtremePloter, CBrickLayer::SGetClassInfo(), 1.0f, false, nullptr);

// ---------- arms

CBrickLayerArm::CBrickLayerArm() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickLayerArm::~CBrickLayerArm() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Parks the arm: Y moves to 999, state returns to 0 and the sequence position resets to 0.
void CBrickLayerArm::Stop() {
    m_Y = 999.0f;
    m_State = 0;
    m_SequencePosition = 0.0f;
}

void CBrickLayerArm::Draw(CFrameInterface*) {
    // An idle arm draws nothing, and nothing takes an arm out of the idle state.
}

CBrickLayerArms::CBrickLayerArms() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickLayerArms::~CBrickLayerArms() {
    DestroyPropertyMembers(SGetClassInfo());
}

// m_Active stays false until the end, so Update does nothing while Start runs. The order of steps
// is: park the arms, start the level, pre-run the bricks, then prepare the builders.
void CBrickLayerArms::Start(CBrickLayout* level, bool startMusic) {
    m_Active = false;
    for (CBrickLayerArm* arm : m_Arms)
        if (arm != nullptr)
            arm->Stop();
    if (level != nullptr)
        level->StartLevel(startMusic);
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr) {
        CBrickLayout* current = GetCurrentRound();
        // The number of pre-run updates comes from the current round, or is 6 without one, and is
        // capped at kMaxFramesBeforeBrickLayer. For example, a round asking for 10 gets one
        // first-step update followed by min(10, cap) more.
        uint32_t frames = current != nullptr ? current->m_FramesBeforeBrickLayer : 6;
        frames = std::min(frames, CBrickLayout::kMaxFramesBeforeBrickLayer);
        CSpriteList& bricks = playfield->GetBricks();
        g_PreRunning = true;
        g_FirstStep = true;
        bricks.UpdateAll();
        g_FirstStep = false;
        for (uint32_t i = 0; i < frames; ++i)
            bricks.UpdateAll();
        g_PreRunning = false;
    }
    const bool laid = PrepareBuilders();
    // When there is nothing to lay, the next Update finishes at once and puts the ball into play.
    m_NothingToLay = !laid;
    m_Active = true;
}

// The current round's own effects are tried first. After that, each source from
// kEffectsOfSelectedRoundSet to kEffectsOfGeneralObject is tried in turn until one yields a level.
// Within a source, the pick is uniformly random.
CBrickLayout* CBrickLayerArms::ChooseEffectLevel() {
    g_EffectName = CJString();
    CBrickLayout* effect = nullptr;
    CBrickLayout* current = GetCurrentRound();
    if (current != nullptr && current->GetBrickLayerEffectCount() > 0) {
        const int i = static_cast<int>(g_GameRandom.GetInt(static_cast<uint32_t>(current->GetBrickLayerEffectCount())));
        effect = current->GetBrickLayerEffect(i);
        if (effect != nullptr) {
            g_EffectName = "from LEVEL - Effect #";
            AppendChoiceNumber(i);
        }
    }
    CBrickLayerServices& services = GetBrickLayerServices();
    for (int source = kEffectsOfSelectedRoundSet; effect == nullptr && source <= kEffectsOfGeneralObject; ++source) {
        const int count = services.m_GetEffectCount != nullptr ? services.m_GetEffectCount(source) : 0;
        if (count <= 0)
            continue;
        int i = static_cast<int>(g_GameRandom.GetInt(static_cast<uint32_t>(count)));
        // While key 42 or key 54 is down, the round-set source always gives its first effect.
        if (source == kEffectsRoundSet && (GetKeyboard().IsKeyDown(42) || GetKeyboard().IsKeyDown(54)))
            i = 0;
        effect = services.m_GetEffect != nullptr ? services.m_GetEffect(source, i) : nullptr;
        if (effect == nullptr)
            continue;
        // Only the selected round set gets a text prefix; other sources get just the choice
        // number.
        if (source == kEffectsOfSelectedRoundSet) {
            g_EffectName = "from LevelSET - Effect #";
            AppendChoiceNumber(i);
        } else {
            AppendChoiceNumber(i);
        }
    }
    if (effect != nullptr)
        g_EffectName += effect->m_DisplayName[1].IsEmpty() ? effect->m_DisplayName[0] : effect->m_DisplayName[1];
    return effect;
}

bool CBrickLayerArms::PrepareBuilders() {
    CBrickLayout* effect = ChooseEffectLevel();
    if (effect == nullptr)
        return false;
    std::vector<CBrickBase*> layerBricks;
    // Looks for "Brick Layer 1", "Brick Layer 2" and so on, stopping at the first missing name.
    // For example, "Brick Layer 3" is never found when "Brick Layer 2" does not exist.
    for (int i = 1; i <= kMaxLayerBrickNumber; ++i) {
        CJString name("Brick Layer ");
        name.AppendInt(i);
        CBrickBase* brick = effect->FindBrickByName(name, false);
        if (brick == nullptr)
            break;
        layerBricks.push_back(brick);
    }
    if (layerBricks.empty())
        return false;
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return false;
    CSpriteList& bricks = playfield->GetBricks();
    size_t next = 0;
    // Every playfield brick is flagged, hidden and given a level builder. Only real bricks that
    // were on screen take start plug-ins, drawn from the layer bricks in turn and wrapping round.
    // For example, 3 layer bricks spread over 7 such bricks are used in the order 0,1,2,0,1,2,0.
    for (size_t s = 0, n = bricks.GetCount(); s < n; ++s) {
        CSprite* sprite = bricks.GetAt(s);
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick == nullptr)
            continue;
        const bool onScreen = IsOnScreen(sprite, brick);
        brick->m_BrickLayerFlag = true;
        auto* builder = new CLevelBuilder;
        builder->SetDefaults();
        builder->AttachToBrick(brick);
        sprite->SetVisible(false);
        if (brick->IsRealBrick() && onScreen) {
            builder->SetStartPlugIns(layerBricks[next]);
            next = (next + 1) % layerBricks.size();
        } else {
            builder->SetStartPlugIns(nullptr);
        }
    }
    CBrickLayout* current = GetCurrentRound();
    // Unless the round skips the brick layer, the effect's other bricks are copied onto the
    // playfield as decorations. They are marked to run while halted, which is how Finish
    // recognizes them and kills them.
    if (current == nullptr || !current->m_SkipBrickLayer) {
        for (int i = 0, n = effect->GetBrickCount(); i < n; ++i) {
            CBrickBase* brick = effect->GetBrick(i);
            if (brick == nullptr || std::find(layerBricks.begin(), layerBricks.end(), brick) != layerBricks.end())
                continue;
            CObject* copy = brick->Duplicate();
            if (copy == nullptr)
                continue;
            auto* decoration = static_cast<CBrickBase*>(copy);
            decoration->m_RunsWhileHalted = true;
            auto* sprite = new CLayeredSprite;
            decoration->AttachSprite(sprite);
            bricks.Append(sprite);
        }
    }
    // The cache is cleared after the playfield's bricks were hidden and appended above.
    GetScriptTargetCache().Clear();
    return true;
}

// Keeps waiting while any brick's builder is unfinished. Finish runs on the first update in which
// none is unfinished.
void CBrickLayerArms::Update() {
    if (!m_Active)
        return;
    if (!m_NothingToLay) {
        CPlayfield* playfield = GetPlayfield();
        if (playfield != nullptr) {
            CSpriteList& bricks = playfield->GetBricks();
            for (size_t i = 0, n = bricks.GetCount(); i < n; ++i) {
                CSprite* sprite = bricks.GetAt(i);
                CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
                if (brick != nullptr && brick->m_pLevelBuilder != nullptr && !brick->m_pLevelBuilder->IsFinished())
                    return;
            }
        }
    }
    Finish();
}

void CBrickLayerArms::Finish() {
    // m_Active is cleared first, so a later Stop does not finish a second time.
    m_Active = false;
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0, n = bricks.GetCount(); i < n; ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick == nullptr)
            continue;
        brick->m_BrickLayerFlag = false;
        // Each builder restores its brick, and the decoration copies made in PrepareBuilders are
        // killed.
        if (brick->m_pLevelBuilder != nullptr)
            brick->m_pLevelBuilder->RestoreBrick();
        if (brick->m_RunsWhileHalted)
            sprite->Kill();
    }
    playfield->PutBallInPlay();
}

void CBrickLayerArms::Stop() {
    if (m_Active)
        Finish();
}

// The layer also counts as active while the playfield shows an XP counter, even after Finish.
bool CBrickLayerArms::IsActive() {
    if (m_Active)
        return true;
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->m_pShownXPCounter != nullptr;
}

void CBrickLayerArms::Draw(CFrameInterface* target) {
    // Nothing is drawn while the level editor is open.
    if (IsLevelEditorOpen())
        return;
    for (CBrickLayerArm* arm : m_Arms)
        if (arm != nullptr)
            arm->Draw(target);
}

// ---------- plotter

CBrickLayerXtremePloter::CBrickLayerXtremePloter() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickLayerXtremePloter::~CBrickLayerXtremePloter() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The four sequences are looked up by name only once; m_SequencesFound caches the result for later
// starts.
void CBrickLayerXtremePloter::FindSequences() {
    if (m_SequencesFound)
        return;
    CSequenceList& list = GetSequenceList();
    m_LeftGears = list.GetAt(list.FindOrFatal("Brick Layer/Left Gears"));
    m_RightGears = list.GetAt(list.FindOrFatal("Brick Layer/Right Gears"));
    m_Bar = list.GetAt(list.FindOrFatal("Brick Layer/Bar"));
    m_Carriage = list.GetAt(list.FindOrFatal("Brick Layer/Carriage"));
    m_SequencesFound = true;
}

void CBrickLayerXtremePloter::Start(CBrickLayout* level, bool startMusic) {
    FindSequences();
    m_AnimationRate = 0.0f;
    // Converts the carriage's frames per second into a fraction of the sequence per 60th-second
    // update. For example, 30 fps over 15 frames gives 30/(15*60) = 1/30, so one placement takes
    // 30 updates at speed 1.
    if (m_Carriage != nullptr && m_Carriage->GetFrameCount() > 0) {
        const float rate = m_Carriage->GetEffectiveFramesPerSecond();
        if (rate > 0.0f)
            m_AnimationRate = rate / (static_cast<float>(m_Carriage->GetFrameCount()) * 60.0f);
    }
    m_Level = level;
    if (level != nullptr)
        level->StartLevel(startMusic);
    // The carriage always starts at (34, 620), and the first target is searched from (318, 400)
    // because m_Placed is 0.
    m_X = 34.0f;
    m_Y = 620.0f;
    m_DX = m_DY = 0.0f;
    m_Placed = 0;
    m_Speed = 1.0f;
    m_Elapsed = 0.0f;
    m_CarriageAnimation = 0.0f;
    PickNextTarget();
}

// The plotter lays the hidden bricks of the kinds the brick layer lays (a marker or a path is never laid).
static bool IsLeftToLay(CSprite* sprite) {
    if (sprite == nullptr || sprite->IsVisible() || sprite->IsDead())
        return false;
    CBrickBase* brick = GetBrickOfSprite(sprite);
    return brick != nullptr && !brick->IsShownBeforeBrickLayer();
}

// Squared distances are compared with vertical offsets scaled by 1.6666666, so bricks on the same
// row win. For example, a brick 30 to the right scores 900, while one 20 below scores about 1111.
// On a tie the earlier brick in the list is kept.
CSprite* CBrickLayerXtremePloter::FindNearestHiddenBrick(const CFPoint& from) const {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return nullptr;
    CSpriteList& bricks = playfield->GetBricks();
    CSprite* best = nullptr;
    float bestDistance = 1e10f;
    for (size_t i = 0, n = bricks.GetCount(); i < n; ++i) {
        CSprite* sprite = bricks.GetAt(i);
        if (!IsLeftToLay(sprite))
            continue;
        const float dx = sprite->m_Position.x - from.x;
        const float dy = (sprite->m_Position.y - from.y) * 1.6666666f;
        const float distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = sprite;
        }
    }
    return best;
}

void CBrickLayerXtremePloter::PickNextTarget() {
    const CFPoint from = m_Placed == 0 ? CFPoint(318.0f, 400.0f) : CFPoint(m_X, m_Y);
    m_Target = m_Level != nullptr ? FindNearestHiddenBrick(from) : nullptr;
    if (m_Target) {
        m_State = 1;
        m_TargetX = m_Target->m_Position.x;
        m_TargetY = m_Target->m_Position.y;
    } else {
        // With no brick left, clearing m_Level marks the trip home. The carriage heads for (34,
        // 500) at speed 2, and Update calls Finish when it arrives.
        m_Level = nullptr;
        m_Speed = 2.0f;
        m_State = 1;
        m_TargetX = 34.0f;
        m_TargetY = 500.0f;
    }
}

void CBrickLayerXtremePloter::Update() {
    if (m_State == 0)
        return;
    // Time advances by a fixed 1/60 on each update.
    m_Elapsed += 0.016666668f;
    // After 2 placements the speed grows by 0.05 per update up to 7. After 20 placements it also
    // grows by 0.01 up to 11, so the two increments can apply on the same update.
    if (m_Placed >= 2 && m_Speed < 7.0f)
        m_Speed += 0.05f;
    if (m_Placed >= 20 && m_Speed < 11.0f)
        m_Speed += 0.01f;
    if (m_State == 1) {
        if (m_CarriageAnimation > 0.0f)
            m_CarriageAnimation = std::max(0.0f, m_CarriageAnimation - m_Speed * m_AnimationRate);
        const float hx = m_TargetX - m_X;
        const float hy = m_TargetY - m_Y;
        // The horizontal step is capped at speed times 3.3333333 and the vertical step at 2.5. For
        // example, at speed 1 with a target 100 to the right and 10 up, the step is (3.33, -2.5).
        const float limitX = m_Speed * 3.3333333f;
        m_DX = std::clamp(hx, -limitX, limitX);
        m_DY = std::clamp(hy, -2.5f, 2.5f);
        m_X += m_DX;
        m_Y += m_DY;
        // The test uses the distance measured before this update's step, so arrival is noticed on
        // the update after the carriage reaches the target. If the level was cleared, arriving
        // finishes the run; otherwise placing starts.
        if (hx * hx + hy * hy < 0.01f) {
            if (m_Level == nullptr) {
                Finish();
            } else {
                m_CarriageAnimation = 0.0f;
                m_State = 2;
            }
        }
        return;
    }
    if (m_State == 2) {
        // A carriage sequence without frames or rate would never finish placing: place at once.
        m_CarriageAnimation += m_AnimationRate > 0.0f ? m_Speed * m_AnimationRate : 1.0f;
        // When the carriage animation reaches 1, the brick is placed: the sound plays, the target
        // is shown, the count grows and the next target is picked.
        if (m_CarriageAnimation >= 1.0f) {
            m_CarriageAnimation = 1.0f;
            PlayGameSoundByName("Brick Placed.WAV");
            if (CSprite* target = m_Target)
                target->SetVisible(true);
            ++m_Placed;
            m_Target = nullptr;
            PickNextTarget();
        }
    }
}

// Shows every brick still flagged by the brick layer and clears its flag. State 0 then stops both
// Update and Draw.
void CBrickLayerXtremePloter::Finish() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr) {
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0, n = bricks.GetCount(); i < n; ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
            if (brick != nullptr && brick->m_BrickLayerFlag) {
                sprite->SetVisible(true);
                brick->m_BrickLayerFlag = false;
            }
        }
    }
    m_State = 0;
    if (playfield != nullptr)
        playfield->PutBallInPlay();
}

void CBrickLayerXtremePloter::Stop() {
    if (m_State == 0)
        return;
    // Stopped before the carriage went home: everything it had still to lay is shown at once, as it would have
    // placed it. Once it heads home there is nothing left, and a brick that the round's own plug-ins hid since
    // stays as they left it.
    if (m_Level != nullptr) {
        if (CPlayfield* playfield = GetPlayfield()) {
            CSpriteList& bricks = playfield->GetBricks();
            for (size_t i = 0, n = bricks.GetCount(); i < n; ++i)
                if (CSprite* sprite = bricks.GetAt(i); IsLeftToLay(sprite))
                    sprite->SetVisible(true);
        }
    }
    m_Level = nullptr;
    m_Target = nullptr;
    Finish();
}

// For example, with g = 20 and Y = 630, fmod gives 10, so the fraction is 1 - 10/20 = 0.5.
float CBrickLayerXtremePloter::GetGearFraction() const {
    const float g = m_LeftGears != nullptr ? m_LeftGears->GetEffectiveFramesPerSecond() : 0.0f;
    // Gears without a positive frame rate stand still rather than turning by a division by zero.
    if (!(g > 0.0f))
        return 0.0f;
    return 1.0f - std::fmod(m_Y, g) / g;
}

void CBrickLayerXtremePloter::Draw(CFrameInterface* target) {
    if (m_State == 0 || target == nullptr)
        return;
    const float f = GetGearFraction();
    // Drawing order is gears, then bar, then carriage, so the carriage is painted on top. All
    // parts are centred at x = 320 except the carriage.
    DrawSequenceFrame(target, m_LeftGears, f, 320.0f, m_Y);
    DrawSequenceFrame(target, m_RightGears, f, 320.0f, m_Y);
    DrawSequenceFrame(target, m_Bar, m_BarPosition, 320.0f, m_Y);
    DrawSequenceFrame(target, m_Carriage, m_CarriageAnimation, m_X, m_Y);
}

CBrickLayer* GetBrickLayer() {
    // A static reference to the general object named "Brick Layer", returned as a CBrickLayer.
    static CGeneralObjectReference s_Reference("Brick Layer");
    return s_Reference.GetAs<CBrickLayer>();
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
