// The stinger missile gun's upgrade, the missile's flight, target choice and hit, and the aiming counts.
#include "game/play/ShotStingerMissile.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JString.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBase.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ShotNuclearBeam.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"
#include "game/play/SpriteList.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void RegisterStingerMissile() {
    CClassInfo* info = CShotStingerMissile::SGetClassInfo();
    // The missile flies by its own thrust: its launch speed is all but none.
    if (auto* speed = dynamic_cast<CFloatProperty*>(info->FindProperty("Shot Speed")))
        speed->SetDefaultValue(1.0f);
    // Its picture turns with its heading: one frame per direction.
    if (auto* sequence = dynamic_cast<CListPropertyABC*>(info->FindProperty("Shot Sequence")))
        sequence->SetDefaultItemName("Power Ups/Stinger Missile");
    info->AddProperty(new CListProperty("Thrust Particles", PROPERTY_MEMBER(CShotStingerMissile, m_ThrustParticles),
                                        &GetParticleGeneratorInfoList()));
    info->AddProperty(new CFloatProperty("Acceleration", nullptr, PROPERTY_MEMBER(CShotStingerMissile, m_Acceleration),
                                         kPropertyNormal, 50.0f, nullptr, 0.0f, 0.0f, 0.1));
    info->AddProperty(new CFloatProperty("Friction", nullptr, PROPERTY_MEMBER(CShotStingerMissile, m_MissileFriction),
                                         kPropertyNormal, 0.92f, nullptr, 0.0f, 0.0f, 0.01));
    info->AddProperty(new CFloatProperty("Turn Speed", "Rad Per Second",
                                         PROPERTY_MEMBER(CShotStingerMissile, m_TurnSpeed), kPropertyNormal, 8.72665f,
                                         nullptr, 0.0f, 0.0f, 0.01));
}

int32_t* TargetedByCountOf(CSprite* brickSprite) {
    CBrickBase* brick = brickSprite != nullptr ? CastToBrickBase(brickSprite->m_AI) : nullptr;
    return brick != nullptr ? static_cast<int32_t*>(brick->GetOrCreateDynamicValue(GetTargetedByCountProperty()))
                            : nullptr;
}

// Poisonous spaceships are chosen as if they were required; the class may not be part of the program.
bool IsRequiredOrSpaceship(CBrickBase* brick) {
    if (brick->IsRequiredToFinishLevel())
        return true;
    CClassInfo* spaceship = GetClassInfoList()->FindClass("CBrickPoisonousSpaceship");
    return spaceship != nullptr && CJString(spaceship->GetName()).CompareNoCase("CBrickPoisonousSpaceship") == 0 &&
           brick->IsKindOf(spaceship);
}

float AngleDifference(float a, float b) {
    float diff = a - b;
    while (diff > kPi)
        diff -= kTwoPi;
    while (diff <= -kPi)
        diff += kTwoPi;
    return diff;
}

// A grid over the brick list for the target search of one missile, taken once per search: bricks do not move while
// the missiles search, so it holds for every candidate the search tries. Each brick is entered in the cells of the
// places from which the missile's centre could touch it during this step (its box swept over its own move, grown by
// the missile's box and room for the rounding of the polygon test); the bricks that a way may meet are then those of
// the cells the way passes. Bricks without a polygon or with places too far out for float arithmetic are always
// tried. It also knows which bricks have another sprite at their own place.
class CMissileWayGrid {
public:
    static constexpr float kMargin = 4.0f;
    static constexpr float kCell = 32.0f;
    static constexpr int kMaxCells = 64;

