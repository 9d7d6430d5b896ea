// One frame of a level under fire on one core: the playfield's fixed step and its drawing into an 800 x 600 32-bit
// back frame with 100 balls bouncing between 300 bricks, four ships whose laser guns fire as fast as they may, and
// 50 stinger missiles in flight that share out the bricks. The goal is under 1.5 ms a frame for the update and the
// drawing.
//
// The bricks are real bricks of a plain style that balls, lasers and missiles break; every broken brick is laid
// again at the start of the next frame, so that the level stays full.
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/AccessoryGunBasicDual.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ShotStingerMissile.h"
#include "game/play/SpriteList.h"
#include "game/play/ship/PlayerAI.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Allocates a 32-bit frame of one colour, stored as blue, green, red, alpha per pixel. When round
// is set, pixels whose centre lies outside the inscribed ellipse get alpha 0.
CFrame* MakeFrame(int width, int height, uint8_t red, uint8_t green, uint8_t blue, bool round) {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
            // dx and dy run from about -0.5 to 0.5 across the frame, so 0.25 is radius 0.5
            // squared; in a 16 x 16 frame corner pixel 0,0 gives 0.469^2 * 2 = 0.44 and is
            // cleared.
            const bool inside = !round || dx * dx + dy * dy <= 0.25f;
            uint8_t* pixel = frame->GetRow(y) + x * 4;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            pixel[3] = inside ? 255 : 0;
        }
    // Offsets the frame by half its size, e.g. -8,-8 for 16 x 16.
    frame->SetOffset(-width / 2, -height / 2);
    return frame;
}

int AddSequence(const char* name, int frames, int width, int height, bool round) {
    // Returns the existing index for a name already registered, so a second level built in the
    // same process reuses its pictures.
    int index = GetSequenceList().Find(name);
    if (index >= 0)
        return index;
    // A "!None" placeholder is added first into an empty list, so the bench sequences never get
    // index 0.
    if (GetSequenceList().GetCount() == 0)
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
    auto* sequence = new CSequence;
    for (int i = 0; i < frames; ++i)
        sequence->AppendFrame(MakeFrame(width, height, static_cast<uint8_t>(120 + 20 * i), 180, 90, round), false,
                              false);
    return GetSequenceList().AddObject(sequence, CJString(name));
}

int AddBrickStyle() {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    // Same find-or-add rule as AddSequence, with the same "!None" placeholder at index 0.
    int index = styles.Find("Bench Target");
    if (index >= 0)
        return index;
    if (styles.GetCount() == 0)
        styles.AddObject(new CBrickStyleSheetNormal, CJString("!None"));
    auto* style = new CBrickStyleSheetNormal;
    // A 28 x 16 collision rectangle centred on the brick, the same size as the "Bench Brick"
    // picture.
    const float corners[4][2] = {{-14.0f, -8.0f}, {14.0f, -8.0f}, {14.0f, 8.0f}, {-14.0f, 8.0f}};
    for (const auto& corner : corners)
        style->m_CollisionPoly.SetPoint(corner[0], corner[1], -1);
    style->m_CollisionPoly.Close();
    return styles.AddObject(style, CJString("Bench Target"));
}

class CLevelUnderFire {
public:
    CLevelUnderFire() {
        // Fixed seeds give every run the same random state.
        g_GameRandom.Seed(7);
        g_MiscRandom.Seed(11);
        for (const char* name : {"Ball", "Small Ball", "Ball/Small Ball", "Player Parts/Thrust Left",
                                 "Player Parts/Thrust Right", "RS Small Guns Recoil Left", "RS Small Guns"})
            AddSequence(name, 1, 16, 16, true);
        for (const char* name :
             {"RS Small Shield", "RS Small Shield 2", "RS Normal Shield", "RS Long Shield", "RS Biggest Shield"})
            AddSequence(name, 1, 60, 10, false);
        m_BrickSequence = AddSequence("Bench Brick", 1, 28, 16, false);
        m_ShotSequence = AddSequence("Bench Shot", 1, 4, 12, false);
        // The missile's own default picture, which every new missile looks up.
        m_MissileSequence = AddSequence("Power Ups/Stinger Missile", 16, 10, 10, true);
        m_TargetStyle = AddBrickStyle();

        m_Playfield.m_Game.m_Difficulty = 1;
        m_Playfield.m_Game.m_MaxPlayers = 1;
        m_Playfield.m_ShowScoreboard = true;
        m_Background.reset(MakeFrame(800, 600, 20, 30, 60, false));
        m_Playfield.m_pBackgroundImage = m_Background.get();
        m_Back.AllocateAndBuildRows(800, 600, 32);

        // One slot per brick position in a grid of 20 columns and 15 rows; TopUp refills a slot
        // whose brick is gone or dead.
        m_Cells.resize(300);

        for (int i = 0; i < 4; ++i) {
            auto* ship = new CLayeredSprite;
            // Ships sit at x = 100, 240, 380 and 520 on row y = 560.
            ship->SetPosition(100.0f + 140.0f * static_cast<float>(i), 560.0f);
            auto* ai = new CPlayerAI(ship, 0, 0, static_cast<CShipInput*>(nullptr));
            ship->AddAI(ai);
            m_Playfield.GetShips().Append(ship);
            auto* gun = new CAccessoryGunLaser;
            auto* shot = new CShotGunLaser;
            shot->m_ShotSequence = m_ShotSequence;
            gun->m_ShotType = shot;
            ai->SetAccessory(gun);
            gun->AttachToShip(ship);
            gun->AddAnother();
            m_Guns.push_back(gun);
        }
        TopUp();
    }
    // The playfield's lists are cleared in the body, before any member is destroyed.
    ~CLevelUnderFire() { m_Playfield.ClearAllLists(); }

