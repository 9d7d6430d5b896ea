// Round trips of the playfield's block stream blocks: each writer's block, read back by the reader of its name,
// does again what was recorded (draws into the replay target or spawns on the playfield).
#include "game/play/PlayfieldStream.h"

#include "engine/files/BlockStream.h"
#include "game/play/SpriteAIPlayAnimationOnce.h"
#include "game/scenery/ParticleGeneratorInfo.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Every block written in a test is read back through this one stream, so the replay target and the
// playfield the readers use must be in place before the first read.
class PlayfieldStreamTest : public ::testing::Test {
protected:
    PlayfieldStreamTest() {
        // Readers are registered on the stream once, in the constructor; ReadBlock picks a reader
        // by the block's name.
        m_Stream.RegisterReaders(3);
        // Draw blocks replay into m_Target, which records each blit instead of drawing.
        SetStreamReplayTarget(&m_Target);
        m_Sequence = AddTestSequence("Stream Test Spark", 4);
        // The spark generator has one particle type from the test sequence, six particles, no cone
        // and speed 60, so every spark goes in the direction given to the writer.
        CParticleTypeEntry type;
        type.m_SequenceIndex = m_Sequence;
        type.m_Sequence = GetSequenceList().GetAt(m_Sequence);
        m_Generator.m_ParticleTypes.Add(type);
        m_Generator.m_Particles = 6;
        m_Generator.m_ConeAngle = 0.0f;
        m_Generator.m_Velocity = 60.0f;
    }
    ~PlayfieldStreamTest() override {
        // The replay target is global, so it is reset before m_Target goes away, and the spawned
        // sprites are cleared from the playfield.
        SetStreamReplayTarget(nullptr);
        m_Playfield.ClearAllLists();
    }

    // Reads one block and answers its reader's result.
    int ReadOne() {
        // Starting at -1 lets a test tell a reader's 0 or 1 from a read that set nothing;
        // ReadBlock must also report success.
        int result = -1;
        EXPECT_TRUE(m_Stream.ReadBlock(&result));
        return result;
    }

    CBlockStream m_Stream;
    CRecordingFrame m_Target;
    // Spawn blocks add their sprites to this playfield, which as the most recently constructed one
    // is the current playfield.
    CPlayfield m_Playfield;
    CParticleGeneratorInfo m_Generator;
    int m_Sequence = -1;
};

} // namespace

TEST_F(PlayfieldStreamTest, MidLayerIsDrawnAgain) {
    CSequence* midground = GetSequenceList().GetAt(m_Sequence);
    m_Playfield.m_pMidgroundImage = midground;
    // The block names only the mid layer; replaying it draws the playfield's current midground
    // image, so exactly one blit is expected.
    WriteDrawMidLayerToStream(m_Stream);
    EXPECT_EQ(ReadOne(), 0);
    ASSERT_EQ(m_Target.m_Blits.size(), 1u);
    // The frame shown depends on the clock, which may tick between the drawing and this check.
    bool ofTheSequence = false;
    for (uint32_t i = 0; i < midground->GetFrameCount(); ++i)
        ofTheSequence = ofTheSequence || m_Target.m_Blits[0] == midground->GetFrame(i);
    EXPECT_TRUE(ofTheSequence);
    m_Playfield.m_pMidgroundImage = nullptr;
}

TEST_F(PlayfieldStreamTest, ANamedListIsDrawnAgain) {
    std::unique_ptr<CFrame> brick(MakeSolidFrame(6, 6));
    std::unique_ptr<CFrame> decoration(MakeSolidFrame(6, 6));
    m_Playfield.GetBricks().Append(MakeLoggingSprite("brick", 50, 50, brick.get()));
    m_Playfield.GetLayerList(0).Append(MakeLoggingSprite("decoration", 60, 60, decoration.get()));
    // List 5 replays the bricks and list 6 the first layer list, so the blits come back in that
    // order.
    WriteDrawSpriteListToStream(m_Stream, 5);
    WriteDrawSpriteListToStream(m_Stream, 6);
    ReadOne();
    ReadOne();
    ASSERT_EQ(m_Target.m_Blits.size(), 2u);
    EXPECT_EQ(m_Target.m_Blits[0], brick.get());
    EXPECT_EQ(m_Target.m_Blits[1], decoration.get());
}

