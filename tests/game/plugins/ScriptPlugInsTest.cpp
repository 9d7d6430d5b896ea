// Tests of the scripting plug-ins on bricks of a playfield: sequences and their advancing, the waits (seconds
// counted in update steps, hits, messages, bricks, conditions), conditions and state machines, the triggers and
// their cooldowns and periods, self-destruction, hiding and revealing, floating texts, value displays and power-up
// drops, and that every class reads back from the text it saves.
#include "game/plugins/BrickPlugInDestroySelf.h"
#include "game/plugins/BrickPlugInDisplay.h"
#include "game/plugins/BrickPlugInHide.h"
#include "game/plugins/BrickPlugInIf.h"
#include "game/plugins/BrickPlugInSequence.h"
#include "game/plugins/BrickPlugInTrigger.h"
#include "game/plugins/BrickPlugInWait.h"
#include "game/plugins/PrintPlugIn.h"
#include "game/play/Sprite.h"
#include "game/script/ExpressionOperators.h"
#include "game/script/LocalVariables.h"
#include "tests/game/plugins/ScriptFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The default time expression is deleted and replaced by a constant number, so the wait lasts a
// known number of seconds.
CBrickPlugInWaitXSeconds* Wait(float seconds) {
    auto* wait = new CBrickPlugInWaitXSeconds;
    delete wait->m_pTimeToWait;
    wait->m_pTimeToWait = new CExpressionNumber(seconds);
    return wait;
}

// Steps run in the order given. whenDone decides what follows the last step: kStop or
// kRepeatSequence.
CBrickPlugInSequence* Sequence(std::initializer_list<CBrickPlugIn*> steps, int32_t whenDone) {
    auto* sequence = new CBrickPlugInSequence;
    for (CBrickPlugIn* step : steps)
        sequence->AppendStep(step);
    sequence->m_WhenDone = whenDone;
    return sequence;
}

// The size of the "Forced Power-Ups" array is set through its class property, the same path the
// object reader uses. Only then is index 0 written.
void Force(CBrickPlugInDropPowerup* drop, int index) {
    auto* forced = static_cast<CPropertyArrayProperty*>(
        CBrickPlugInDropPowerup::SGetClassInfo()->FindProperty("Forced Power-Ups"));
    forced->SetCount(drop, 1);
    drop->m_PowerUpWhiteList[0] = index;
}

class ScriptPlugInsTest : public ScriptTest {
protected:
    // The brick's plug-ins replaced by the plug-in read back from the text it saves (so that the level file's
    // form of every class is what runs).
    CBrickPlugIn* Give(CBrickBase* brick, CBrickPlugIn* plugIn) {
        // The caller's plug-in is deleted when Give returns. Only the read-back copy goes onto the
        // brick, and that copy is what Give returns.
        std::unique_ptr<CBrickPlugIn> original(plugIn);
        CObject* read = ReadObject(SaveText(*plugIn));
        EXPECT_NE(read, nullptr) << SaveText(*plugIn);
        // IsEqual fails when any saved property did not come back the same, so every class tested
        // through Give must also round-trip.
        EXPECT_TRUE(read != nullptr && read->IsEqual(*plugIn)) << SaveText(*plugIn);
        auto* copy = static_cast<CBrickPlugIn*>(read);
        brick->GetPlugIns().AddPlugIn(copy);
        return copy;
    }

    // The update, counted from the first, at which the sprite died; 0 when it lives after `limit` updates.
    int StepUntilDead(CBrickBase* brick, int limit) {
        // The sprite counts as dead once this pointer reads null after a step.
        CSpritePointer alive(brick->GetSprite());
        for (int update = 1; update <= limit; ++update) {
            // For example, a brick that dies in its first step returns 1, not 0; 0 is reserved for
            // surviving.
            Step();
            if (alive.Get() == nullptr)
                return update;
        }
        return 0;
    }
};

// The wait ends at the brick's 61st update; the sequence starts DestroySelf then, which acts at its first update,
// 61 updates after the brick's first.
TEST_F(ScriptPlugInsTest, ASequenceOfAOneSecondWaitAndDestroySelfEndsTheBrick61UpdatesOnForPlayer42) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    // The witness is added directly, not through Give, so the action and its out pointer stay the
    // test's own.
    auto* witness = new CBrickPlugInTriggerActionWhenDestroyed;
    auto* action = new CScriptTestAction;
    int32_t player = -1;
    action->m_pOwnerPlayerOut = &player;
    witness->m_pAction = action;
    brick->GetPlugIns().AddPlugIn(witness);
    Give(brick, Sequence({Wait(1.0f), new CBrickPlugInDestroySelf}, CBrickPlugInSequence::kStop));
    // StepUntilDead counts from 1, so a death 61 updates after the first update is reported as 62.
    EXPECT_EQ(StepUntilDead(brick, 200), 1 + 61);
    EXPECT_EQ(player, 42);
    // The destroyed Normal brick adds 50 to the playfield's score.
    EXPECT_EQ(m_Playfield->GetScore(), 50) << "player 42 scores the shared score";
}

