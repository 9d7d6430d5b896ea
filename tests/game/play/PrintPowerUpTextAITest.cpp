// Tests of the rising power-up name text: ageing with newer texts, the opacity over its life (also with no fading
// time at all), the position limits, and spawning into the foreground list.
#include "game/play/PrintPowerUpTextAI.h"

#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

#include <gtest/gtest.h>

namespace {
// Steps until the text's sprite dies; the number of updates it lived through.
int StepsToLive(CSprite& sprite) {
    int steps = 0;
    while (!sprite.IsDead() && steps < 100000) {
        sprite.Update();
        ++steps;
    }
    return steps;
}
} // namespace

TEST(PrintPowerUpTextAI, NewerTextsMakeOlderOnesAgeFaster) {
    CSprite sprites[4];
    CPrintPowerUpTextAI* texts[4];
    for (int i = 0; i < 4; ++i) {
        texts[i] = new CPrintPowerUpTextAI(CJString("Power"));
        sprites[i].AddAI(texts[i]);
    }
    // Default display time 2 s: the last one lives 120 steps (and dies on the 121st), the first ages 4 times as fast.
    int first = StepsToLive(sprites[0]);
    int last = StepsToLive(sprites[3]);
    EXPECT_EQ(last, 121);
    // The float countdown may reach zero a step early.
    EXPECT_NEAR(first, 31, 1);
    EXPECT_NEAR(StepsToLive(sprites[1]), 41, 1);
    EXPECT_NEAR(StepsToLive(sprites[2]), 61, 1);
}

TEST(PrintPowerUpTextAI, OpacityAndRemainOpaqueLimits) {
    CPowerUpTextDisplayOptions options;
    SetPowerUpTextDisplayOptions(&options);
    CSprite sprite;
    auto* text = new CPrintPowerUpTextAI(CJString("Freeze"));
    sprite.AddAI(text);
    EXPECT_FLOAT_EQ(text->GetOpacity(), 1.0f);
    for (int i = 0; i < 90; ++i) // 1.5 s: still opaque
        sprite.Update();
    EXPECT_NEAR(text->GetOpacity(), 1.0f, 1e-4);
    for (int i = 0; i < 15; ++i) // 0.25 s more: half way through the fade
        sprite.Update();
    EXPECT_NEAR(text->GetOpacity(), 0.5f, 1e-3);

    // No fading time: opaque all its life, never a division by zero.
    struct Case {
        float displayTime, remainOpaque;
    } cases[] = {{2.0f, 100.0f}, {0.0f, 75.0f}, {2.0f, 120.0f}};
    for (const Case& c : cases) {
        options.m_DisplayTime = c.displayTime;
        options.m_RemainOpaque = c.remainOpaque;
        EXPECT_EQ(text->GetOpacity(), 1.0f) << c.displayTime << " " << c.remainOpaque;
    }
    SetPowerUpTextDisplayOptions(nullptr);
}

TEST(PrintPowerUpTextAI, RisesAndStaysInsideThePlayfield) {
    CSprite sprite;
    auto* text = new CPrintPowerUpTextAI(CJString("Laser"));
    sprite.AddAI(text);
    sprite.SetPosition(620, 300);
    int x = 0;
    int y = 0;
    text->GetTextPosition(&sprite, 41, 12, x, y);
    EXPECT_EQ(x, 626 - 20 - 4); // shifted left to end 4 pixels inside
    EXPECT_EQ(y, 300 - 12);
    for (int i = 0; i < 60; ++i)
        sprite.Update();
    text->GetTextPosition(&sprite, 41, 12, x, y);
    EXPECT_NEAR(y, 300 - 10 - 12, 1); // 10 pixels per second, truncated
    EXPECT_EQ(sprite.m_X, 620);       // the sprite itself does not move
    sprite.SetPosition(0, 700);
    text->GetTextPosition(&sprite, 41, 12, x, y);
    EXPECT_EQ(x, 11 + 20 + 4);
    EXPECT_NEAR(y, 600 - 10 - 12, 1);
}

TEST(PrintPowerUpTextAI, SpawnIntoTheForegroundList) {
    EXPECT_EQ(SpawnPowerUpText(CFPoint(5, 5), CJString("x")), -1);
    CPlayfield playfield;
    CSpriteList& foreground = playfield.GetLayerList(CPlayfield::kForegroundLayer);
    foreground.Append(new CSprite);
    int before = CPrintPowerUpTextAI::GetTextCount();
    EXPECT_EQ(SpawnPowerUpText(CFPoint(100, 200), CJString("Multi Ball")), 1);
    CSprite* sprite = foreground.GetAt(1);
    auto* text = static_cast<CPrintPowerUpTextAI*>(sprite->FindAI(CPrintPowerUpTextAI::SGetClassInfo()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetSerial(), before + 1);
    EXPECT_FLOAT_EQ(sprite->m_Friction, 1.0f);
    EXPECT_EQ(sprite->m_X, 100);
}
