// Game types and their list, and the tail gunner's ball choice, aim, fan of shots, cooldown and overlay.
#include "game/progress/GameType.h"

#include "engine/app/Audio.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <cmath>

namespace {

// Set by SetTailGunnerWorld; Update, OnBallUpdate, Fire and DrawOverlay each read it first and
// return while it is null.
CTailGunnerWorld* g_TailGunnerWorld = nullptr;

CVirtualArray* AudioList() {
    return &GetAudioArray();
}

void AddBool(CClassInfo* info, const char* name, size_t offset, bool defaultValue) {
    info->AddProperty(new CBoolProperty(name, offset, sizeof(bool), offset, kPropertyNormal, defaultValue, nullptr));
}

void RegisterGameType() {
    CClassInfo* info = CGameType::SGetClassInfo();
    // Registered as localized, each of these fills a two-entry array; GetDisplayName and
    // GetDescription return entry 1.
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Display Name", PROPERTY_MEMBER(CGameType, m_DisplayName)));
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Description", PROPERTY_MEMBER(CGameType, m_Description)));
    info->AddProperty(new CUintProperty("Maximum Players", PROPERTY_MEMBER(CGameType, m_MaximumPlayers),
                                        kPropertyNormal, 0, nullptr, 0, 0));
    AddBool(info, "Each Player Has Own Score", PROPERTY_MEMBER_OFFSET(CGameType, m_EachPlayerHasOwnScore), true);
    AddBool(info, "Disable Gold Rings", PROPERTY_MEMBER_OFFSET(CGameType, m_DisableGoldRings), false);
    AddBool(info, "Allowed To Unlock Levels", PROPERTY_MEMBER_OFFSET(CGameType, m_AllowedToUnlockLevels), true);
    AddBool(info, "Allowed To Respawn From Bomb Hit", PROPERTY_MEMBER_OFFSET(CGameType, m_AllowedToRespawnFromBombHit),
            false);
    AddBool(info, "Each Player Has Own Ball", PROPERTY_MEMBER_OFFSET(CGameType, m_EachPlayerHasOwnBall), false);
    AddBool(info, "Allowed To Play Locked Levels And Early Planets",
            PROPERTY_MEMBER_OFFSET(CGameType, m_AllowedToPlayLockedLevelsAndEarlyPlanets), false);
}

void RegisterTailGunner() {
    CClassInfo* info = CTailGunner::SGetClassInfo();
    info->AddProperty(new CProgressListProperty(
        "Laser Shot Sequence", PROPERTY_MEMBER(CTailGunner, m_LaserShotSequence), EProgressList::kSequences));
    info->AddProperty(new CProgressListProperty("Shot Sound", PROPERTY_MEMBER(CTailGunner, m_ShotSound), &AudioList));
    // The angle, in radians, between neighbouring lasers of the fan that Fire launches.
    info->AddProperty(new CFloatProperty("Spread Angle", "Rad", PROPERTY_MEMBER(CTailGunner, m_SpreadAngle),
                                         kPropertyNormal, 0.17453292f, nullptr, 0.0f, 0.5235988f, 0.017453292));
    info->AddProperty(
        new CProgressListProperty("Big Gun Shot Sound", PROPERTY_MEMBER(CTailGunner, m_BigGunShotSound), &AudioList));
    info->AddProperty(new CProgressListProperty("Stinger Missile Shot Sound",
                                                PROPERTY_MEMBER(CTailGunner, m_StingerMissileShotSound), &AudioList));
    // Per second here; Fire divides by 60 to get the per-step velocity, so the 500 default moves a
    // shot about 8.33 pixels each step.
    info->AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_MEMBER(CTailGunner, m_ShotSpeed),
                                         kPropertyNormal, 500.0f, nullptr, 1.0f, 6000.0f, 0.0));
    info->AddProperty(
        new CProgressListProperty("Cursor", PROPERTY_MEMBER(CTailGunner, m_Cursor), EProgressList::kSequences));
    info->AddProperty(new CProgressListProperty(
        "Ball Overlay Sequence", PROPERTY_MEMBER(CTailGunner, m_BallOverlaySequence), EProgressList::kSequences));
    // The base interval; m_CurrentInterval is copied from it at construction, after loading and on
    // Reset, and CollectGun may halve the copy.
    info->AddProperty(new CFloatProperty("Seconds Between Shots", PROPERTY_MEMBER(CTailGunner, m_SecondsBetweenShots),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 99.0f, 0.5));
}