TEST_F(ScriptPlugInsTest, WaitsCountUpdateStepsOfAThirtySecondOfASecondFromTheirStart) {
    const struct {
        float seconds;
        int doneAt;
    } cases[] = {{0.0f, 1}, {0.5f, 30}, {1.0f, 61}, {2.0f, 121}};
    for (const auto& c : cases) {
        std::unique_ptr<CBrickPlugInWaitXSeconds> wait(Wait(c.seconds));
        // Counting starts at Start. Each update gets a fresh info record because done is reported
        // per update.
        wait->Start();
        int doneAt = 0;
        for (int update = 1; update <= 200 && doneAt == 0; ++update) {
            CPlugInUpdateInfo info;
            info.m_Seconds = 1.0f; // a record that claims a whole second changes nothing
            wait->Update(&info);
            if (info.m_Done)
                doneAt = update;
        }
        EXPECT_EQ(doneAt, c.doneAt) << c.seconds;
    }
}

TEST_F(ScriptPlugInsTest, TheCountdownShowsWholeSecondsLeftRoundedUp) {
    std::unique_ptr<CBrickPlugInWaitXSeconds> wait(Wait(2.0f));
    const struct {
        float remaining;
        int shown;
    } cases[] = {{1.2f, 2}, {0.5f, 1}, {0.0005f, 0}, {2.0f, 2}, {1e20f, 2147483647}};
    for (const auto& c : cases) {
        wait->m_Remaining = c.remaining;
        EXPECT_EQ(wait->GetShownCount(), c.shown) << c.remaining;
    }
    CJString text;
    // The description names the expression's value: a constant 2 prints as "2".
    wait->Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "Wait 2 Seconds");
    // The expression's own text is put in once, literally: an X in it is not replaced again.
    delete wait->m_pTimeToWait;
    wait->m_pTimeToWait = new CExpressionScriptingText(CJString("X%s"));
    wait->Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "Wait 'X%s' Seconds");
}

TEST_F(ScriptPlugInsTest, ThreeCountedHitsAreAbsorbedWithTheDamageSoundAndSendTriggered) {
    const struct {
        bool shield;
        int survivingHits;
        int damageSounds;
    } cases[] = {{true, 3, 3}, {false, 0, 0}};
    for (const auto& c : cases) {
        CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
        auto* hits = new CBrickPlugInWaitForMultipleHits;
        hits->m_ShieldDamageFromHits = c.shield;
        Give(brick, hits);
        auto* listener = new CScriptTestListener;
        brick->GetPlugIns().AddPlugIn(listener);
        // One step first, so the plug-ins are started before any hit lands.
        Step();
        const int playsBefore = m_Damage->m_Plays;
        CSpritePointer alive(brick->GetSprite());
        int hitsSurvived = 0;
        for (int hit = 0; hit < 4; ++hit) {
            brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
            if (alive.Get() == nullptr || brick->IsDead())
                break;
            ++hitsSurvived;
        }
        EXPECT_EQ(hitsSurvived, c.survivingHits) << c.shield;
        EXPECT_EQ(m_Damage->m_Plays - playsBefore, c.damageSounds) << c.shield;
        if (c.shield) {
            EXPECT_NE(listener->m_Names.find("Triggered;"), std::string::npos) << listener->m_Names;
        }
        // The step lets the dead brick be removed, and DeleteAll clears the playfield for the next
        // case.
        Step();
        m_Playfield->GetBricks().DeleteAll();
    }
}

TEST_F(ScriptPlugInsTest, HitsWaitForZeroIsDoneAtOnceAndCountsNothing) {
    CBrickPlugInWaitForMultipleHits hits;
    // A target of zero hits finishes at the first update, and it leaves hits unhandled so they do
    // their normal work.
    hits.m_HitsToWaitFor = 0;
    hits.Start();
    CPlugInUpdateInfo info;
    hits.Update(&info);
    EXPECT_TRUE(info.m_Done);
    CBrickHitByBallOrShotMessage message(&m_Ball);
    hits.ReceiveMessage(&message);
    EXPECT_FALSE(message.m_HitHandled);
}

