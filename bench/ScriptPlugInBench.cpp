// Cost of scripted bricks: a level of 300 bricks, each running a repeating sequence of a wait and a timed trigger
// whose action sets a variable on a named brick. One iteration is one update of the brick list; the goal is under
// 0.3 ms (about 2% of the 16,667 us frame).
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickBase.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugInSequence.h"
#include "game/plugins/BrickPlugInTrigger.h"
#include "game/plugins/BrickPlugInWait.h"
#include "game/script/Expression.h"
#include "game/script/LocalVariables.h"

#include <benchmark/benchmark.h>

#include <memory>

// A brick without a style sheet: only its plug-ins run.
class CBenchScriptBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Bench"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
};

IMPLEMENT_CLASS_INFO(CBenchScriptBrick, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

CBrickPlugIn* MakeScript(int i) {
    auto* wait = new CBrickPlugInWaitXSeconds;
    delete wait->m_pTimeToWait;
    wait->m_pTimeToWait = new CExpressionNumber(0.25f + static_cast<float>(i % 7) * 0.05f);
    auto* action = new CSetForeignVariableAction;
    action->m_Brick.m_Name = "Counter";
    action->m_VariableName = "Ticks";
    auto* trigger = new CBrickPlugInTriggerActionEveryXSeconds;
    trigger->m_TimeToWait = 0.1f;
    trigger->m_RepeatLimit = 2;
    trigger->m_pAction = action;
    auto* sequence = new CBrickPlugInSequence;
    sequence->AppendStep(wait);
    sequence->AppendStep(trigger);
    return sequence;
}

void ScriptedLevelUpdate(benchmark::State& state) {
    auto playfield = std::make_unique<CPlayfield>();
    CBrickBase* counter = nullptr;
    for (int i = 0; i < 300; ++i) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(20.0f + static_cast<float>(i % 20) * 30.0f, 20.0f + static_cast<float>(i / 20) * 20.0f);
        auto* brick = new CBenchScriptBrick;
        if (i == 0) {
            brick->m_Name = "Counter";
            counter = brick;
        }
        brick->m_pSprite = sprite;
        sprite->AddAI(brick);
        brick->GetPlugIns().AddPlugIn(MakeScript(i));
        playfield->GetBricks().Append(sprite);
    }
    for (auto _ : state)
        playfield->GetBricks().UpdateAll();
    state.counters["bricks"] = static_cast<double>(playfield->GetBricks().GetCount());
    // Over a second of updates the triggers have run: their action left its variable on the named brick.
    if (state.iterations() >= 60 && GetLocalVariables(counter, false) == nullptr)
        state.SkipWithError("the scripts did not run");
    playfield->ClearAllLists();
}
BENCHMARK(ScriptedLevelUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