    void Take(CSpriteList& bricks, const CPolygon2D* missilePolygon) {
        const size_t count = bricks.GetCount();
        m_Usable = missilePolygon != nullptr && count < UINT32_MAX;
        m_Always.clear();
        m_Reach.assign(count, CRect());
        m_Placed.assign(count, false);
        m_Seen.assign(count, 0);
        m_Stamp = 0;
        if (!m_Usable)
            return;
        const CRect missile = Box(missilePolygon->GetBounds(), CFPoint());
        m_Left = m_Top = 1e30f;
        float right = -1e30f;
        float bottom = -1e30f;
        for (size_t i = 0; i < count; ++i) {
            CSprite* sprite = bricks.GetAt(i);
            const CPolygon2D* polygon = sprite != nullptr ? sprite->GetCollisionPolygon() : nullptr;
            if (sprite == nullptr)
                continue;
            const CFPoint previous = sprite->GetPreviousPosition();
            if (polygon == nullptr || !IsNear(previous) || !IsNear(sprite->m_Position)) {
                m_Always.push_back(static_cast<uint32_t>(i));
                continue;
            }
            const CRect from = Box(polygon->GetBounds(), previous);
            const CRect to = Box(polygon->GetBounds(), sprite->m_Position);
            CRect& reach = m_Reach[i];
            reach.m_Left = std::fmin(from.m_Left, to.m_Left) - missile.m_Right - kMargin;
            reach.m_Right = std::fmax(from.m_Right, to.m_Right) - missile.m_Left + kMargin;
            reach.m_Top = std::fmin(from.m_Top, to.m_Top) - missile.m_Bottom - kMargin;
            reach.m_Bottom = std::fmax(from.m_Bottom, to.m_Bottom) - missile.m_Top + kMargin;
            m_Placed[i] = true;
            m_Left = std::fmin(m_Left, reach.m_Left);
            m_Top = std::fmin(m_Top, reach.m_Top);
            right = std::fmax(right, reach.m_Right);
            bottom = std::fmax(bottom, reach.m_Bottom);
        }
        m_CellSize = kCell;
        m_Columns = m_Rows = 1;
        if (right >= m_Left && bottom >= m_Top) {
            m_CellSize = std::fmax(kCell, std::fmax(right - m_Left, bottom - m_Top) / static_cast<float>(kMaxCells));
            m_Columns = std::min(kMaxCells, CellOf(right - m_Left) + 1);
            m_Rows = std::min(kMaxCells, CellOf(bottom - m_Top) + 1);
        }
        m_Cells.assign(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows), {});
        for (size_t i = 0; i < count; ++i) {
            if (!m_Placed[i])
                continue;
            const CRect& reach = m_Reach[i];
            const int left = CellOf(reach.m_Left - m_Left, m_Columns);
            const int right = CellOf(reach.m_Right - m_Left, m_Columns);
            const int top = CellOf(reach.m_Top - m_Top, m_Rows);
            const int bottom = CellOf(reach.m_Bottom - m_Top, m_Rows);
            for (int row = top; row <= bottom; ++row)
                for (int column = left; column <= right; ++column)
                    m_Cells[static_cast<size_t>(row) * static_cast<size_t>(m_Columns) + static_cast<size_t>(column)]
                        .push_back(static_cast<uint32_t>(i));
        }
        FindTwins(bricks);
    }

    bool IsUsable() const { return m_Usable; }
    bool HasTwin(size_t index) const { return index < m_Twin.size() && m_Twin[index]; }

    // Hands the visitor, batch by batch, the indexes of the bricks that the missile's centre going from start to end
    // may meet, those nearest the start first: the bricks that are always tried, then the cells the way passes, row by
    // row from the start's row on. Stops when the visitor answers true, and answers what the visitor answered last.
    template <class Visit>
    bool VisitNear(const CFPoint& start, const CFPoint& end, std::vector<uint32_t>& batch, Visit visit) {
        if (++m_Stamp == 0) {
            std::fill(m_Seen.begin(), m_Seen.end(), 0);
            m_Stamp = 1;
        }
        batch.assign(m_Always.begin(), m_Always.end());
        if (!IsNear(start) || !IsNear(end)) {
            for (size_t i = 0; i < m_Placed.size(); ++i)
                if (m_Placed[i])
                    batch.push_back(static_cast<uint32_t>(i));
            return visit(batch);
        }
        if (!batch.empty() && visit(batch))
            return true;
        // Row by row of cells, the part of the way inside the row, a pixel wider on each side.
        const float top = std::fmin(start.y, end.y);
        const float bottom = std::fmax(start.y, end.y);
        const int firstRow = CellOf(top - 1.0f - m_Top, m_Rows);
        const int lastRow = CellOf(bottom + 1.0f - m_Top, m_Rows);
        const bool down = start.y <= end.y;
        for (int step = 0; step <= lastRow - firstRow; ++step) {
            const int row = down ? firstRow + step : lastRow - step;
            const float rowTop = std::fmax(top, m_Top + static_cast<float>(row) * m_CellSize);
            const float rowBottom = std::fmin(bottom, m_Top + static_cast<float>(row + 1) * m_CellSize);
            float x0 = start.x;
            float x1 = end.x;
            if (end.y != start.y) {
                const float dxdy = (end.x - start.x) / (end.y - start.y);
                x0 = start.x + (rowTop - start.y) * dxdy;
                x1 = start.x + (rowBottom - start.y) * dxdy;
                if (x0 > x1)
                    std::swap(x0, x1);
                x0 = std::fmax(x0, std::fmin(start.x, end.x));
                x1 = std::fmin(x1, std::fmax(start.x, end.x));
            } else if (x0 > x1) {
                std::swap(x0, x1);
            }
            const int firstColumn = CellOf(x0 - 1.0f - m_Left, m_Columns);
            const int lastColumn = CellOf(x1 + 1.0f - m_Left, m_Columns);
            batch.clear();
            for (int column = firstColumn; column <= lastColumn; ++column)
                for (uint32_t index :
                     m_Cells[static_cast<size_t>(row) * static_cast<size_t>(m_Columns) + static_cast<size_t>(column)])
                    if (m_Seen[index] != m_Stamp) {
                        m_Seen[index] = m_Stamp;
                        if (SegmentMeetsRect(start, end, m_Reach[index]))
                            batch.push_back(index);
                    }
            if (!batch.empty() && visit(batch))
                return true;
        }
        return false;
    }

