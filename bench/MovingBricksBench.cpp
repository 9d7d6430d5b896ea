// Cost of moving bricks: a level of 300 bricks, a hundred patrolling between two points, a hundred hung by springs
// from the patrols and a hundred following a curved path. One iteration is one update of the brick list; the goal
// is under 0.5 ms (3% of the 16,667 us frame).
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugInMove.h"
#include "game/plugins/BrickPlugInMoveAlongPath.h"
#include "game/script/ScriptPosition.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

// A brick without a style sheet: only its plug-ins run.
class CBenchMovingBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Bench"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
};

IMPLEMENT_CLASS_INFO(CBenchMovingBrick, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

// The brick's position is the sprite's minus the centre offset. The brick becomes the sprite's AI,
// and its plug-ins are attached before the sprite joins the playfield's brick list, whose order
// sets the indices read later.
CBrickBase* AddBrick(CPlayfield& playfield, CBrickBase* brick, float x, float y) {
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(x, y);
    brick->m_Position = CFPoint(x - CBrickBase::kCenterOffsetX, y - CBrickBase::kCenterOffsetY);
    brick->m_pSprite = sprite;
    sprite->AddAI(brick);
    brick->GetPlugIns().AttachToBrick(brick);
    playfield.GetBricks().Append(sprite);
    return brick;
}

void MovingBricksUpdate(benchmark::State& state) {
    auto playfield = std::make_unique<CPlayfield>();
    auto* path = new CBrickPathPolygon;
    path->m_Name = "Route";
    path->m_CurvedPath = true;
    CPolygon2D loop;
    // Thirteen points, with i % 12 making point 12 repeat point 0 to close the loop. Steps are
    // 0.5235988 rad (30°) around an ellipse of radii 250 and 200.
    for (int i = 0; i <= 12; ++i) {
        const float a = static_cast<float>(i % 12) * 0.5235988f;
        loop.SetPoint(250.0f * std::cos(a), 200.0f * std::sin(a), i);
    }
    path->SetCollisionPolygon(loop);
    AddBrick(*playfield, path, 320.0f, 300.0f);
    for (int i = 0; i < 100; ++i) {
        // A 10 × 10 grid at 50 spacing from (40, 40): i = 23 gives (190, 140).
        const float x = 40.0f + static_cast<float>(i % 10) * 50.0f;
        const float y = 40.0f + static_cast<float>(i / 10) * 50.0f;
        CBrickBase* lead = AddBrick(*playfield, new CBenchMovingBrick, x, y);
        lead->m_Name = CJString(("Lead" + std::to_string(i)).c_str());
        auto* patrol = new CBrickPlugInMoveBetweenPoints;
        patrol->m_EaseInOut = 20.0f;
        lead->GetPlugIns().AddPlugIn(patrol);

        CBrickBase* hung = AddBrick(*playfield, new CBenchMovingBrick, x, y + 25.0f);
        auto* spring = new CBrickPlugInSpring;
        auto* anchor = new CScriptPositionNamedObject;
        anchor->m_Target.m_Name = lead->m_Name;
        // Sets the spring's "Points List" to one entry through its array property, deletes the
        // point that creates, and puts in a named-object position aimed at this lead's name.
        auto* property =
            static_cast<CPropertyArrayProperty*>(CBrickPlugInSpring::SGetClassInfo()->FindProperty("Points List"));
        property->SetCount(spring, 1);
        delete spring->m_pPoints[0];
        spring->m_pPoints[0] = anchor;
        hung->GetPlugIns().AddPlugIn(spring);

        // Followers start at (570, 300), the ellipse's rightmost point around the path brick. Loop
        // times rise by 0.05 s each, from 4 s to 8.95 s for i = 99.
        CBrickBase* follower = AddBrick(*playfield, new CBenchMovingBrick, 320.0f + 250.0f, 300.0f);
        auto* follow = new CBrickPlugInMoveAlongPath;
        follow->m_Path.m_Name = "Route";
        follow->m_TimeToCompleteOneLoop = 4.0f + static_cast<float>(i) * 0.05f;
        follower->GetPlugIns().AddPlugIn(follow);
    }
    // Cleared once every brick is named and added.
    GetScriptTargetCache().Clear();
    // The path is brick 0, and brick i's lead, hung and follower are 1 + 3i, 2 + 3i and 3 + 3i, so
    // 3 is the first follower and 2 the first hung brick.
    CSprite* firstFollower = playfield->GetBricks().GetAt(3);
    const CFPoint followerStart = firstFollower->m_Position;
    CSprite* firstHung = playfield->GetBricks().GetAt(2);
    const CFPoint hungStart = firstHung->m_Position;
    for (auto _ : state)
        playfield->GetBricks().UpdateAll();
    state.counters["bricks"] = static_cast<double>(playfield->GetBricks().GetCount());
    // The followers went round their path and the springs followed their patrols.
    if (state.iterations() >= 60 &&
        (firstFollower->m_Position.y == followerStart.y || firstHung->m_Position.x == hungStart.x))
        state.SkipWithError("the bricks did not move");
    // Lists are cleared before the playfield itself is destroyed at the end of the function.
    playfield->ClearAllLists();
}
BENCHMARK(MovingBricksUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
