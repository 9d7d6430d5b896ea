// Turning the names scripts use into playfield objects: bricks by name (through the cache the brick code empties
// when it places bricks) and the reserved words for the player ships and the balls.
#include "game/play/Playfield.h"

#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickBase.h"
#include "game/script/ScriptReferenceToTarget.h"

namespace {

// Positions answered while a round has only just started, or when there is nothing to name.
const CFPoint kShipHome(320.0f, 560.0f);
// Answered by NearestBall when there are no balls, the round is early, or there is no calling
// brick sprite.
const CFPoint kNearestBallFallback(-328.0f, 517.0f);
// Answered by Ball<n> when the round is early or no live ball exists.
const CFPoint kBallFallback(350.0f, 517.0f);
// A round counts as early while m_LevelTime is below this, that is during its first 0.05 seconds.
constexpr float kEarlySeconds = 0.05f;

// The length check comes first, so a name shorter than the prefix never matches. Callers pass the
// prefix's own length: 10 for "PlayerShip" and 4 for "Ball".
bool StartsWithNoCase(const CJString& text, const char* prefix, int length) {
    return text.GetLength() >= length && text.CompareNoCaseN(prefix, length) == 0;
}

// The number after the prefix, minus one, at least 0 (no number or an unreadable one counts as 0).
size_t NumberAfter(const CJString& text, int prefixLength) {
    // Saturated, so that a long run of digits ("PlayerShip99999999999") is a large number, not an overflow.
    const int64_t number = ParseInt64Text(text.GetText() + prefixLength);
    // Names count from 1 and indices from 0. "Ball3" gives 2, while "Ball1", "Ball0" and a bare
    // "Ball" all give 0, so each of them answers with the first ball.
    return number > 1 ? static_cast<size_t>(number - 1) : 0;
}

// The live sprites of a list in order.
CSprite* NthLive(CSpriteList& list, size_t n, bool clampToLast) {
    // Null slots are skipped and are not counted, so n counts live sprites only: in [A, null, B],
    // n = 1 is B. last trails the most recent live sprite passed over, so with clampToLast an n
    // past the end, say 5, also gives B. An empty or all-null list gives null either way.
    CSprite* last = nullptr;
    size_t seen = 0;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        CSprite* sprite = list.GetAt(i);
        if (sprite == nullptr)
            continue;
        if (seen++ == n)
            return sprite;
        last = sprite;
    }
    return clampToLast ? last : nullptr;
}

// Compares squared distances, which order the same as true distances without a square root. Null
// slots are skipped and ties keep the earlier sprite. If to is itself in the list, it wins at
// distance 0.
CSprite* Nearest(CSpriteList& list, const CSprite& to) {
    CSprite* best = nullptr;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        CSprite* sprite = list.GetAt(i);
        if (sprite == nullptr)
            continue;
        float dx = sprite->m_Position.x - to.m_Position.x;
        float dy = sprite->m_Position.y - to.m_Position.y;
        float distance = dx * dx + dy * dy;
        if (best == nullptr || distance < bestDistance) {
            best = sprite;
            bestDistance = distance;
        }
    }
    return best;
}

// The position is always copied. The player index is written only when outPlayer is given and the
// sprite has an AI; otherwise *outPlayer keeps what the caller put there.
void Answer(CSprite* sprite, CFPoint& outPosition, int* outPlayer) {
    outPosition = sprite->m_Position;
    if (outPlayer != nullptr && sprite->m_AI != nullptr)
        *outPlayer = CPlayfield::GetOwnerPlayerIndex(sprite->m_AI);
}

// Works on a copy, so the caller's string and the brick's stored name are left unchanged.
CJString Stripped(const CJString& name, bool strip) {
    CJString copy(name);
    if (strip)
        copy.StripReservedChars();
    return copy;
}

} // namespace

// On a cache miss, answers the first brick in list order whose AI the target accepts (IsTarget
// with flags 0). The answer goes into the cache under the name, and so does a miss, as null. A
// null target or an empty name is neither looked up nor cached.
CObject* CPlayfield::LookUpScriptTarget(CScriptReferenceToTarget* target) {
    if (target == nullptr || target->GetName().IsEmpty())
        return nullptr;
    CScriptTargetCache& cache = GetScriptTargetCache();
    CObject* found = nullptr;
    if (cache.Find(target->GetName(), &found))
        return found;
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount() && found == nullptr; ++i) {
        CSprite* brick = bricks.GetAt(i);
        if (brick != nullptr && brick->m_AI != nullptr && target->IsTarget(brick->m_AI, 0))
            found = brick->m_AI;
    }
    cache.Add(target->GetName(), found);
    return found;
}