private:
    struct CRect {
        float m_Left = 0.0f;
        float m_Top = 0.0f;
        float m_Right = 0.0f;
        float m_Bottom = 0.0f;
    };

    static bool IsNear(const CFPoint& point) { return std::fabs(point.x) < 1e6f && std::fabs(point.y) < 1e6f; }

    // Whether the segment from a to b passes through the rectangle (its edges included).
    static bool SegmentMeetsRect(const CFPoint& a, const CFPoint& b, const CRect& rect) {
        float enter = 0.0f;
        float leave = 1.0f;
        const float from[2] = {a.x, a.y};
        const float delta[2] = {b.x - a.x, b.y - a.y};
        const float low[2] = {rect.m_Left, rect.m_Top};
        const float high[2] = {rect.m_Right, rect.m_Bottom};
        for (int axis = 0; axis < 2; ++axis) {
            if (delta[axis] == 0.0f) {
                if (from[axis] < low[axis] || from[axis] > high[axis])
                    return false;
                continue;
            }
            float t0 = (low[axis] - from[axis]) / delta[axis];
            float t1 = (high[axis] - from[axis]) / delta[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::fmax(enter, t0);
            leave = std::fmin(leave, t1);
            if (enter > leave)
                return false;
        }
        return true;
    }

    static CRect Box(const CIntRect& bounds, const CFPoint& at) {
        return CRect{at.x + static_cast<float>(bounds.left), at.y + static_cast<float>(bounds.top),
                     at.x + static_cast<float>(bounds.right), at.y + static_cast<float>(bounds.bottom)};
    }

    // The cell of an offset from the grid's corner, kept among the `count` cells of its axis: the cells at the edges
    // stand for everything beyond them.
    int CellOf(float offset, int count = kMaxCells) const {
        const float cell = std::floor(offset / m_CellSize);
        if (!(cell > 0.0f))
            return 0;
        return cell >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(cell);
    }

    // A brick has a twin when another sprite of the list stands within the square root of 3 pixels of it; sprites
    // sorted by x need only be compared with those less than 2 pixels further along.
    void FindTwins(CSpriteList& bricks) {
        const size_t count = bricks.GetCount();
        m_Twin.assign(count, false);
        m_ByX.clear();
        bool farOut = false;
        for (size_t i = 0; i < count; ++i) {
            CSprite* sprite = bricks.GetAt(i);
            if (sprite == nullptr)
                continue;
            farOut = farOut || !IsNear(sprite->m_Position);
            m_ByX.push_back(static_cast<uint32_t>(i));
        }
        auto x = [&](uint32_t i) { return bricks.GetAt(i)->m_Position.x; };
        auto twins = [&](uint32_t a, uint32_t b) {
            const float dx = bricks.GetAt(b)->m_Position.x - bricks.GetAt(a)->m_Position.x;
            const float dy = bricks.GetAt(b)->m_Position.y - bricks.GetAt(a)->m_Position.y;
            return dx * dx + dy * dy < 3.0f;
        };
        if (farOut) {
            for (size_t a = 0; a < m_ByX.size(); ++a)
                for (size_t b = a + 1; b < m_ByX.size(); ++b)
                    if (twins(m_ByX[a], m_ByX[b]))
                        m_Twin[m_ByX[a]] = m_Twin[m_ByX[b]] = true;
            return;
        }
        std::sort(m_ByX.begin(), m_ByX.end(), [&](uint32_t a, uint32_t b) { return x(a) < x(b); });
        for (size_t a = 0; a < m_ByX.size(); ++a)
            for (size_t b = a + 1; b < m_ByX.size() && x(m_ByX[b]) - x(m_ByX[a]) < 2.0f; ++b)
                if (twins(m_ByX[a], m_ByX[b]))
                    m_Twin[m_ByX[a]] = m_Twin[m_ByX[b]] = true;
    }

    bool m_Usable = false;
    float m_Left = 0.0f;
    float m_Top = 0.0f;
    float m_CellSize = kCell;
    int m_Columns = 1;
    int m_Rows = 1;
    std::vector<CRect> m_Reach;
    std::vector<bool> m_Placed;
    std::vector<std::vector<uint32_t>> m_Cells;
    std::vector<uint32_t> m_Always;
    std::vector<uint32_t> m_Seen;
    uint32_t m_Stamp = 0;
    std::vector<bool> m_Twin;
    std::vector<uint32_t> m_ByX;
};