TEST_F(ScriptPlugInsTest, AStateMachineEntersTheStateAMessageNamesWithoutRegardToCase) {
    const struct {
        const char* message;
        int32_t state;
        bool handled;
    } cases[] = {{"Triggered", 1, true}, {"TRIGGERED", 1, true}, {"go home", 0, true}, {"Unheard", 2, false},
                 {"", 2, false}};
    for (const auto& c : cases) {
        CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
        auto* machine = new CBrickPlugInStateMachine;
        const char* names[] = {"Go Home", "triggered", ""};
        std::vector<CScriptTestListener*> listeners;
        for (const char* name : names) {
            auto* state = new CState;
            state->m_MessageToWaitFor = name;
            auto* listener = new CScriptTestListener;
            state->m_Sequence.AppendStep(listener);
            listeners.push_back(listener);
            machine->AppendState(state);
        }
        brick->GetPlugIns().AddPlugIn(machine);
        Step();
        // State 2 is entered by hand, so every case starts from the same state.
        machine->EnterState(2);
        CMessage message(c.message);
        brick->SendMessageToPlugIns(&message);
        EXPECT_EQ(machine->m_CurrentState, c.state) << c.message;
        EXPECT_EQ(message.m_Handled, c.handled) << c.message;
        Step();
        // Each state's listener sees the step after the message. State 0's listener also ran in
        // the first step, when state 0 was current, so it counts 2.
        EXPECT_EQ(listeners[static_cast<size_t>(c.state)]->m_Updates, c.state == 0 ? 2 : 1) << c.message;
        m_Playfield->GetBricks().DeleteAll();
    }
}

TEST_F(ScriptPlugInsTest, ATriggerOnTheSameBrickSwitchesTheStateMachine) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* machine = new CBrickPlugInStateMachine;
    // State 0 has an empty name, so only a message named "Triggered" moves the machine to state 1.
    for (const char* name : {"", "Triggered"}) {
        auto* state = new CState;
        state->m_MessageToWaitFor = name;
        machine->AppendState(state);
    }
    Give(brick, machine);
    auto* trigger = new CBrickPlugInTriggerActionWhenHit;
    trigger->m_pAction = new CScriptTestAction;
    brick->GetPlugIns().AddPlugIn(trigger);
    Step();
    // Give deleted the machine built here, so the running copy is taken from the brick's first
    // plug-in.
    auto* running = static_cast<CBrickPlugInStateMachine*>(brick->GetPlugIns().GetAt(0));
    EXPECT_EQ(running->m_CurrentState, 0);
    // The hit trigger's "Triggered" message is delivered to the machine during OnHit itself.
    brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(running->m_CurrentState, 1);
}

TEST_F(ScriptPlugInsTest, TheHitTriggersCooldownCountsUpdates) {
    const struct {
        float cooldown;
        int gap;
        int runs;
    } cases[] = {{0.5f, 10, 1}, {0.5f, 29, 1}, {0.5f, 30, 2}, {0.0f, 1, 2}, {0.0f, 0, 2}};
    for (const auto& c : cases) {
        CBrickPlugInTriggerActionWhenHit trigger;
        auto* action = new CScriptTestAction;
        trigger.m_pAction = action;
        trigger.m_RetriggerDisallowTime = c.cooldown;
        CBrickHitByBallOrShotMessage first(&m_Ball);
        trigger.ReceiveMessage(&first);
        for (int i = 0; i < c.gap; ++i) {
            CPlugInUpdateInfo info;
            trigger.Update(&info);
            EXPECT_FALSE(info.m_Done);
        }
        CBrickHitByBallOrShotMessage second(&m_Ball);
        trigger.ReceiveMessage(&second);
        EXPECT_EQ(action->m_Runs, c.runs) << c.cooldown << " " << c.gap;
        // The trigger never marks the hit as handled, so the brick still reacts to it.
        EXPECT_FALSE(second.m_HitHandled) << "the hit itself goes on";
    }
}

TEST_F(ScriptPlugInsTest, AHitTriggerWhoseActionDoesNotActStartsNoCooldownAndSendsNothing) {
    CBrickBase* brick = MakeBrick("Steel", 200.0f, 150.0f);
    auto* trigger = new CBrickPlugInTriggerActionWhenHit;
    auto* action = new CScriptTestAction;
    // The action never reports done. Each hit then runs it, but it counts as no trigger: no
    // cooldown starts and no message is sent.
    action->m_Acts = false;
    trigger->m_pAction = action;
    brick->GetPlugIns().AddPlugIn(trigger);
    auto* listener = new CScriptTestListener;
    brick->GetPlugIns().AddPlugIn(listener);
    Step();
    brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(action->m_Runs, 2);
    EXPECT_EQ(trigger->m_Cooldown, 0);
    EXPECT_EQ(listener->m_Names.find("Triggered"), std::string::npos);
}