// Tries a named brick first, then the reserved words in a fixed order: "this", "PlayerShip<n>",
// "NearestBall", "NearestPlayerShip", "Ball<n>". A brick named with one of those words therefore
// shadows the word. Returns false when no case answers, which includes "this" without a calling
// sprite and PlayerShip<n> when no live ship exists. The fixed fallback positions leave *outPlayer
// untouched.
bool CPlayfield::ResolveScriptObjectName(CScriptReferenceToTarget* target, CFPoint& outPosition, CBrickBase* thisBrick,
                                         int* outPlayer) {
    if (target == nullptr)
        return false;
    const CJString& name = target->GetName();
    if (CObject* object = LookUpScriptTarget(target)) {
        // Only a brick with a sprite gives a position. Any other object, or a brick without a
        // sprite, drops through to the reserved words.
        if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
            auto* brick = static_cast<CBrickBase*>(object);
            if (brick->GetSprite() != nullptr) {
                outPosition = brick->GetSprite()->m_Position;
                if (outPlayer != nullptr)
                    *outPlayer = brick->m_PlayerIndex;
                return true;
            }
        }
    }
    bool early = m_LevelTime < kEarlySeconds;
    CSprite* thisSprite = thisBrick != nullptr ? thisBrick->GetSprite() : nullptr;
    if (name.CompareNoCase("this") == 0 && thisSprite != nullptr) {
        outPosition = thisSprite->m_Position;
        if (outPlayer != nullptr)
            *outPlayer = thisBrick->m_PlayerIndex;
        return true;
    }
    if (StartsWithNoCase(name, "PlayerShip", 10)) {
        // Early and with no level state, the ship's home position answers. Early but with a level
        // state, the live ships are still consulted.
        if (early && !GetLevelState()) {
            outPosition = kShipHome;
            return true;
        }
        // "PlayerShip2" is the second live ship. A number larger than the count of ships clamps to
        // the last one.
        if (CSprite* ship = NthLive(GetShips(), NumberAfter(name, 10), true)) {
            Answer(ship, outPosition, outPlayer);
            return true;
        }
    }
    if (name.CompareNoCase("NearestBall") == 0) {
        // Any one of no balls, early, or no calling sprite skips Nearest and gives the fallback
        // position, and the call still answers true.
        CSprite* ball =
            GetBalls().GetCount() == 0 || early || thisSprite == nullptr ? nullptr : Nearest(GetBalls(), *thisSprite);
        if (ball == nullptr)
            outPosition = kNearestBallFallback;
        else
            Answer(ball, outPosition, outPlayer);
        return true;
    }
    if (name.CompareNoCase("NearestPlayerShip") == 0) {
        CSprite* ship =
            GetShips().GetCount() == 0 || early || thisSprite == nullptr ? nullptr : Nearest(GetShips(), *thisSprite);
        if (ship == nullptr)
            outPosition = kShipHome;
        else
            Answer(ship, outPosition, outPlayer);
        return true;
    }
    // Any name beginning with "Ball" lands here. Unlike PlayerShip, this case always answers true.
    if (StartsWithNoCase(name, "Ball", 4)) {
        CSprite* ball = early ? nullptr : NthLive(GetBalls(), NumberAfter(name, 4), true);
        if (ball == nullptr)
            outPosition = kBallFallback;
        else
            Answer(ball, outPosition, outPlayer);
        return true;
    }
    return false;
}

// Appends every brick, found through its sprite, that the target accepts under flags. outList is
// added to, not cleared, and the name cache is neither read nor filled.
void CPlayfield::FindBricksMatching(CScriptReferenceToTarget* target, CDynamicArray<CBrickBase*>& outList,
                                    uint32_t flags) {
    if (target == nullptr || target->GetName().IsEmpty())
        return;
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick != nullptr && target->IsTarget(brick, flags))
            outList.Append(brick);
    }
}

// Compares without regard to case. With stripReserved, both the wanted name and each brick's name
// lose their reserved characters before the comparison. Matches are appended to whatever outList
// already holds.
void CPlayfield::FindBricksWithName(const CJString& name, CDynamicArray<CBrickBase*>& outList, bool stripReserved) {
    if (name.IsEmpty())
        return;
    CJString wanted = Stripped(name, stripReserved);
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick != nullptr && Stripped(brick->m_Name, stripReserved).CompareNoCase(wanted) == 0)
            outList.Append(brick);
    }
}

// Counts through a fresh array, so the result holds only this name's matches.
int CPlayfield::CountBricksWithName(const CJString& name, bool stripReserved) {
    CDynamicArray<CBrickBase*> found;
    FindBricksWithName(name, found, stripReserved);
    return static_cast<int>(found.GetCount());
}