// The way is clear when the sweep meets nothing, or when what it meets first is another brick at the candidate's
// own place that could be chosen as well. Without such a brick the first contact alone decides, and the sweep may
// stop there. With the grid of a target search (and the candidate's index in the brick list), the sweep tries only
// the bricks that stand near the way.
bool WayIsBlocked(CSprite* missile, CSprite* brick, CMissileWayGrid* grid, size_t brickIndex) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return false;
    CSpriteList& bricks = playfield->GetBricks();
    if (grid != nullptr && (!grid->IsUsable() || brickIndex >= bricks.GetCount() || bricks.GetAt(brickIndex) != brick))
        grid = nullptr;
    bool twinAtPlace = false;
    if (grid != nullptr) {
        twinAtPlace = grid->HasTwin(brickIndex);
    } else {
        for (size_t i = 0; i < bricks.GetCount() && !twinAtPlace; ++i) {
            CSprite* other = bricks.GetAt(i);
            if (other == nullptr || other == brick)
                continue;
            const float dx = other->m_Position.x - brick->m_Position.x;
            const float dy = other->m_Position.y - brick->m_Position.y;
            twinAtPlace = dx * dx + dy * dy < 3.0f;
        }
    }
    const uint32_t flags = brick->m_Flags;
    brick->m_Flags &= ~kSpriteCollidable;
    CMovementSegment movement;
    movement.SetFromPoints(missile->m_Position, brick->m_Position);
    CSpritePointer hit;
    bool met = false;
    if (grid == nullptr) {
        met = twinAtPlace ? bricks.SweepAgainst(nullptr, missile->m_Position, movement, nullptr, &hit, missile)
                          : bricks.SweepAgainst(nullptr, missile->m_Position, movement, nullptr, nullptr, missile);
    } else if (twinAtPlace) {
        // The first contact of the whole way decides: every brick near it, in the list's order.
        static std::vector<uint32_t> s_Batch;
        static std::vector<uint32_t> s_Near;
        s_Near.clear();
        grid->VisitNear(missile->m_Position, brick->m_Position, s_Batch, [](const std::vector<uint32_t>& batch) {
            s_Near.insert(s_Near.end(), batch.begin(), batch.end());
            return false;
        });
        std::sort(s_Near.begin(), s_Near.end());
        met = bricks.SweepAgainst(nullptr, missile->m_Position, movement, nullptr, &hit, missile, &s_Near);
    } else {
        // Any contact blocks the way, wherever it comes: the bricks nearest the missile are tried first.
        static std::vector<uint32_t> s_Batch;
        met = grid->VisitNear(missile->m_Position, brick->m_Position, s_Batch, [&](const std::vector<uint32_t>& batch) {
            return bricks.SweepAgainst(nullptr, missile->m_Position, movement, nullptr, nullptr, missile, &batch);
        });
    }
    brick->m_Flags = flags;
    if (!met)
        return false;
    CSprite* first = hit.Get();
    if (first == nullptr)
        return true;
    const float dx = first->m_Position.x - brick->m_Position.x;
    const float dy = first->m_Position.y - brick->m_Position.y;
    CBrickBase* other = CastToBrickBase(first->m_AI);
    const bool sameSpot = dx * dx + dy * dy < 3.0f && other != nullptr &&
                          other->CanBeDamagedFrom(missile->m_Position) && IsRequiredOrSpaceship(other) &&
                          first->IsVisible();
    return !sameSpot;
}