TEST_F(ScriptPlugInsTest, EveryXSecondsRunsAtTheEndOfEachPeriodUpToItsLimit) {
    const struct {
        float period;
        uint32_t limit;
        std::vector<int> runs;
        int doneFrom;
    } cases[] = {{2.0f, 3, {121, 242, 363}, 363}, {0.0f, 1, {1}, 1}, {0.0f, 3, {1, 2, 3}, 3}, {1.0f, 0, {61, 122, 183, 244, 305, 366}, 0}};
    for (const auto& c : cases) {
        CBrickPlugInTriggerActionEveryXSeconds trigger;
        auto* action = new CScriptTestAction;
        trigger.m_pAction = action;
        trigger.m_TimeToWait = c.period;
        trigger.m_RepeatLimit = c.limit;
        std::vector<int> runs;
        int doneFrom = 0;
        CPlugInUpdateInfo before;
        trigger.Update(&before);
        // Before Start, the trigger reports done and runs nothing.
        EXPECT_TRUE(before.m_Done) << "nothing happens before the first start";
        EXPECT_EQ(action->m_Runs, 0);
        trigger.Start();
        for (int update = 1; update <= 400; ++update) {
            const int previous = action->m_Runs;
            CPlugInUpdateInfo info;
            trigger.Update(&info);
            if (action->m_Runs != previous)
                runs.push_back(update);
            if (info.m_Done && doneFrom == 0)
                doneFrom = update;
            // Once done, it stays done on every later update.
            if (doneFrom != 0) {
                EXPECT_TRUE(info.m_Done);
            }
        }
        EXPECT_EQ(runs, c.runs) << c.period << " x " << c.limit;
        EXPECT_EQ(doneFrom, c.doneFrom) << c.period << " x " << c.limit;
    }
    CBrickPlugInTriggerActionEveryXSeconds describe;
    CJString text;
    describe.Describe(text, nullptr);
    // The default period is 2 s. With a period of 0, the description gives the repeat limit
    // instead.
    EXPECT_STREQ(text.GetText(), "Trigger Action Every 2 Sec.");
    describe.m_TimeToWait = 0.0f;
    describe.m_RepeatLimit = 7;
    describe.Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "Trigger Action 7 Times.");
}

TEST_F(ScriptPlugInsTest, WhenDestroyedRunsOnBrickDestroyedEvenForABrickThatRefusesToDie) {
    CBrickBase* brick = MakeBrick("Steel", 200.0f, 150.0f);
    auto* trigger = new CBrickPlugInTriggerActionWhenDestroyed;
    auto* action = new CScriptTestAction;
    trigger->m_pAction = action;
    brick->GetPlugIns().AddPlugIn(trigger);
    Step();
    // A brick-destroyed message alone is enough to run the action, with the brick as its owner,
    // whether or not the brick dies.
    CMessage destroyed(GetBrickDestroyedMessageId());
    brick->SendMessageToPlugIns(&destroyed);
    EXPECT_EQ(action->m_Runs, 1);
    EXPECT_EQ(action->m_LastOwner, brick);
}

TEST_F(ScriptPlugInsTest, DeleteSelfSendsNoBrickDestroyedAndScoresNothing) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* trigger = new CBrickPlugInTriggerActionWhenDestroyed;
    auto* action = new CScriptTestAction;
    int runs = 0;
    // Runs are counted into a local variable so they can be read after the brick has been removed.
    action->m_pRunsOut = &runs;
    trigger->m_pAction = action;
    brick->GetPlugIns().AddPlugIn(trigger);
    Give(brick, new CBrickPlugInDeleteSelf);
    // DeleteSelf removes the brick at its first update without sending brick-destroyed, so the
    // witness never runs and nothing is scored.
    EXPECT_EQ(StepUntilDead(brick, 5), 1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(m_Playfield->GetScore(), 0);
}

TEST_F(ScriptPlugInsTest, DestroySelfIfOffScreenWaitsWhileAnyPartOverlapsThePlayArea) {
    const struct {
        float x;
        int diesAt;
    } cases[] = {{200.0f, 0}, {640.0f, 0}, {720.0f, 1}};
    for (const auto& c : cases) {
        CBrickBase* brick = MakeBrick("Normal", c.x, 150.0f);
        Give(brick, new CBrickPlugInDestroySelfIfOffScreen);
        EXPECT_EQ(StepUntilDead(brick, 3), c.diesAt) << c.x;
        m_Playfield->GetBricks().DeleteAll();
    }
}

