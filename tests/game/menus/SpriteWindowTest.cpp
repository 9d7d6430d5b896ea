// The sprite window: sized to the sprite's whole animation over its first 120 steps, with the sprite placed so
// that the animation starts at the window's top-left; no sprite, no size.
#include "game/menus/SpriteWindow.h"
#include "game/play/LayeredSprite.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

namespace {

class SpriteWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (m_Sequence) {
            m_Sequence->FreeFrames();
            delete m_Sequence;
        }
    }
    // The sequence is kept in m_Sequence so TearDown can free it; with friction 1.0 the sprite
    // keeps velocityX on each step.
    CLayeredSprite* MakeSprite(float velocityX) {
        m_Sequence = MakeSolidSequence(1, 10, 6);
        auto* sprite = new CLayeredSprite;
        sprite->AddLayer(m_Sequence);
        sprite->m_Velocity = CFPoint(velocityX, 0.0f);
        sprite->m_Friction = 1.0f;
        return sprite;
    }
    CSequence* m_Sequence = nullptr;
};

// Width 50 at a third of a pixel per step is the 10-pixel frame plus 40 pixels covered over 120
// steps; at rest it is the frame's 10.
TEST_F(SpriteWindowTest, TheWindowFitsTheWholeAnimation) {
    const struct {
        float m_VelocityX;
        int m_Width;
    } cases[] = {{0.0f, 10}, {1.0f / 3.0f, 50}};
    for (const auto& c : cases) {
        CSpriteWindow window(nullptr, MakeSprite(c.m_VelocityX));
        ASSERT_NE(window.GetSprite(), nullptr);
        CIntRect one;
        window.GetSprite()->GetBounds(one);
        EXPECT_EQ(window.GetWidth(), c.m_Width) << "moving " << c.m_VelocityX << " a step";
        EXPECT_EQ(window.GetHeight(), 6);
        // The sprite is offset by its one-frame bounds, so the animation's top-left lands at the
        // window's origin.
        EXPECT_EQ(window.GetSprite()->m_X, -one.left);
        EXPECT_EQ(window.GetSprite()->m_Y, -one.top);
        EXPECT_FLOAT_EQ(window.GetSprite()->m_Position.x, static_cast<float>(-one.left));
        // The sprite is detached before its sequence is freed, and m_Sequence is cleared so
        // TearDown skips it.
        window.SetSprite(nullptr);
        m_Sequence->FreeFrames();
        delete m_Sequence;
        m_Sequence = nullptr;
    }
}

TEST_F(SpriteWindowTest, WithoutASpriteNothingSteps) {
    // With no sprite, Update leaves the size set by SetSize unchanged.
    CSpriteWindow window(nullptr, nullptr);
    window.SetSize(7, 8);
    window.Update(1.0f / 60.0f);
    EXPECT_EQ(window.GetSprite(), nullptr);
    EXPECT_EQ(window.GetWidth(), 7);
}

} // namespace