    int CountTargets() {
        int count = 0;
        CSpriteList& bricks = m_Playfield.GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i)
            count += CastToBrickBase(bricks.GetAt(i)->m_AI) != nullptr && !bricks.GetAt(i)->IsDead() ? 1 : 0;
        return count;
    }

    // The level keeps its 100 balls, its band of 40 target bricks and its 50 missiles.
    void TopUp() {
        while (m_Playfield.GetBalls().GetCount() < 100) {
            // i is the current ball count, so a lost ball is replaced at that index's place. E.g.
            // i = 10 gives position 95,480 and angle 3.82 rad, a velocity of about -4.67,-3.76 at
            // speed 6.
            const auto i = static_cast<float>(m_Playfield.GetBalls().GetCount());
            CBallAI* ball = m_Playfield.AddNewBall();
            CSprite* sprite = ball->GetSprite();
            sprite->SetPosition(40.0f + 5.5f * i, 420.0f + std::fmod(i, 7.0f) * 20.0f);
            const float angle = 3.6f + 0.022f * i;
            sprite->m_Velocity = CFPoint{6.0f * std::cos(angle), 6.0f * std::sin(angle)};
            ball->m_Speed = 6.0f;
        }
        for (size_t cell = 0; cell < m_Cells.size(); ++cell) {
            if (m_Cells[cell].Get() != nullptr && !m_Cells[cell].Get()->IsDead())
                continue;
            // Cell 299 gives 591,334. The 29 x 21 pitch leaves a 1-pixel gap between 28-pixel-wide
            // bricks and a 5-pixel gap between 16-pixel-high rows.
            const CFPoint centre(40.0f + 29.0f * static_cast<float>(cell % 20),
                                 40.0f + 21.0f * static_cast<float>(cell / 20));
            CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, m_TargetStyle, kNewBrick, nullptr, &centre);
            // A brick that fails to be created leaves its slot empty, and the next TopUp tries
            // again.
            if (sprite == nullptr)
                continue;
            sprite->AddLayer(GetSequenceList().GetAt(m_BrickSequence));
            // The brick's starting position is also stored as its previous position.
            sprite->StorePreviousPosition();
            m_Playfield.GetBricks().Append(sprite);
            m_Cells[cell] = sprite;
        }
        CSpriteList& shots = m_Playfield.GetShots();
        size_t missiles = 0;
        for (size_t i = 0; i < shots.GetCount(); ++i)
            missiles += shots.GetAt(i)->FindAI(CShotStingerMissile::SGetClassInfo()) != nullptr ? 1 : 0;
        // Adds missiles until 50 carry a stinger-missile AI; e.g. the 50th is placed at x = 40 +
        // 11 * 49 = 579, y = 540.
        for (; missiles < 50; ++missiles) {
            auto* sprite = new CLayeredSprite;
            sprite->SetPosition(40.0f + 11.0f * static_cast<float>(missiles % 50), 540.0f);
            sprite->StorePreviousPosition();
            auto* missile = new CShotStingerMissile;
            missile->m_ShotSequence = m_MissileSequence;
            missile->AttachToSprite(sprite);
        }
    }

    void Update() {
        // Topping up first means every step starts with full ball, brick and missile counts.
        TopUp();
        for (CAccessoryGunBasicDual* gun : m_Guns)
            gun->Fire();
        // Advances the playfield by one fixed step of 1/60 second.
        m_Playfield.Update(1.0f / 60.0f);
    }
    void Draw() {
        // Drawing order is background, then playfield, then overlays, each painting over the one
        // before.
        m_Playfield.DrawBackground(&m_Back);
        m_Playfield.Draw(&m_Back);
        m_Playfield.DrawOverlays(&m_Back);
    }

    CPlayfield m_Playfield;
    std::unique_ptr<CFrame> m_Background;
    CFrame m_Back;
    std::vector<CAccessoryGunBasicDual*> m_Guns;
    int m_BrickSequence = 0;
    std::vector<CSpritePointer> m_Cells;
    int m_ShotSequence = 0;
    int m_MissileSequence = 0;
    int m_TargetStyle = 0;
};

void BM_LevelUnderFireFrame(benchmark::State& state) {
    CLevelUnderFire level;
    // 120 untimed frames, two seconds of steps, bring shots and missiles into flight before timing
    // starts.
    for (int warm = 0; warm < 120; ++warm) {
        level.Update();
        level.Draw();
    }
    for (auto _ : state) {
        level.Update();
        level.Draw();
        // Reading a row of the back frame keeps the drawing from being optimised away.
        benchmark::DoNotOptimize(level.m_Back.GetRow(300));
    }
    state.counters["balls"] = static_cast<double>(level.m_Playfield.GetBalls().GetCount());
    state.counters["shots"] = static_cast<double>(level.m_Playfield.GetShots().GetCount());
    state.counters["bricks"] = static_cast<double>(level.CountTargets());
}
BENCHMARK(BM_LevelUnderFireFrame)->Unit(benchmark::kMillisecond);

// Runs the same level without drawing, so the difference from the full frame is the drawing cost.
void BM_LevelUnderFireUpdateOnly(benchmark::State& state) {
    CLevelUnderFire level;
    for (int warm = 0; warm < 120; ++warm)
        level.Update();
    for (auto _ : state)
        level.Update();
}
BENCHMARK(BM_LevelUnderFireUpdateOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