TEST_F(ScriptPlugInsTest, DestroyBricksNearPointTakesItsOwnBrickAndThoseInRange) {
    CBrickBase* centre = MakeBrick("Normal", 200.0f, 150.0f);
    MakeBrick("Normal", 240.0f, 150.0f);
    MakeBrick("Normal", 300.0f, 150.0f);
    auto* blast = new CBrickPlugInDestroyBricksNearPoint;
    Give(centre, blast);
    // With the default range, the brick 40 away is taken along with the centre brick, and the one
    // 100 away is the one left.
    Step(2);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 1u);
}

TEST_F(ScriptPlugInsTest, HideFadesTheAlphaDownOverItsTimeThenHidesTheSpriteAtFullAlpha) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    Give(brick, new CBrickPlugInHide);
    CSprite* sprite = brick->GetSprite();
    for (int k = 1; k < 30; ++k) {
        Step();
        // The alpha falls by 1/30 each update while the sprite stays visible. The tolerance is a
        // little over half of 1/255.
        EXPECT_NEAR(sprite->GetAlpha(), 1.0f - k / 30.0f, 0.6f / 255.0f) << k;
        EXPECT_TRUE(sprite->IsVisible()) << k;
    }
    Step();
    // At the 30th update the sprite is hidden and its alpha is put back to full, so a later reveal
    // starts from a hidden, opaque sprite.
    EXPECT_FALSE(sprite->IsVisible());
    EXPECT_EQ(sprite->GetAlpha(), 1.0f);
}

TEST_F(ScriptPlugInsTest, HideThenRevealInASequenceFadesOutThenIn) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    Give(brick, Sequence({new CBrickPlugInHide, new CBrickPlugInReveal}, CBrickPlugInSequence::kStop));
    CSprite* sprite = brick->GetSprite();
    Step(30);
    EXPECT_FALSE(sprite->IsVisible());
    Step();
    EXPECT_TRUE(sprite->IsVisible()) << "the reveal shows the sprite at its first update";
    // After one update of the reveal, the alpha is 1 - (0.5 - 1/60) / 0.5, about 1/30.
    EXPECT_NEAR(sprite->GetAlpha(), 1.0f - (0.5f - 1.0f / 60.0f) / 0.5f, 0.6f / 255.0f);
    Step(29);
    EXPECT_EQ(sprite->GetAlpha(), 1.0f);
}

TEST_F(ScriptPlugInsTest, HideAndRevealAfterDelayKeepsTheBrickHiddenWhateverElseShowsIt) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* delay = new CBrickPlugInHideAndRevealAfterDelay;
    Give(brick, delay);
    CSprite* sprite = brick->GetSprite();
    Step();
    EXPECT_FALSE(sprite->IsVisible());
    // The brick is shown again by hand before each step, but the delay hides it again within that
    // step until the 60th update.
    for (int update = 2; update <= 60; ++update) {
        sprite->SetVisible(true);
        Step();
        ASSERT_FALSE(sprite->IsVisible()) << update;
    }
    Step();
    EXPECT_TRUE(sprite->IsVisible()) << "shown at the 61st update";
}

TEST_F(ScriptPlugInsTest, DropPowerupDropsAtTheUpdateInWhichTheOwedTimeRunsOut) {
    const struct {
        uint32_t count;
        float first;
        float between;
        std::vector<int> drops;
        int doneFrom;
    } cases[] = {{3, 0.0f, 0.0f, {1, 1, 1}, 2}, {3, 1.0f, 0.5f, {61, 91, 120}, 121}, {0, 0.0f, 1.0f, {}, 1},
                 {2, 0.0f, 1.0f, {1, 61}, 62}};
    for (const auto& c : cases) {
        CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
        auto* drop = new CBrickPlugInDropPowerup;
        drop->m_NumberToDrop = c.count;
        drop->m_DelayBeforeFirstDrop = c.first;
        drop->m_DelayBetweenEachDrop = c.between;
        Force(drop, m_Gift);
        brick->GetPlugIns().AddPlugIn(drop);
        std::vector<int> drops;
        int doneFrom = 0;
        // Start is called by hand, and Update is driven directly rather than through Step, so
        // update numbers count from this Start.
        drop->Start();
        for (int update = 1; update <= 200; ++update) {
            const size_t before = m_Playfield->GetPowerUps().GetCount();
            CPlugInUpdateInfo info;
            drop->Update(&info);
            for (size_t n = before; n < m_Playfield->GetPowerUps().GetCount(); ++n)
                drops.push_back(update);
            if (info.m_Done && doneFrom == 0)
                doneFrom = update;
        }
        EXPECT_EQ(drops, c.drops) << c.count << " " << c.first << " " << c.between;
        EXPECT_EQ(doneFrom, c.doneFrom) << c.count << " " << c.first << " " << c.between;
        m_Playfield->GetBricks().DeleteAll();
        m_Playfield->GetPowerUps().DeleteAll();
    }
}

