// How a brick takes hits, is destroyed (at once, after a delay, in an area blast) and moves: the play-area rule
// and the pushing of solid bricks by other bricks.
#include "game/bricks/BrickBase.h"

#include "engine/object/MathTables.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"
#include "game/play/ship/PlayerAI.h"

#include <cmath>

namespace {

// Outside a scoring round no score is added and no tutorial is shown; the same holds when there is
// no playfield.
bool IsScoringRound() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && !playfield->IsSpecialRoundOrNoScoreboard();
}

// An index of 0 or below means the style has no tutorial.
void ShowTutorial(int32_t index) {
    if (index > 0)
        GetProgressLink().DisplayTutorial(index, false);
}

int Sign(float value) {
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// When the impulse runs the same way as the velocity, the larger of the two is taken rather than
// their sum, so repeated pushes do not pile up speed. Examples: velocity 3 with impulse 2 stays 3;
// with impulse 5 it becomes 5; with impulse -2 it becomes 1. A zero impulse leaves the velocity
// unchanged.
float AddImpulse(float velocity, float impulse) {
    const int sign = Sign(impulse);
    if (sign == Sign(velocity))
        return static_cast<float>(sign) * std::max(std::fabs(velocity), std::fabs(impulse));
    return velocity + impulse;
}

} // namespace

void CountDestroyedBrick() {
    GetProgressLink().OnBrickDestroyed();
}

// The base brick is destroyed by every hit; subclasses override this to count hits, to refuse them
// or, as the factory does, to produce.
int32_t CBrickBase::TakeHit(CHitterOfBricks*, const CFPoint&) {
    return kHitDestroy;
}

// The hitter's owner is stored first, so plug-ins and scoring see the right player. A plug-in that
// handles the hit makes OnHit return false and skips TakeHit entirely.
bool CBrickBase::OnHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) {
    if (hitter != nullptr)
        m_PlayerIndex = hitter->GetOwner();
    CBrickHitByBallOrShotMessage message(hitter);
    m_PlugIns.ReceiveMessage(&message);
    if (message.m_HitHandled)
        return false;
    const int32_t result = TakeHit(hitter, contactNormal);
    // The hit tutorial is shown after every hit in a scoring round, whatever TakeHit decided,
    // including no effect.
    if (IsScoringRound()) {
        if (CBrickStyleSheet* style = GetStyleSheet())
            ShowTutorial(style->m_HitTutorial);
    }
    // For kHitDestroy, OnHit returns true whether or not Destroy went through. Otherwise it
    // returns true only for kHitCounted.
    if (result == kHitDestroy) {
        CBrickHitterRecord record;
        record.m_pHitter = hitter;
        record.m_pHitterSprite = hitter != nullptr ? hitter->GetSprite() : nullptr;
        Destroy(record);
        return true;
    }
    return result == kHitCounted;
}

bool CBrickBase::Destroy(const CBrickHitterRecord& record) {
    // A brick without a sprite or already dead reports success without repeating anything, so a
    // second destruction scores nothing more.
    if (m_pSprite == nullptr || m_pSprite->IsDead())
        return true;
    // An owner of -1 keeps the player index set earlier, for example by ShutDownFactories or
    // PushNeighbour.
    const int owner = CPlayfield::GetOwnerPlayerIndex(record.m_pHitter);
    if (owner != -1)
        m_PlayerIndex = owner;
    CMessage destroyed(GetBrickDestroyedMessageId());
    m_PlugIns.ReceiveMessage(&destroyed);
    // Plug-ins hear of the destruction before OnDestroyed can refuse it. A refusal keeps the brick
    // alive and unscored and makes Destroy return false.
    if (OnDestroyed(record) == kDestroyRefuse)
        return false;
    if (IsScoringRound()) {
        CPlayfield* playfield = GetPlayfield();
        CBrickStyleSheet* style = GetStyleSheet();
        if (style != nullptr)
            playfield->AddScore(m_PlayerIndex, style->m_Score);
        // The brick is counted toward progress even when it has no style and so no score.
        CountDestroyedBrick();
        if (style != nullptr)
            ShowTutorial(style->m_DestroyedTutorial);
    }
    // A plug-in may have taken the sprite away while it heard of the destruction.
    if (m_pSprite != nullptr)
        m_pSprite->Kill();
    return true;
}

// An immune brick ignores the delay completely, so no countdown starts.
void CBrickBase::DestroyAfterDelay(float seconds) {
    if (IsImmuneTo(nullptr))
        return;
    // The delay is counted in frames at 60 per second. 0.1 seconds gives 6 frames. A delay that is
    // not a number fails the first test and gets the longest countdown.
    const float frames = seconds * 60.0f;
    uint32_t count;
    // Counts of a whole second or more below zero read as huge unsigned counts, like very long delays.
    if (!(frames < static_cast<float>(kMaxDelayFrames + 1)) || frames <= -1.0f)
        count = kMaxDelayFrames;
    else
        count = static_cast<uint32_t>(static_cast<int32_t>(frames));
    // Fractions of a frame truncate to 0. Raising them to 1 means 0.01 seconds (0.6 frames) still
    // destroys the brick one frame later.
    if (count == 0)
        count = 1;
    if (count > kMaxDelayFrames)
        count = kMaxDelayFrames;
    m_DelayCountdown = count;
}