// Maps any angle into [0, 2 pi). fmod keeps the sign of its first argument, so -0.5 stays -0.5 and
// becomes 5.783 after adding 2 pi. A tiny negative value plus 2 pi can round to exactly 2 pi in
// float, which the last test turns into 0.
float WrapAngle(float angle) {
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle >= kTwoPi ? 0.0f : angle;
}

} // namespace

IMPLEMENT_CLASS_INFO(CGameType, CObject::SGetClassInfo(), 1.0f, false, RegisterGameType);
IMPLEMENT_CLASS_INFO(CTailGunner, CGameType::SGetClassInfo(), 1.0f, false, RegisterTailGunner);

CGameType::CGameType() {
    ConstructPropertyMembers(SGetClassInfo());
}

CGameType::~CGameType() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Game types without special play keep these empty hooks; CTailGunner overrides all three.
void CGameType::DrawOverlay(CFrameInterface*) {}

void CGameType::Update() {}

void CGameType::OnBallUpdate(CBallAI*) {}

CGameTypeArray::CGameTypeArray() : CObjectArrayTemplate<CGameType, CGameTypeFileExtension>("Game Type", "Resources") {}

CGameTypeArray& GetGameTypeArray() {
    static CGameTypeArray s_Array;
    return s_Array;
}

CGameType* GetCurrentGameType() {
    // The game type is read through the index stored in the current game's statistics, so
    // switching game type means changing that index.
    return GetGameTypeArray().GetAt(CStats::GetInstance().GetCurrentGameStats().m_GameType);
}

int32_t GetPlayerShipForMouse(int index) {
    const CGameType* type = GetCurrentGameType();
    // A missing game type counts as one-player, as does a type allowing fewer than two players.
    if (type == nullptr || type->m_MaximumPlayers < 2) {
        const CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
        return player != nullptr ? player->m_ShipArt : 0;
    }
    // Without own balls every mouse reads entry 0 of the melee list; a missing entry gives ship 0.
    const CMouseMeleePlayer* player = GetMouseMeleePlayerList().GetAt(type->m_EachPlayerHasOwnBall ? index : 0);
    return player != nullptr ? player->m_Ship : 0;
}

void SetTailGunnerWorld(CTailGunnerWorld* world) {
    g_TailGunnerWorld = world;
}

CTailGunnerWorld* GetTailGunnerWorld() {
    return g_TailGunnerWorld;
}

CTailGunner::CTailGunner() {
    ConstructPropertyMembers(SGetClassInfo());
    // Copied after the property members are constructed, so the interval starts from "Seconds
    // Between Shots" as construction leaves it.
    m_CurrentInterval = m_SecondsBetweenShots;
}

CTailGunner::~CTailGunner() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CTailGunner::AfterLoad(CUntypedCObjectPointer* owner) {
    CGameType::AfterLoad(owner);
    // The base class runs first; the interval is then taken afresh from the loaded value, dropping
    // any halving a pickup made.
    m_CurrentInterval = m_SecondsBetweenShots;
}

void CTailGunner::Reset() {
    m_CurrentInterval = m_SecondsBetweenShots;
    m_GunKind = kGunLasers;
    m_LaserCount = 1;
    m_BigGunLevel = 0;
    m_StingerLevel = 0;
}