// Registered with every brick class from the start.
const bool g_TargetedByCountRegistered = (GetTargetedByCountProperty(), true);

} // namespace

IMPLEMENT_CLASS_INFO(CAccessoryStingerMissileGun, CAccessoryGunBasicDual::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CShotStingerMissile, CShotBasic::SGetClassInfo(), 0.0f, false, RegisterStingerMissile);

CProperty* GetTargetedByCountProperty() {
    static CIntProperty* s_Property = [] {
        auto* property =
            new CIntProperty("Targeted By Count", 0, sizeof(int32_t), 0, kPropertyNormal, 0, nullptr, 0, 0);
        property->SetSkipWhenDefault(true);
        CDynamicPropertyRegistrar(CBrickBase::SGetClassInfo(), property, 0);
        return property;
    }();
    return s_Property;
}

int32_t GetTargetedByCount(CSprite* brickSprite) {
    CBrickBase* brick = brickSprite != nullptr ? CastToBrickBase(brickSprite->m_AI) : nullptr;
    const void* value = brick != nullptr ? brick->FindDynamicValue(GetTargetedByCountProperty()) : nullptr;
    return value != nullptr ? *static_cast<const int32_t*>(value) : 0;
}

float SteerHeading(float heading, float desired, float maxTurn) {
    float diff = AngleDifference(desired, heading);
    if (diff > maxTurn)
        diff = maxTurn;
    else if (diff < -maxTurn)
        diff = -maxTurn;
    float result = std::fmod(heading + diff, kTwoPi);
    if (result < 0.0f)
        result += kTwoPi;
    return result >= kTwoPi ? 0.0f : result;
}

// ---- the gun ----

void CAccessoryStingerMissileGun::AddAnother() {
    if (m_FireMode != kFireBoth)
        m_FireMode = kFireBoth;
    else
        ++m_ExtraGuns;
}

// ---- the target pointer ----

CStingerMissleTargetPointer::~CStingerMissleTargetPointer() {
    SetTarget(nullptr);
}

void CStingerMissleTargetPointer::SetTarget(CSprite* brickSprite) {
    if (m_Target != nullptr) {
        if (int32_t* count = TargetedByCountOf(m_Target))
            --*count;
        if (CBasePointerToBeNulledArray* pointers = FindPointerToBeNulledArray(m_Target))
            pointers->Remove(this);
    }
    m_Target = brickSprite;
    if (m_Target != nullptr) {
        if (int32_t* count = TargetedByCountOf(m_Target))
            ++*count;
        GetOrCreatePointerToBeNulledArray(m_Target)->Add(this);
    }
}

// ---- the missile ----

CShotStingerMissile::CShotStingerMissile() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShotStingerMissile::~CShotStingerMissile() {
    DestroyPropertyMembers(SGetClassInfo());
}

const CPolygon2D* CShotStingerMissile::GetCollisionPolygon(CSprite*) {
    return GetShotSquarePolygon();
}

void CShotStingerMissile::AttachToSprite(CSprite* sprite) {
    sprite->m_FrameIndex = 0;
    sprite->m_FramePosition = 0.0f;
    m_RetargetCountdown = 0;
    m_Heading = kStartHeading;
    // The straight shot's launch sets the friction 1 first; the missile's own follows once the sprite is set up.
    CShotBasic::AttachToSprite(sprite);
    sprite->m_Friction = m_MissileFriction;
}