TEST_F(ScriptPlugInsTest, AForcedDropIsOneOfTheForcedPowerUps) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* drop = new CBrickPlugInDropPowerup;
    Force(drop, m_Gift);
    Give(brick, drop);
    Step();
    // A forced drop with no delays puts exactly one power-up on the playfield at the first step.
    ASSERT_EQ(m_Playfield->GetPowerUps().GetCount(), 1u);
}

TEST_F(ScriptPlugInsTest, SequencesAdvanceOnDoneAndOnTheAdvanceMessage) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    brick->m_Name = "Gate";
    auto* inner = Sequence({new CScriptTestListener, new CScriptTestListener}, CBrickPlugInSequence::kRepeatSequence);
    auto* outer = Sequence({inner, new CScriptTestListener}, CBrickPlugInSequence::kRepeatSequence);
    brick->GetPlugIns().AddPlugIn(outer);
    Step();
    CAdvanceToNextItemInSequence advance;
    // The brick is found by name without regard to case: "gate" finds "Gate".
    advance.m_BrickWithSequence.m_Name = "gate";
    CActionContext context;
    advance.Execute(&context);
    EXPECT_TRUE(context.m_bDone);
    // The advance goes to the innermost running sequence, so the outer one stays on its first
    // step.
    EXPECT_EQ(inner->m_CurrentIndex, 1u) << "only the innermost sequence steps on";
    EXPECT_EQ(outer->m_CurrentIndex, 0u);
    advance.Execute(&context);
    EXPECT_EQ(inner->m_CurrentIndex, 0u) << "the inner sequence repeats";
    CActionContext nobody;
    advance.m_BrickWithSequence.m_Name = "Nobody";
    // When no brick has the name, the action does not report done.
    advance.Execute(&nobody);
    EXPECT_FALSE(nobody.m_bDone);
}

TEST_F(ScriptPlugInsTest, ASequenceWithStopReportsDoneFromItsLastStepOnAndAnEmptyOneAlways) {
    CBrickPlugInSequence empty;
    CPlugInUpdateInfo info;
    empty.Start();
    empty.Update(&info);
    EXPECT_TRUE(info.m_Done);

    // Each zero wait finishes in one update, so a kStop sequence of two is done from its second
    // update on. A kRepeatSequence one loops and is never done.
    std::unique_ptr<CBrickPlugInSequence> stop(Sequence({Wait(0.0f), Wait(0.0f)}, CBrickPlugInSequence::kStop));
    stop->Start();
    std::vector<bool> done;
    for (int i = 0; i < 4; ++i) {
        CPlugInUpdateInfo step;
        stop->Update(&step);
        done.push_back(step.m_Done);
    }
    EXPECT_EQ(done, (std::vector<bool>{false, true, true, true}));

    std::unique_ptr<CBrickPlugInSequence> repeat(
        Sequence({Wait(0.0f), Wait(0.0f)}, CBrickPlugInSequence::kRepeatSequence));
    repeat->Start();
    for (int i = 0; i < 4; ++i) {
        CPlugInUpdateInfo step;
        repeat->Update(&step);
        EXPECT_FALSE(step.m_Done) << i;
    }
}