// Each pickup leaves one gun kind holding a level: a laser pickup drops both missile levels, and a
// missile pickup drops the lasers and the other missile's level. Kinds outside 0 to 2 change
// nothing.
void CTailGunner::CollectGun(int kind) {
    switch (kind) {
    case 0:
        m_BigGunLevel = 0;
        m_StingerLevel = 0;
        // Each laser pickup adds one laser up to kMaxLasers (7); a pickup at 7 adds none.
        if (m_LaserCount < kMaxLasers)
            ++m_LaserCount;
        m_GunKind = kGunLasers;
        break;
    case 1:
    case 2: {
        uint32_t& level = kind == 1 ? m_BigGunLevel : m_StingerLevel;
        m_LaserCount = 0;
        (kind == 1 ? m_StingerLevel : m_BigGunLevel) = 0;
        if (level == 0) {
            level = 1;
            m_CurrentInterval = m_SecondsBetweenShots;
            m_GunKind = kind == 1 ? kGunBigGun : kGunStinger;
        }
        if (level == 1) {
            level = 2;
            m_CurrentInterval *= 0.5f;
        }
        break;
    }
    default:
        break;
    }
}

// The pointer is compared with each entry and never dereferenced, so a ball that has gone away
// only fails the match. Null gives false.
bool CTailGunner::IsBallInList(CTailGunnerWorld& world, CBallAI* ball) const {
    if (ball == nullptr)
        return false;
    const int count = world.GetBallCount();
    for (int i = 0; i < count; ++i)
        if (world.GetBall(i) == ball)
            return true;
    return false;
}

void CTailGunner::Update() {
    CTailGunnerWorld* world = g_TailGunnerWorld;
    if (world == nullptr)
        return;
    if (!IsBallInList(*world, m_GunnerBall))
        m_GunnerBall = nullptr;
    const int count = world->GetBallCount();
    if (m_GunnerBall == nullptr) {
        if (count > 0)
            m_GunnerBall = world->GetBall(0);
    } else if (world->IsGunnerActionDown(1, false) && !world->IsGunnerActionDown(1, true)) {
        int current = 0;
        while (current < count && world->GetBall(current) != m_GunnerBall)
            ++current;
        // Entries whose behaviour is not a ball's are passed over; the gunner's ball itself ends the search.
        for (int step = 1; step <= count; ++step) {
            // Tries the following entries in a ring: with three balls and the gunner on entry 1 it
            // tries 2, then 0, then 1 itself, keeping the first that is a ball.
            if (CBallAI* next = world->GetBall((current + step) % count)) {
                m_GunnerBall = next;
                break;
            }
        }
    }
    CFPoint mouse = world->GetGunnerMousePosition();
    // Keeps the gunner's pointer within 11 to 626 across and at 10 or more down, writing the
    // clamped point back so the pointer itself stays inside.
    mouse.x = std::clamp(mouse.x, 11.0f, 626.0f);
    mouse.y = std::max(mouse.y, 10.0f);
    world->SetGunnerMousePosition(mouse);
}

void CTailGunner::OnBallUpdate(CBallAI* ball) {
    CTailGunnerWorld* world = g_TailGunnerWorld;
    // Only the gunner's ball steers aiming and firing, so the aim and cooldown advance once per
    // step of that ball.
    if (world == nullptr || ball == nullptr || ball != m_GunnerBall)
        return;
    CFPoint direction;
    direction.SetDifference(world->GetGunnerMousePosition(), world->GetBallPosition(ball));
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A pointer exactly on the ball (or a position that is not a number) gives no direction: the gun keeps the
    // aim it had rather than firing along a vector of NaNs.
    if (length > 0.0f && std::isfinite(length))
        m_Aim = CFPoint(direction.x / length, direction.y / length);
    // Fires on the press edge of action 0 only when the cooldown has run out and the ship is not
    // holding the ball.
    if (m_Cooldown == 0.0f && world->IsGunnerActionDown(0, false) && !world->IsGunnerActionDown(0, true) &&
        !world->IsBallHeldByShip(ball))
        Fire(ball, m_Aim);
    // Fire has just set the cooldown, so it loses one step in the same call: an interval of 1.0
    // leaves about 0.9833, and about 60 steps pass before the next shot. Clamping to exactly 0
    // lets the equality test above match.
    if (m_Cooldown > 0.0f) {
        m_Cooldown -= kStepSeconds;
        if (m_Cooldown <= 0.0f)
            m_Cooldown = 0.0f;
    }
}

