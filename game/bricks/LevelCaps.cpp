// Counting what a level holds against what the game plays at full speed.
#include "game/bricks/LevelCaps.h"

#include "engine/object/TextWalk.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"

// Walks one decoration and, through groups, all the decorations inside it, adding to the same
// counts; null adds nothing. A group is counted itself as well as its members: a group holding two
// shapes of 4 and 6 points adds 3 decorations and 10 shape points.
void CountDecoration(const CDecoration* decoration, CLevelCounts& counts) {
    if (decoration == nullptr)
        return;
    ++counts.m_Decorations;
    if (decoration->IsKindOf(CDecorationShape::SGetClassInfo())) {
        auto* shape = const_cast<CDecorationShape*>(static_cast<const CDecorationShape*>(decoration));
        counts.m_ShapePoints += shape->GetShape().GetPointCount();
    } else if (decoration->IsKindOf(CDecorationGroup::SGetClassInfo())) {
        const auto* group = static_cast<const CDecorationGroup*>(decoration);
        for (int32_t i = 0; i < group->GetCount(); ++i)
            CountDecoration(group->GetChild(i), counts);
    }
}

// Every brick counts once. Only path polygons add points, so a level of 10 bricks, one of them a
// path of 12 points, adds 10 bricks and 12 path points. Null adds nothing.
void CountBrick(const CBrickBase* brick, CLevelCounts& counts) {
    if (brick == nullptr)
        return;
    ++counts.m_Bricks;
    if (brick->IsKindOf(CBrickPathPolygon::SGetClassInfo()))
        counts.m_PathPoints +=
            static_cast<int64_t>(static_cast<const CBrickPathPolygon*>(brick)->m_Polygon.GetPointCount());
}

namespace {

// Each level slot may hold any object or none: only a CDecorationSet is walked, and anything else
// adds nothing.
void CountDecorationSet(const CObject* set, CLevelCounts& counts) {
    if (set == nullptr || !set->IsKindOf(CDecorationSet::SGetClassInfo()))
        return;
    const auto* decorations = static_cast<const CDecorationSet*>(set);
    for (int32_t i = 0; i < decorations->GetCount(); ++i)
        CountDecoration(decorations->GetAt(i), counts);
}

// Adds the level's bricks and both decoration sets, then recurses into each brick-layer effect,
// which is itself a level. All of them add into the one set of counts, so an effect's bricks count
// against the same cap as the level's own. Null effects are skipped.
void AddLevel(const CBrickLayout& level, CLevelCounts& counts) {
    for (int i = 0; i < level.GetBrickCount(); ++i)
        CountBrick(level.GetBrick(i), counts);
    CountDecorationSet(level.m_DecorationSet, counts);
    CountDecorationSet(level.m_ProjectedDecorationSet, counts);
    for (int i = 0; i < level.GetBrickLayerEffectCount(); ++i)
        if (const CBrickLayout* effect = level.GetBrickLayerEffect(i))
            AddLevel(*effect, counts);
}

} // namespace

CLevelCounts CountLevel(const CBrickLayout& level) {
    CLevelCounts counts;
    AddLevel(level, counts);
    return counts;
}

CLevelCounts AddLevelCounts(const CLevelCounts& a, const CLevelCounts& b) {
    CLevelCounts sum;
    sum.m_Bricks = a.m_Bricks + b.m_Bricks;
    sum.m_Decorations = a.m_Decorations + b.m_Decorations;
    sum.m_ShapePoints = a.m_ShapePoints + b.m_ShapePoints;
    sum.m_PathPoints = a.m_PathPoints + b.m_PathPoints;
    return sum;
}

// Checks the caps in table order and names only the first one exceeded. A count equal to its cap
// is within it. With 900 bricks, 1000 decorations and 20001 shape points, only the shape points
// are over: "The level holds 20001 points in its decorations' shapes, more than the 20000 ...".
CJString DescribeLevelOverCap(const CBrickLayout& level, const CLevelCounts& counts, bool wouldBe) {
    const struct {
        int64_t m_Count;
        int64_t m_Cap;
        const char* m_Verb;
        const char* m_WouldVerb;
        const char* m_Noun;
    } caps[] = {
        {counts.m_Bricks, kMaxLevelBricks, "lays", "would lay", "bricks"},
        {counts.m_Decorations, kMaxLevelDecorations, "holds", "would hold", "decorations"},
        {counts.m_ShapePoints, kMaxLevelShapePoints, "holds", "would hold", "points in its decorations' shapes"},
        {counts.m_PathPoints, kMaxLevelPathPoints, "holds", "would hold", "points in its paths"},
    };
    // Stays empty unless a cap is exceeded, and callers read an empty result as "within every
    // cap".
    CJString text;
    for (const auto& cap : caps) {
        if (cap.m_Count <= cap.m_Cap)
            continue;
        text = "The level ";
        if (level.m_DisplayName[0].IsNotEmpty()) {
            // A name from outside may be of any length: the message names the level by its start.
            text += "\"";
            text += TextStartUpTo(level.m_DisplayName[0], kMostNameCharactersShown);
            text += "\" ";
        }
        text += wouldBe ? cap.m_WouldVerb : cap.m_Verb;
        text.AppendFormat(" %lld ", static_cast<long long>(cap.m_Count));
        text += cap.m_Noun;
        text.AppendFormat(", more than the %lld the game can play in one level", static_cast<long long>(cap.m_Cap));
        // One message per call: any later caps that are also over go unmentioned.
        break;
    }
    return text;
}