TEST_F(ScriptPlugInsTest, MessagesAndBroadcastsReachBricksByNameAndByDistance) {
    CBrickBase* near = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* far = MakeBrick("Normal", 500.0f, 150.0f);
    near->m_Name = "Door";
    std::vector<CBrickPlugInWaitForMessage*> waits;
    for (CBrickBase* brick : {near, far}) {
        auto* wait = new CBrickPlugInWaitForMessage;
        wait->m_MessageToWaitFor = "Open";
        brick->GetPlugIns().AddPlugIn(wait);
        waits.push_back(wait);
    }
    Step();
    CActionSendMessage send;
    // Send matches the message and the brick name without regard to case, and it reaches only the
    // named brick.
    send.m_Message = "OPEN";
    send.m_BrickToSendTo.m_Name = "door";
    CActionContext sent;
    send.Execute(&sent);
    EXPECT_TRUE(sent.m_bDone);
    EXPECT_TRUE(waits[0]->m_Received);
    EXPECT_FALSE(waits[1]->m_Received);

    const struct {
        float radius;
        bool hasRadius;
        bool reachesFar;
    } cases[] = {{100.0f, true, false}, {300.0f, true, true}, {0.0f, false, true}};
    for (const auto& c : cases) {
        // Start clears each wait's received flag, so every broadcast is judged on its own.
        for (CBrickPlugInWaitForMessage* wait : waits)
            wait->Start();
        CActionBroadcastMessage broadcast;
        broadcast.m_Message = "Open";
        delete broadcast.m_pBroadcastRadius;
        broadcast.m_pBroadcastRadius = c.hasRadius ? new CExpressionNumber(c.radius) : nullptr;
        CActionContext context;
        context.m_pOwner = near;
        broadcast.Execute(&context);
        EXPECT_TRUE(context.m_bDone);
        EXPECT_TRUE(waits[0]->m_Received);
        EXPECT_EQ(waits[1]->m_Received, c.reachesFar) << c.radius;
    }
}

TEST_F(ScriptPlugInsTest, IfRunsTheBranchTheConditionChoosesAndRestartsItOnAFlip) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* condition = new CExpressionLocalVariable;
    condition->m_VariableName = "Open";
    auto* choice = new CBrickPlugInIf;
    choice->m_pCondition = condition;
    auto* yes = new CScriptTestListener;
    auto* no = new CScriptTestListener;
    choice->m_pThen = yes;
    choice->m_pElse = no;
    brick->GetPlugIns().AddPlugIn(choice);
    // The variable is unset, which chooses the Else branch; that branch updates at both steps.
    Step(2);
    EXPECT_EQ(no->m_Updates, 2);
    CVariant one;
    one.SetInt(1);
    // The variable is set as "open" and read as "Open", so variable names match without regard to
    // case.
    GetLocalVariables(brick, true)->SetValue(CJString("open"), one);
    // Once the condition flips, the Then branch runs from the next step.
    Step();
    EXPECT_EQ(yes->m_Updates, 1);
    EXPECT_FALSE(choice->m_pCondition == nullptr);

    CBrickPlugInIf empty;
    empty.Start();
    CPlugInUpdateInfo info;
    empty.Update(&info);
    EXPECT_TRUE(info.m_Done) << "without a condition the empty Else is chosen";
}

TEST_F(ScriptPlugInsTest, TheWrappingTranslatorsNameThePlugInWithoutBrickPlugin) {
    CBrickPluginToSequenceTranslator toSequence;
    CBrickPluginToSimultaneousTranslator toSimultaneous;
    CBrickPlugInWaitXSeconds wait;
    CClassInfo* target = nullptr;
    // The wrapper's name drops the "BrickPlugIn" prefix from the class name, and the target is the
    // sequence class.
    EXPECT_STREQ(toSequence.CanTranslate(&wait, &target).GetText(), "Sequence(WaitXSeconds, ...)");
    EXPECT_EQ(target, CBrickPlugInSequence::SGetClassInfo());
    CBrickPlugInSimultaneous simultaneous;
    // An empty answer means no translation: a Simultaneous is not wrapped in another Simultaneous,
    // but a FastForward is, and a Sequence can be wrapped in a Sequence.
    EXPECT_TRUE(toSimultaneous.CanTranslate(&simultaneous, nullptr).IsEmpty());
    CBrickPlugInFastForward fast;
    EXPECT_FALSE(toSimultaneous.CanTranslate(&fast, nullptr).IsEmpty());
    CBrickPlugInSequence sequence;
    EXPECT_FALSE(toSequence.CanTranslate(&sequence, nullptr).IsEmpty());
    // The translation is a sequence whose single step is the plug-in that was passed in.
    std::unique_ptr<CObject> wrapped(toSequence.Translate(new CBrickPlugInDeleteSelf));
    auto* made = static_cast<CBrickPlugInSequence*>(wrapped.get());
    ASSERT_EQ(made->m_PlugIns.GetCount(), 1);
    EXPECT_TRUE(made->m_PlugIns[0]->IsKindOf(CBrickPlugInDeleteSelf::SGetClassInfo()));
}