TEST_F(PlayfieldStreamTest, AnEffectSpriteIsSpawnedAgain) {
    const CColor tint(10, 20, 30, 200);
    // The position, velocity, tint, fade fraction 0.3, rotation 0.7 and scales 1.5 and 0.5 come
    // back on a sprite spawned in layer list 1.
    WriteAnimatedEffectSpriteToStream(m_Stream, m_Sequence, CFPoint{123.5f, 45.25f}, 1, CFPoint{1.5f, -2.0f}, 2.0f,
                                      &tint, 0.3f, 0.7f, 1.5f, 0.5f);
    EXPECT_EQ(ReadOne(), 0);
    ASSERT_EQ(m_Playfield.GetLayerList(1).GetCount(), 1u);
    auto* sprite = static_cast<CLayeredSprite*>(m_Playfield.GetLayerList(1).GetAt(0));
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 123.5f);
    EXPECT_FLOAT_EQ(sprite->m_Position.y, 45.25f);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -2.0f);
    EXPECT_FLOAT_EQ(sprite->m_Rotation, 0.7f);
    EXPECT_FLOAT_EQ(sprite->m_ScaleX, 1.5f);
    EXPECT_FLOAT_EQ(sprite->m_ScaleY, 0.5f);
    EXPECT_EQ(sprite->m_Tint, tint);
    EXPECT_EQ(sprite->GetLayer(0)->m_Sequence, GetSequenceList().GetAt(m_Sequence));
    auto* effect = static_cast<CSpriteAIPlayAnimationOnce*>(sprite->m_AI);
    ASSERT_NE(effect, nullptr);
    // The speed 2.0 comes back scaled: 2.0 × 15 / 60 = 0.5.
    EXPECT_FLOAT_EQ(effect->m_Speed, 2.0f * 15.0f / 60.0f);
    EXPECT_FLOAT_EQ(effect->m_FadeFraction, 0.3f);
}

TEST_F(PlayfieldStreamTest, SparksAreSpawnedAgainWithTheirGenerator) {
    const CColor tint(1, 2, 3, 255);
    // Sparks spread up to 4 across and 2 down from (300, 200) into layer list 2; the direction pi
    // sends all six to the left.
    WriteSparksToStream(m_Stream, CFPoint{300, 200}, 0, 4.0f, 2.0f, 3.1415927f, m_Generator, &tint, 2, 1.0f, 1.0f);
    EXPECT_EQ(ReadOne(), 0);
    CSpriteList& list = m_Playfield.GetLayerList(2);
    ASSERT_EQ(list.GetCount(), 6u);
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const CSprite* spark = list.GetAt(i);
        EXPECT_LE(std::fabs(spark->m_Position.x - 300.0f), 4.0f);
        EXPECT_LE(std::fabs(spark->m_Position.y - 200.0f), 2.0f);
        EXPECT_LT(spark->m_Velocity.x, 0.0f); // direction pi: to the left
        EXPECT_EQ(spark->m_Tint, tint);
    }
}

