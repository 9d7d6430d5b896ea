// One fixed step of a busy level: the update pass of 300 bricks, 100 balls and 200 effect sprites, then the
// swept pass of every ball through the bricks. The frame budget is 16.7 ms; the goal for this part is under 1 ms.
#include "engine/object/ClassInfo.h"
#include "engine/shapes/Polygon2D.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteAI.h"
#include "game/play/SpriteList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// A behaviour that only carries an outline.
class CBenchOutlineAI : public CSpriteAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Hands the update on through UpdateNext and does no work of its own, so the only thing this
    // behaviour adds is the outline returned below.
    void Update(CSprite* sprite, int argument) override { UpdateNext(sprite, argument); }
    const CPolygon2D* GetCollisionPolygon(CSprite*) override { return &m_Outline; }
    CPolygon2D m_Outline;
};

// Keeps the position before its move, as the layered ball sprites do.
class CBenchBall : public CSprite {
public:
    void Update() override {
        // Saved before CSprite::Update moves the ball, so GetPreviousPosition gives where this
        // step's movement began and the swept pass can test the path from there to the new
        // position.
        m_Previous = m_Position;
        CSprite::Update();
    }
    CFPoint GetPreviousPosition() const override { return m_Previous; }
    CSpritePoint m_Previous;
};

// Closed rectangle centred on the origin; the fifth point repeats the first. Box(13, 9) spans 26
// by 18.
CPolygon2D Box(float halfWidth, float halfHeight) {
    const CFPoint points[] = {{-halfWidth, -halfHeight},
                              {halfWidth, -halfHeight},
                              {halfWidth, halfHeight},
                              {-halfWidth, halfHeight},
                              {-halfWidth, -halfHeight}};
    CPolygon2D polygon;
    polygon.SetPoints(points, 5);
    return polygon;
}

// Eight points 45 degrees apart (a full turn over 8) on a circle of the given radius, closed by
// repeating the first point as the ninth.
CPolygon2D Octagon(float radius) {
    CFPoint points[9];
    for (int i = 0; i < 8; ++i) {
        float angle = 6.2831855f * float(i) / 8.0f;
        points[i] = CFPoint(radius * std::cos(angle), radius * std::sin(angle));
    }
    points[8] = points[0];
    CPolygon2D polygon;
    polygon.SetPoints(points, 9);
    return polygon;
}

// Each sprite gets its own AI instance holding its own copy of the outline; the sprite is returned
// so callers can set further fields on it.
CSprite* AddOutlined(CSpriteList& list, CSprite* sprite, float x, float y, const CPolygon2D& outline) {
    sprite->SetPosition(x, y);
    auto* ai = new CBenchOutlineAI;
    ai->m_Outline = outline;
    sprite->AddAI(ai);
    list.Append(sprite);
    return sprite;
}

// Reset at the start of each benchmark run and counted across all of its steps.
int g_Contacts = 0;
void CountContact(CSprite*, CSprite*, int, CSpriteContact*) {
    ++g_Contacts;
}

struct BusyLevel {
    CSpriteList bricks;
    CSpriteList balls;
    CSpriteList effects;

    BusyLevel() {
        // 300 bricks in 20 columns and 15 rows over the top of the play area, and four walls around it.
        for (int row = 0; row < 15; ++row)
            for (int column = 0; column < 20; ++column) {
                // Stops at 296 bricks: rows 0 to 13 fill 280, row 14 takes 16 more, and the four
                // walls below bring the list to 300.
                if (row * 20 + column >= 296)
                    break;
                AddOutlined(bricks, new CSprite, 30.0f + column * 30.0f, 30.0f + row * 22.0f, Box(13, 9));
            }
        // Walls: left and right at x 0 and 637, each 20 wide and 610 tall; top and bottom at y 0
        // and 611, each 660 wide. The balls start between the bricks and the bottom wall.
        AddOutlined(bricks, new CSprite, 0, 305, Box(10, 305));
        AddOutlined(bricks, new CSprite, 637, 305, Box(10, 305));
        AddOutlined(bricks, new CSprite, 318, 0, Box(330, 9));
        AddOutlined(bricks, new CSprite, 318, 611, Box(330, 9));
        // Fixed seed, so every run places the same balls and sparks and the timings stay
        // comparable.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(30, 600);
        std::uniform_real_distribution<float> y(380, 590);
        std::uniform_real_distribution<float> angle(0, 6.2831855f);
        for (int i = 0; i < 100; ++i) {
            auto* ball = new CBenchBall;
            AddOutlined(balls, ball, x(random), y(random), Octagon(5));
            // Starts the first sweep's path at the ball's own place rather than at whatever
            // m_Previous held before.
            ball->m_Previous = ball->m_Position;
            float a = angle(random);
            ball->m_Velocity = CFPoint(8 * std::cos(a), 8 * std::sin(a));
            ball->m_Friction = 1.0f;
        }
        // Sparks get no outline and are not swept; they only add update cost.
        for (int i = 0; i < 200; ++i) {
            auto* spark = new CSprite;
            spark->SetPosition(x(random), y(random));
            spark->m_Velocity = CFPoint(1, -1);
            spark->m_Lifetime = 0;
            effects.Append(spark);
        }
    }

    // All updates run before the sweep, so each ball's previous and new positions are both set
    // when the bricks are tested against the balls; CountContact runs once for each contact found.
    void Step() {
        bricks.UpdateAll();
        balls.UpdateAll();
        effects.UpdateAll();
        bricks.SweepEachAgainst(CountContact, &balls);
    }
};

void BM_BusyLevelStep(benchmark::State& state) {
    BusyLevel level;
    g_Contacts = 0;
    for (auto _ : state)
        level.Step();
    // Contacts averaged per step: 5000 contacts over 1000 iterations reports 5.
    state.counters["contacts/step"] =
        benchmark::Counter(static_cast<double>(g_Contacts) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BusyLevelStep)->Unit(benchmark::kMicrosecond);

} // namespace

// Registers the bench AI's class info with CSpriteAI's class info as its parent.
IMPLEMENT_CLASS_INFO(CBenchOutlineAI, CSpriteAI::SGetClassInfo(), 1.0f, false, nullptr);

BENCHMARK_MAIN();