// The brick is its own hitter, so the owner of the destroy record comes from the brick itself.
void CBrickBase::OnDelayExpired() {
    CBrickHitterRecord record;
    record.m_pHitter = this;
    Destroy(record);
}

int32_t CBrickBase::OnDestroyed(const CBrickHitterRecord&) {
    return kDestroyGoOn;
}

// Indestructible bricks ignore ships. Only a ship flown by a player AI claims the brick, and the
// 0.01-second delay destroys it one frame later.
void CBrickBase::OnTouchedByShip(CSprite* shipSprite) {
    if (!IsDestructible())
        return;
    if (shipSprite != nullptr && shipSprite->m_AI != nullptr && shipSprite->m_AI->IsKindOf(CPlayerAI::SGetClassInfo()))
        m_PlayerIndex = static_cast<CPlayerAI*>(shipSprite->m_AI)->GetPlayerIndex();
    DestroyAfterDelay(0.01f);
}

// By default a brick pushed off the area is destroyed only in a propagating move. Returning true
// in any case makes MoveBy cancel the rest of the move.
bool CBrickBase::OnPushedOffPlayArea(bool propagate) {
    if (propagate) {
        CBrickHitterRecord record;
        record.m_pHitter = this;
        Destroy(record);
    }
    return true;
}

// The base brick does not react to being pushed; subclasses override this.
void CBrickBase::PushedBy(CBrickBase*, const CFPoint&, bool) {}

// A propagating push moves the neighbour at once, which may chain on to further bricks. Otherwise
// 60% of the push becomes velocity, combined through AddVelocity.
void CBrickBase::PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) {
    neighbour->m_PlayerIndex = m_PlayerIndex;
    if (propagate)
        neighbour->MoveBy(push, propagate, true, nullptr, false);
    else
        neighbour->AddVelocity(CFPoint(push.x * 0.6f, push.y * 0.6f));
}

void CBrickBase::AddVelocity(const CFPoint& impulse) {
    m_Velocity.x = AddImpulse(m_Velocity.x, impulse.x);
    m_Velocity.y = AddImpulse(m_Velocity.y, impulse.y);
}

void CBrickBase::SlideWithFriction(CFPoint& velocity, float factor) {
    velocity.x *= factor;
    velocity.y *= factor;
    // Sliding stops once the speed falls to 0.01 or less (0.01 squared is 0.0001). For example,
    // 0.011 times a factor of 0.9 gives 0.0099, which stops.
    if (velocity.x * velocity.x + velocity.y * velocity.y <= 0.0001f) {
        velocity = CFPoint();
        return;
    }
    // The brick's own velocity may change while it moves (it pushes others, who push back): move by a copy.
    const CFPoint step = velocity;
    MoveBy(step, false, true, nullptr, false);
}

// Without a sprite the delta stays zero. MoveBy then finds no sprite and reports that nothing
// moved.
void CBrickBase::MoveTo(const CFPoint& point, bool propagate, bool checkArea, bool* moved, bool stopAtBricks) {
    CFPoint delta;
    if (m_pSprite != nullptr)
        delta = CFPoint(point.x - m_pSprite->m_Position.x, point.y - m_pSprite->m_Position.y);
    MoveBy(delta, propagate, checkArea, moved, stopAtBricks);
}