TEST_F(ScriptPlugInsTest, OldNamesOfWaitsLoad) {
    // The older class name reads as a WaitXSeconds.
    std::unique_ptr<CObject> wait(ReadObject("CBrickPlugInWait\r\n{\r\n\tTime To Wait=3\r\n}\r\n"));
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->IsKindOf(CBrickPlugInWaitXSeconds::SGetClassInfo()));
    std::unique_ptr<CObject> brick(
        ReadObject("CBrickPlugInWaitForBrickToBeDestroyed\r\n{\r\n\tTrigger Brick Name=Keeper\r\n}\r\n"));
    ASSERT_NE(brick, nullptr);
    EXPECT_STREQ(static_cast<CBrickPlugInWaitForBrickToBeDestroyed*>(brick.get())->m_TriggerBrick.m_Name.GetText(),
                 "Keeper");
}

TEST_F(ScriptPlugInsTest, WaitForBrickAndWaitForExpressionTestEveryUpdate) {
    CBrickBase* keeper = MakeBrick("Normal", 200.0f, 150.0f);
    keeper->m_Name = "Keeper";
    CBrickPlugInWaitForBrickToBeDestroyed wait;
    // The wait looks the brick up by name, without regard to case, at every update. It is done
    // once no brick of that name is left.
    wait.m_TriggerBrick.m_Name = "keeper";
    CPlugInUpdateInfo info;
    wait.Update(&info);
    EXPECT_FALSE(info.m_Done);
    keeper->GetSprite()->Kill();
    m_Playfield->GetBricks().DeleteAll();
    CPlugInUpdateInfo after;
    wait.Update(&after);
    EXPECT_TRUE(after.m_Done);

    // With no expression set, this wait is never done.
    CBrickPlugInWaitForExpression never;
    CPlugInUpdateInfo pending;
    never.Update(&pending);
    EXPECT_FALSE(pending.m_Done);
}

TEST_F(ScriptPlugInsTest, FloatingTextRisesFromTheBrickOnEveryUpdateItIsActive) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* text = new CBrickPlugInSpawnFloatingText;
    brick->GetPlugIns().AddPlugIn(text);
    const size_t before = m_Playfield->GetLayerList(CPlayfield::kForegroundLayer).GetCount();
    // One floating text is added to the foreground layer at each of the three steps.
    Step(3);
    EXPECT_EQ(m_Playfield->GetLayerList(CPlayfield::kForegroundLayer).GetCount(), before + 3);
}

TEST_F(ScriptPlugInsTest, TheExpressionTesterListsEachValueAfterItsExpression) {
    CBrickPlugInExpressionTester tester;
    CPropertyArrayProperty* expressions =
        static_cast<CPropertyArrayProperty*>(CBrickPlugInExpressionTester::SGetClassInfo()->FindProperty("Expressions"));
    expressions->SetCount(&tester, 2);
    tester.m_Expressions[0] = new CExpressionNumber(4.0f);
    // A null entry is skipped, so only one line, "expression=value", is listed.
    tester.m_Expressions[1] = nullptr;
    CDynamicArray<CJString*> lines;
    tester.GetLines(lines);
    ASSERT_EQ(lines.GetCount(), 1u);
    EXPECT_STREQ(lines[0]->GetText(), "4=4");
    // The caller owns the returned lines: each is deleted, then the array's storage is freed.
    delete lines[0];
    lines.FreeStorage();
}

} // namespace

namespace {

TEST_F(ScriptPlugInsTest, ATimedTriggerInASequenceSetsAVariableOnANamedBrick) {
    CBrickBase* counter = MakeBrick("Steel", 100.0f, 100.0f);
    counter->m_Name = "Counter";
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* action = new CSetForeignVariableAction;
    action->m_Brick.m_Name = "counter";
    action->m_VariableName = "Ticks";
    auto* trigger = new CBrickPlugInTriggerActionEveryXSeconds;
    // After the wait ends, the trigger's 0.1 s period ends at its 7th update, which is the 23rd
    // update of the brick.
    trigger->m_TimeToWait = 0.1f;
    trigger->m_pAction = action;
    Give(brick, Sequence({Wait(0.25f), trigger}, CBrickPlugInSequence::kRepeatSequence));
    // The wait ends at the 16th update (0.25 s less 15 steps of 0.016666668 stays just above 0); the trigger's
    // period ends at its 7th update for the same reason.
    Step(22);
    // The counter brick has no variables until the action first writes one, so the lookup without
    // creating them returns null.
    EXPECT_EQ(GetLocalVariables(counter, false), nullptr);
    Step();
    ASSERT_NE(GetLocalVariables(counter, false), nullptr);
    // The variable was written as "Ticks" and is found as "ticks", with the value 1 after one run.
    EXPECT_STREQ(GetLocalVariables(counter, false)->Find(CJString("ticks"))->m_Value.GetText(), "1");
}

} // namespace