TEST_F(PlayfieldStreamTest, SparksInTheShortFormKeepWholePixelsAndTheDirection) {
    // The short form rounds the position to whole pixels, 300.4 to 300 and 199.6 to 200, and with
    // no spread every spark sits there; direction pi/2 gives no sideways speed and a positive y
    // speed.
    WriteSparksToStreamSmallFormat(m_Stream, CFPoint{300.4f, 199.6f}, 1, 0.0f, 0.0f, 1.5707964f, m_Generator);
    EXPECT_EQ(ReadOne(), 0);
    CSpriteList& list = m_Playfield.GetLayerList(3);
    ASSERT_EQ(list.GetCount(), 6u);
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const CSprite* spark = list.GetAt(i);
        EXPECT_FLOAT_EQ(spark->m_Position.x, 300.0f);
        EXPECT_FLOAT_EQ(spark->m_Position.y, 200.0f);
        EXPECT_NEAR(spark->m_Velocity.x, 0.0f, 1e-4f);
        EXPECT_GT(spark->m_Velocity.y, 0.0f);
    }
}

TEST_F(PlayfieldStreamTest, OneSpriteIsDrawnAgain) {
    CLayeredSprite sprite;
    sprite.AddLayer(GetSequenceList().GetAt(m_Sequence));
    // Frame 2 is drawn at (70, 80); the expected rectangle starts 5 left of and 3 above that
    // point.
    sprite.GetLayer(0)->SetFrame(2);
    sprite.SetPosition(70, 80);
    WriteSpriteDrawToStream(m_Stream, &sprite, m_Sequence);
    EXPECT_EQ(ReadOne(), 0);
    ASSERT_EQ(m_Target.m_Blits.size(), 1u);
    EXPECT_EQ(m_Target.m_Blits[0], GetSequenceList().GetAt(m_Sequence)->GetFrame(2));
    EXPECT_EQ(m_Target.m_BlitRects[0].left, 70 - 5);
    EXPECT_EQ(m_Target.m_BlitRects[0].top, 80 - 3);
}

TEST_F(PlayfieldStreamTest, ElectricityIsDrawnAgain) {
    WriteElectricityToStream(m_Stream, CFPoint{100, 100}, CFPoint{200, 150}, CColor(255, 255, 0, 255), 3);
    EXPECT_EQ(ReadOne(), 0);
    // Counts pixels in a window around the line from (100, 100) to (200, 150) whose third byte of
    // the four per pixel is set; more than 50 means a line was drawn.
    int lit = 0;
    for (int y = 80; y < 170; ++y)
        for (int x = 90; x < 210; ++x)
            lit += m_Target.GetRow(y)[x * 4 + 2] != 0 ? 1 : 0;
    EXPECT_GT(lit, 50);
}

TEST_F(PlayfieldStreamTest, TheEndOfAFrameIsTold) {
    WriteDrawSpriteListToStream(m_Stream, 0);
    WriteEndOfFrameToStream(m_Stream);
    EXPECT_EQ(ReadOne(), 0);
    // Draw blocks answer 0 and the end-of-frame block answers 1, after which the stream holds no
    // more bytes.
    EXPECT_EQ(ReadOne(), 1);
    EXPECT_FALSE(m_Stream.HasBytes(1));
}

TEST_F(PlayfieldStreamTest, ACutBlockSpawnsNothingHarmful) {
    // Sparks for layer list 3 with no tint, whose bytes are then cut to half.
    WriteSparksToStream(m_Stream, CFPoint{300, 200}, 0, 4.0f, 2.0f, 0.0f, m_Generator, nullptr, 3, 1.0f, 1.0f);
    CBlockStream cut;
    cut.RegisterReaders(3);
    // Silent mode keeps the broken read from reporting; its result is ignored, and the test only
    // requires that any spark it spawned has finite numbers.
    cut.SetSilent(true);
    cut.AppendBytes(m_Stream.GetData(), m_Stream.GetLength() / 2);
    int result = -1;
    cut.ReadBlock(&result);
    for (size_t i = 0; i < m_Playfield.GetLayerList(3).GetCount(); ++i) {
        const CSprite* spark = m_Playfield.GetLayerList(3).GetAt(i);
        EXPECT_TRUE(std::isfinite(spark->m_Position.x));
        EXPECT_TRUE(std::isfinite(spark->m_Velocity.y));
    }
}