// *moved is set to true first, so a re-entrant call blocked by m_Moving reports success. m_Moving
// stops pushes that chain back to this brick from moving it a second time.
void CBrickBase::MoveBy(const CFPoint& delta, bool propagate, bool checkArea, bool* moved, bool stopAtBricks) {
    if (moved != nullptr)
        *moved = true;
    if (m_Moving)
        return;
    // A dead brick stays where it died.
    if (m_pSprite == nullptr || m_pSprite->IsDead()) {
        if (moved != nullptr)
            *moved = false;
        return;
    }
    m_Moving = true;
    CSprite* sprite = m_pSprite;
    const CFPoint old = sprite->m_Position;
    const CFPoint moveDelta = delta;
    // The sprite is moved before any check, so the area and collision tests see the new position.
    // An unchecked move ends right there.
    sprite->SetPosition(old.x + moveDelta.x, old.y + moveDelta.y);
    if (!checkArea && !stopAtBricks) {
        m_Moving = false;
        return;
    }
    CFPoint remaining = moveDelta;
    const CIntRect bounds = GetSpriteBounds();
    // The bounds are taken after the move. Being pushed off the area cancels the remaining
    // movement before any neighbours are pushed.
    if (bounds.right > kAreaRight || bounds.left < kAreaLeft || bounds.top < kAreaTop || bounds.bottom > kAreaBottom) {
        if (OnPushedOffPlayArea(propagate))
            remaining = CFPoint();
        if (IsDead()) {
            m_Moving = false;
            if (moved != nullptr)
                *moved = false;
            return;
        }
    }
    CPlayfield* playfield = GetPlayfield();
    if (IsSolid() && playfield != nullptr) {
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* other = bricks.GetAt(i);
            CBrickBase* neighbour = GetBrickOfSprite(other);
            if (neighbour == nullptr || neighbour == this || neighbour->IsDead() || !neighbour->IsSolid())
                continue;
            // Neighbours behind the direction of the move, judged from the brick's old position,
            // are skipped. Only bricks ahead of it can be struck.
            const CFPoint rel(other->m_Position.x - old.x, other->m_Position.y - old.y);
            if (moveDelta.x * rel.x + moveDelta.y * rel.y < 0.0f)
                continue;
            const CPolygon2D* mine = sprite->GetCollisionPolygon();
            const CPolygon2D* theirs = other->GetCollisionPolygon();
            // Overlap is tested at the brick's new position against each neighbour's current
            // position.
            if (mine == nullptr || theirs == nullptr || !mine->Intersect(sprite->m_Position, theirs, other->m_Position))
                continue;
            neighbour->m_PlayerIndex = m_PlayerIndex;
            // A stopping move pushes nothing. The neighbour still hears of the contact with a zero
            // push, and the brick will go back to where it started.
            if (stopAtBricks) {
                remaining = CFPoint();
                neighbour->PushedBy(this, CFPoint(), propagate);
            } else {
                neighbour->PushedBy(this, moveDelta, propagate);
            }
            // Each callback can destroy this brick. A dead brick leaves its sprite where it is and
            // reports that it did not move.
            if (IsDead()) {
                m_Moving = false;
                if (moved != nullptr)
                    *moved = false;
                return;
            }
            if (neighbour->IsDead())
                continue;
            // remaining is zero once the move was stopped or cancelled by the area rule, so the
            // neighbour is then pushed by nothing.
            PushNeighbour(neighbour, remaining, propagate);
            if (IsDead()) {
                m_Moving = false;
                if (moved != nullptr)
                    *moved = false;
                return;
            }
        }
    }
    // A cut-short move puts the brick at old plus remaining, which is back at its start when
    // remaining was zeroed.
    if (remaining.x != moveDelta.x || remaining.y != moveDelta.y) {
        sprite->SetPosition(old.x + remaining.x, old.y + remaining.y);
        if (moved != nullptr)
            *moved = false;
    }
    m_Moving = false;
}

// ---------------------------------------------------------------------------------------------------------------

void DestroyBricksInEllipse(CSprite* centre, float radiusX, float radiusY, float delaySeconds, bool quiet, float angle,
                            CObject* hitter) {
    // Nothing is destroyed without a playfield or a centre sprite.
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || centre == nullptr)
        return;
    float sine = 0.0f;
    float cosine = 1.0f;
    FastSinCos(angle, sine, cosine);
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = GetBrickOfSprite(sprite);
        if (brick == nullptr || sprite->IsDead())
            continue;
        const float dx = centre->m_Position.x - sprite->m_Position.x;
        const float dy = centre->m_Position.y - sprite->m_Position.y;
        // The offset is rotated into the ellipse's frame. Scaling v by radiusX / radiusY turns the
        // ellipse into a circle of radius radiusX. Example: radii 40 and 20 with an offset of (0,
        // 15) at angle 0 give v = 30, which is inside (900 <= 1600); an offset of (0, 25) gives v
        // = 50, which is outside.
        const float u = dx * cosine + dy * sine;
        float v = -dx * sine + dy * cosine;
        // Scaled only when off the axis: with both radii 0 the brick at the centre itself (0/0) is still in range.
        if (v != 0.0f)
            v = v * radiusX / radiusY;
        // A radiusY of 0 with v off the axis makes v infinite or not a number, and the negated
        // test then leaves that brick out.
        if (!(u * u + v * v <= radiusX * radiusX))
            continue;
        // A nonzero delay schedules the brick for the hitter's owner. A zero delay destroys it at
        // once, honouring the quiet flag.
        if (delaySeconds != 0.0f) {
            brick->m_PlayerIndex = CPlayfield::GetOwnerPlayerIndex(hitter);
            brick->DestroyAfterDelay(delaySeconds);
        } else {
            CBrickHitterRecord record;
            record.m_pHitter = hitter;
            record.m_pHitterSprite = centre;
            record.m_Quiet = quiet;
            brick->Destroy(record);
        }
    }
}

// The hitter of each record is the sprite's AI, or null without a sprite.
void DestroyBricksInRect(CSprite* sprite, const CIntRect& rect) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* other = bricks.GetAt(i);
        CBrickBase* brick = GetBrickOfSprite(other);
        if (brick == nullptr || other->IsDead())
            continue;
        // Positions are truncated toward zero and the rectangle is half-open. With left 0 and
        // right 10, x = 9.9 is inside and x = 10 is not, while x = -0.5 truncates to 0 and counts
        // as inside.
        const int x = static_cast<int>(other->m_Position.x);
        const int y = static_cast<int>(other->m_Position.y);
        if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
            continue;
        CBrickHitterRecord record;
        record.m_pHitter = sprite != nullptr ? sprite->m_AI : nullptr;
        record.m_pHitterSprite = sprite;
        brick->Destroy(record);
    }
}