void CTailGunner::Fire(CBallAI* ball, const CFPoint& aim) {
    CTailGunnerWorld* world = g_TailGunnerWorld;
    if (world == nullptr || ball == nullptr)
        return;
    const float speed = m_ShotSpeed / 60.0f;
    const float aimAngle = aim.GetAngle();
    CTailGunnerShot shot;
    shot.m_Position = world->GetBallPosition(ball);
    switch (m_GunKind) {
    case kGunBigGun:
        shot.m_Kind = CTailGunnerShot::kBigGunMissile;
        shot.m_Velocity = CFPoint(aim.x * speed, aim.y * speed);
        // The sprite's rotation is a quarter turn past the aim angle, wrapped into range.
        shot.m_Rotation = WrapAngle(aimAngle + kHalfPi);
        world->LaunchShot(shot);
        world->PlayAudio(m_BigGunShotSound);
        break;
    case kGunStinger:
        shot.m_Kind = CTailGunnerShot::kStingerMissile;
        shot.m_Velocity = CFPoint(aim.x * speed, aim.y * speed);
        shot.m_Heading = aimAngle;
        world->LaunchShot(shot);
        world->PlayAudio(m_StingerMissileShotSound);
        break;
    case kGunLasers: {
        // The fan holds 2n - 1 shots at k times the spread angle around the aim, for k from -(n -
        // 1) to n - 1: one laser fires straight along the aim, three lasers fire five shots at -2,
        // -1, 0, +1 and +2 spreads. Each shot plays the shot sound.
        const int n = static_cast<int>(m_LaserCount);
        shot.m_Kind = CTailGunnerShot::kLaser;
        shot.m_Sequence = m_LaserShotSequence;
        for (int k = -(n - 1); k <= n - 1; ++k) {
            const float angle = aimAngle + static_cast<float>(k) * m_SpreadAngle;
            shot.m_Velocity = CFPoint(std::cos(angle) * speed, std::sin(angle) * speed);
            shot.m_Rotation = WrapAngle(angle + kHalfPi);
            world->LaunchShot(shot);
            world->PlayAudio(m_ShotSound);
        }
        break;
    }
    }
    // Every kind restarts the cooldown from the interval in force, which CollectGun may have
    // halved.
    m_Cooldown = m_CurrentInterval;
}

void CTailGunner::DrawOverlay(CFrameInterface* frame) {
    CTailGunnerWorld* world = g_TailGunnerWorld;
    if (world == nullptr)
        return;
    // t is the share of the cooldown left, 0 when the interval is zero or negative; with an
    // interval of 1 and 0.25 left, the cursor is drawn three quarters through its sequence.
    const float t = m_CurrentInterval > 0.0f ? std::clamp(m_Cooldown / m_CurrentInterval, 0.0f, 1.0f) : 0.0f;
    const CFPoint mouse = world->GetGunnerMousePosition();
    world->DrawSequenceFrame(frame, m_Cursor, 1.0f - t, mouse.x, mouse.y);
    if (IsBallInList(*world, m_GunnerBall)) {
        // The aim's angle as a share of a full turn picks the overlay frame, and the ball's
        // position is rounded to whole pixels.
        const float u = std::clamp(m_Aim.GetAngle() / kTwoPi, 0.0f, 1.0f);
        const CFPoint position = world->GetBallPosition(m_GunnerBall);
        world->DrawSequenceFrame(frame, m_BallOverlaySequence, u, std::round(position.x), std::round(position.y));
    }
}
