// Power-up drops: the random pick by the level's drop weights with its bounded rejections, and the falling
// sprite made from a copy of the chosen definition, kept inside the play area.
#include "game/play/Playfield.h"

#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickLayout.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PowerUpBase.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The maximum number of draws before the last pick is accepted even if it was rejected.
constexpr int kMaxPickTries = 20;

// The weight of a definition in the current level; definitions the level has no weight for count 0.
uint32_t WeightOf(const std::vector<uint32_t>* weights, int index) {
    // A null vector or an index outside it yields 0, so that definition is never picked.
    if (weights == nullptr || index < 0 || static_cast<size_t>(index) >= weights->size())
        return 0;
    return (*weights)[static_cast<size_t>(index)];
}

int GetExtraBallIndex() {
    // This is looked up once on first use and is fatal if "Extra Ball" is missing.
    static int s_Index = GetPowerUpTypeArray().FindOrFatal("Extra Ball");
    return s_Index;
}

// Returns the horizontal extent of the primary sequence's bounds, or 0 when there is no sequence.
int GetSequenceWidth(CPowerUpBase* definition) {
    if (definition->m_PrimarySequence <= 0)
        return 0;
    CSequence* sequence = GetSequenceList().GetAt(definition->m_PrimarySequence);
    if (sequence == nullptr)
        return 0;
    CIntRect bounds = sequence->GetBounds();
    return bounds.right - bounds.left;
}

} // namespace

// Slot 0 is skipped, and the first slot whose running total exceeds r wins. With weights
// {-,2,0,3}, r 0-1 gives 1, r 2-4 gives 3 (the zero-weight slot 2 is never chosen), and r 5 or
// more, or a count below 2, gives 0.
int CPlayfield::PickWeightedPowerUp(const uint32_t* weights, size_t count, uint32_t r) {
    uint64_t cumulative = 0;
    for (size_t i = 1; i < count; ++i) {
        cumulative += weights[i];
        if (cumulative > r)
            return static_cast<int>(i);
    }
    return 0;
}

int CPlayfield::PickRandomPowerUp(const uint32_t* weights, size_t count, bool noLevelBreakers,
                                  const CDynamicArray<int32_t>& excluded, bool limitExtraBalls, int* tries) {
    CPowerUpTypeArray& definitions = GetPowerUpTypeArray();
    uint64_t sum = 0;
    for (size_t i = 1; i < count; ++i)
        sum += weights[i];
    // The sum is kept in 64 bits and capped, so weights that add up past 32 bits cannot wrap the
    // total.
    uint32_t total = static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
    int extraBall = GetExtraBallIndex();
    int index = 0;
    int made = 0;
    while (made < kMaxPickTries) {
        ++made;
        // When every weight is 0, r is 0, no slot's total exceeds it, and the pick is 0.
        uint32_t r = total > 0 ? g_GameRandom.GetInt(total) : 0;
        index = PickWeightedPowerUp(weights, count, r);
        CPowerUpBase* pick = index > 0 ? definitions.GetAt(index) : nullptr;
        bool rejected = (noLevelBreakers && pick != nullptr && pick->IsLevelBreaker()) || excluded.Contains(index);
        if (!rejected && index == extraBall && limitExtraBalls && pick != nullptr)
            rejected = HasPowerUpOfClass(pick->GetClassInfo()) || m_SpareBalls >= 3;
        if (!rejected)
            break;
    }
    // Reports how many draws were made, from 1 to kMaxPickTries.
    if (tries != nullptr)
        *tries = made;
    return index;
}

float CPlayfield::ClampDropX(float x, int width) {
    // The centre x is kept a quarter of the width inside the play area's 11 to 626 span; for width
    // 40 that gives 21 to 616.
    float quarter = static_cast<float>(width) / 4.0f;
    x = std::max(x, 11.0f + quarter);
    return std::min(x, 626.0f - quarter);
}

CLayeredSprite* CPlayfield::DropPowerUp(CSprite* sourceSprite, int index, bool noLevelBreakers,
                                        const CDynamicArray<int32_t>& excluded) {
    CPowerUpTypeArray& definitions = GetPowerUpTypeArray();
    int count = definitions.GetCount();
    // No power-up falls once the playfield holds kMaxPlayfieldDrops of them.
    if (GetPowerUps().GetCount() >= kMaxPlayfieldDrops)
        return nullptr;
    if (index == 0) {
        CBrickLayout* level = GetCurrentRound();
        const std::vector<uint32_t>* levelWeights = level != nullptr ? &level->GetPowerUpWeights() : nullptr;
        // Slot 0 keeps weight 0, so the random pick can only return 0 when nothing else qualifies.
        std::vector<uint32_t> weights(static_cast<size_t>(std::max(count, 0)));
        for (int i = 1; i < count; ++i)
            weights[static_cast<size_t>(i)] = WeightOf(levelWeights, i);
        bool limitExtraBalls = level != nullptr && level->m_AdditionalExtraLifeChance > 0;
        index = PickRandomPowerUp(weights.data(), weights.size(), noLevelBreakers, excluded, limitExtraBalls);
    }
    // Definition 0 stands for no power-up (as does an index the list does not hold): nothing falls.
    if (index <= 0 || index >= count)
        return nullptr;
    CPowerUpBase* definition = definitions.GetAt(index);
    if (definition == nullptr)
        return nullptr;
    // The sprite carries a duplicate rather than the shared definition, tagged with its index.
    auto* copy = static_cast<CPowerUpBase*>(definition->Duplicate());
    copy->m_DefinitionIndex = index;
    auto* sprite = new CLayeredSprite;
    GetPowerUps().Append(sprite);
    // Without a source sprite, the drop starts at (320, 300).
    CFPoint source = sourceSprite != nullptr ? CFPoint(sourceSprite->m_Position) : CFPoint(320.0f, 300.0f);
    sprite->SetPosition(ClampDropX(source.x, GetSequenceWidth(copy)), source.y);
    copy->Launch(sprite);
    return sprite;
}
