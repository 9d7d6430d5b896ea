// Plug-ins and scripts of levels from outside that once crashed or flooded the game: a script that sends a plain
// message under the name of a message class with fields of its own, messages that answer messages without end, a
// blast of range 0, and the caps on what a level may start at once (falling power-ups, sounds in one step).
#include "game/bricks/BrickPoisonousSpaceship.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/SpriteList.h"
#include "game/plugins/BrickPlugInDestroySelf.h"
#include "game/plugins/BrickPlugInMoveAlongPath.h"
#include "game/plugins/BrickPlugInPoisoned.h"
#include "game/plugins/BrickPlugInSequence.h"
#include "game/plugins/BrickPlugInTrigger.h"
#include "game/plugins/BrickPlugInWait.h"
#include "game/script/Expression.h"
#include "game/script/ScriptPosition.h"
#include "tests/game/plugins/ScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HostilePlugInValuesTest : public ScriptTest {
protected:
    // The plug-in as a level file gives it: read back from the text it saves.
    CBrickPlugIn* GiveFromText(CBrickBase* brick, CBrickPlugIn* plugIn) {
        std::unique_ptr<CBrickPlugIn> original(plugIn);
        auto* read = dynamic_cast<CBrickPlugIn*>(ReadObject(SaveText(*plugIn)));
        EXPECT_NE(read, nullptr) << SaveText(*plugIn);
        if (read != nullptr)
            brick->GetPlugIns().AddPlugIn(read);
        return read;
    }
};

} // namespace

TEST_F(HostilePlugInValuesTest, APlainMessageUnderTheHitMessagesNameIsNeverReadAsAHit) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    ASSERT_NE(brick, nullptr);
    brick->m_Name = "Target";
    auto* hits = new CBrickPlugInWaitForMultipleHits;
    hits->m_ShieldDamageFromHits = true;
    auto* waits = static_cast<CBrickPlugInWaitForMultipleHits*>(GiveFromText(brick, hits));
    GiveFromText(brick, new CBrickPlugInSpeedUp);
    GiveFromText(brick, new CBrickPlugInPoisoned);
    Step();
    ASSERT_NE(waits, nullptr);
    const uint32_t before = waits->m_Remaining;

    CActionSendMessage send;
    send.m_Message = "CBrickHitByBallOrShotMessage";
    send.m_BrickToSendTo.m_Name = "Target";
    CActionContext sent;
    send.Execute(&sent);

    CActionBroadcastMessage broadcast;
    broadcast.m_Message = "CBrickHitByBallOrShotMessage";
    CActionContext context;
    context.m_pOwner = brick;
    broadcast.Execute(&context);
    Step();
    // The wait counts what scripts call a hit; the speed-up and the poison, which need the ball, do nothing.
    EXPECT_EQ(waits->m_Remaining + 2, before);
    EXPECT_FALSE(brick->IsDead());
}

TEST_F(HostilePlugInValuesTest, ABlastOfRangeZeroTakesItsOwnBrickAndNoOther) {
    CBrickBase* centre = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* aside = MakeBrick("Normal", 240.0f, 150.0f);
    auto* blast = new CBrickPlugInDestroyBricksNearPoint;
    blast->m_Range = 0.0f;
    GiveFromText(centre, blast);
    const CSpritePointer centreSprite(centre->GetSprite()), asideSprite(aside->GetSprite());
    Step(2);
    EXPECT_TRUE(!centreSprite || centreSprite->IsDead());
    EXPECT_TRUE(asideSprite && !asideSprite->IsDead());
}

TEST_F(HostilePlugInValuesTest, FallingPowerUpsStopAtTheirCap) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    const CDynamicArray<int32_t> none;
    size_t dropped = 0;
    for (size_t i = 0; i < kMaxPlayfieldDrops + 50; ++i)
        if (m_Playfield->DropPowerUp(brick->GetSprite(), m_Gift, false, none) != nullptr)
            ++dropped;
    EXPECT_EQ(dropped, kMaxPlayfieldDrops);
    EXPECT_EQ(m_Playfield->GetPowerUps().GetCount(), kMaxPlayfieldDrops);
}

TEST_F(HostilePlugInValuesTest, SoundsStartedInOneStepStopAtTheirAllowanceUntilTheNextStep) {
    const int damage = GetAudioArray().Find("Damage");
    ASSERT_GT(damage, 0);
    ResetGameSoundStarts();
    for (int i = 0; i < 1000; ++i)
        PlayGameSound(damage);
    EXPECT_EQ(m_Damage->m_Plays, kMaxGameSoundsPerStep);
    ResetGameSoundStarts();
    PlayGameSound(damage);
    EXPECT_EQ(m_Damage->m_Plays, kMaxGameSoundsPerStep + 1);
}

TEST_F(HostilePlugInValuesTest, HitTriggersThatBroadcastHitsToEveryBrickEndTheirChain) {
    // Each brick answers a hit by broadcasting a hit to all of them: unbounded, the chain would never end.
    for (int i = 0; i < 20; ++i) {
        CBrickBase* brick = MakeBrick("Normal", 40.0f + static_cast<float>(i) * 25.0f, 150.0f);
        auto* trigger = new CBrickPlugInTriggerActionWhenHit;
        trigger->m_RetriggerDisallowTime = 0.0f;
        auto* broadcast = new CActionBroadcastMessage;
        broadcast->m_Message = "CBrickHitByBallOrShotMessage";
        delete broadcast->m_pBroadcastCenter;
        broadcast->m_pBroadcastCenter = new CScriptPositionThisBrick;
        delete broadcast->m_pBroadcastRadius;
        broadcast->m_pBroadcastRadius = nullptr;
        delete trigger->m_pAction;
        trigger->m_pAction = broadcast;
        GiveFromText(brick, trigger);
    }
    Step();
    CBrickBase* first = GetBrickOfSprite(m_Playfield->GetBricks().GetAt(0));
    ASSERT_NE(first, nullptr);
    CBrickHitByBallOrShotMessage hit(&m_Ball);
    first->SendMessageToPlugIns(&hit);
    SUCCEED() << "the chain ended";
}