void CShotStingerMissile::Update(CSprite* sprite, int) {
    if (m_LifeLeft > 0)
        --m_LifeLeft;
    if (m_LifeLeft <= 0) {
        sprite->Kill();
        return;
    }
    if (m_Target.Get() != nullptr && !m_Target.Get()->IsVisible())
        m_Target.SetTarget(nullptr);
    CSprite* target = m_Target.Get();
    if (target == nullptr) {
        if (sprite->m_Position.y < 0.0f) {
            sprite->Kill();
            return;
        }
        if (m_RetargetCountdown > 0) {
            --m_RetargetCountdown;
        } else {
            m_Target.SetTarget(FindTarget());
            m_RetargetCountdown = kRetargetFrames;
        }
        target = m_Target.Get();
    }
    if (target != nullptr) {
        CFPoint toTarget;
        toTarget.SetDifference(target->m_Position, sprite->m_Position);
        m_Heading = SteerHeading(m_Heading, toTarget.GetAngle(), m_TurnSpeed / 60.0f);
    }
    CPlayfield* playfield = GetPlayfield();
    if (m_ThrustParticles > 0 && playfield != nullptr)
        playfield->EmitSparksAt(sprite->m_Position, 2.0f, 2.0f, m_Heading + kPi,
                                GetParticleGeneratorInfoList().GetAt(m_ThrustParticles), &playfield->GetLayerList(2));
    const float thrust = target != nullptr ? m_Acceleration / 60.0f : m_Acceleration * 0.6f / 60.0f;
    sprite->SetAccelerationFromAngle(m_Heading, thrust);
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
        if (layered->GetLayerCount() > 0)
            layered->GetLayer(0)->SetAnimationPosition(m_Heading / kTwoPi);
}

// The brick with the smallest turn among those with a clear way, the earlier brick on a tie. The candidates are
// tried in the order of their turns, so that the sweeps stop at the first clear one.
CSprite* CShotStingerMissile::FindTarget() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || m_Sprite == nullptr)
        return nullptr;
    struct CCandidate {
        float m_Turn;
        size_t m_Index;
        CSprite* m_Sprite;
    };
    static std::vector<CCandidate> s_Candidates;
    s_Candidates.clear();
    const CIntRect& area = playfield->m_ViewBounds;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? CastToBrickBase(sprite->m_AI) : nullptr;
        if (brick == nullptr || !sprite->IsVisible() || sprite->IsDead())
            continue;
        const CIntRect bounds = brick->GetSpriteBounds();
        if (bounds.right <= area.left || bounds.left >= area.right || bounds.bottom <= area.top ||
            bounds.top >= area.bottom)
            continue;
        if (!IsRequiredOrSpaceship(brick) || !brick->CanBeDamagedFrom(m_Sprite->m_Position))
            continue;
        if (sprite != m_Target.Get() && GetTargetedByCount(sprite) > 0)
            continue;
        CFPoint toBrick;
        toBrick.SetDifference(sprite->m_Position, m_Sprite->m_Position);
        const float turn = std::fabs(AngleDifference(toBrick.GetAngle(), m_Heading));
        if (turn < 9999999.0f)
            s_Candidates.push_back({turn, i, sprite});
    }
    std::sort(s_Candidates.begin(), s_Candidates.end(), [](const CCandidate& a, const CCandidate& b) {
        return a.m_Turn < b.m_Turn || (a.m_Turn == b.m_Turn && a.m_Index < b.m_Index);
    });
    if (s_Candidates.empty())
        return nullptr;
    static CMissileWayGrid s_Grid;
    s_Grid.Take(bricks, m_Sprite->GetCollisionPolygon());
    for (const CCandidate& candidate : s_Candidates)
        if (!WayIsBlocked(m_Sprite, candidate.m_Sprite, &s_Grid, candidate.m_Index))
            return candidate.m_Sprite;
    return nullptr;
}

bool CShotStingerMissile::IsBlocked(CSprite* missile, CSprite* brick) {
    return WayIsBlocked(missile, brick, nullptr, 0);
}

void CShotStingerMissile::HitBrick(CBrickBase* brick) {
    if (brick == nullptr || brick == m_ShooterBrick || brick->LetsHitterPass(this) || m_Sprite == nullptr)
        return;
    CSprite* sprite = m_Sprite;
    CFPoint normal;
    if (CSprite* brickSprite = brick->GetSprite()) {
        normal.SetDifference(sprite->m_Position, brickSprite->m_Position);
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        normal = length > 0.0f ? CFPoint(normal.x / length, normal.y / length) : CFPoint(0.0f, 1.0f);
    }
    brick->OnHit(this, normal);
    sprite->Kill();
}
