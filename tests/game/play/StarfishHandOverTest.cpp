// A waiting starfish reaching a ball: the default hand-over gives a new starfish plug-in of the kind to the ball
// nearest a point, or to the last ball, among those that carry none of that kind. A stand-in class plays the
// starfish plug-in.
#include "game/play/BallEffects.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "game/play/BallPlugIn.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

namespace {

class CTestStarfishPlugIn : public CBallPlugIn {
public:
    // Property members are built from the class record before the defaults are applied, and
    // destroyed in the destructor.
    CTestStarfishPlugIn() {
        ConstructPropertyMembers(SGetClassInfo());
        SetDefaults();
    }
    ~CTestStarfishPlugIn() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Start(int) override {}

    // Which of the two starfish kinds this is. The test shows that a hand-over argument of 1 gives
    // true.
    bool m_Space = false;
};

void RegisterTestStarfish() {
    CTestStarfishPlugIn::SGetClassInfo()->AddProperty(new CBoolProperty(
        "Should Use Space Image", PROPERTY_MEMBER(CTestStarfishPlugIn, m_Space), kPropertyNormal, false, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CTestStarfishPlugIn, CBallPlugIn::SGetClassInfo(), 1.0f, false, RegisterTestStarfish);

namespace {

int CountStarfish(CSprite* ball, bool space) {
    int count = 0;
    const CDynamicArray<CBallPlugIn*>& plugIns = GetBallAI(ball)->GetPlugIns();
    for (size_t i = 0; i < plugIns.GetCount(); ++i)
        if (auto* starfish = dynamic_cast<CTestStarfishPlugIn*>(plugIns[i]))
            count += starfish->m_Space == space ? 1 : 0;
    return count;
}

} // namespace

TEST(StarfishHandOverTest, TheLastBallOrTheNearestTakesOneOfEachKind) {
    CBallTestWorld world;
    CSprite* first = world.AddBall(100.0f, 100.0f, 0.0f, 1.0f);
    CSprite* last = world.AddBall(500.0f, 100.0f, 0.0f, 1.0f);
    CClassInfo* starfish = CTestStarfishPlugIn::SGetClassInfo();

    // The first hand-over has no point, so the last ball gets the starfish. Kind 1 also goes
    // there, since that ball has none of that kind. The next kind 0 passes to the first ball. A
    // fourth finds every ball already carrying one.
    EXPECT_TRUE(GiveStarfishOfClassToBall(nullptr, 0, starfish));
    EXPECT_EQ(CountStarfish(last, false), 1) << "without a point the last ball takes it";
    EXPECT_TRUE(GiveStarfishOfClassToBall(nullptr, 1, starfish));
    EXPECT_EQ(CountStarfish(last, true), 1) << "a starfish of the other kind does not count";
    EXPECT_TRUE(GiveStarfishOfClassToBall(nullptr, 0, starfish));
    EXPECT_EQ(CountStarfish(first, false), 1);
    EXPECT_FALSE(GiveStarfishOfClassToBall(nullptr, 0, starfish)) << "every ball carries one of the kind";

    const CFPoint nearFirst(120.0f, 90.0f);
    // All balls are cleared so that ball a starts without any starfish. (120, 90) is far nearer a
    // than the ball at x 500.
    world.m_Playfield.GetBalls().DeleteAll();
    CSprite* a = world.AddBall(100.0f, 100.0f, 0.0f, 1.0f);
    world.AddBall(500.0f, 100.0f, 0.0f, 1.0f);
    EXPECT_TRUE(GiveStarfishOfClassToBall(&nearFirst, 1, starfish));
    EXPECT_EQ(CountStarfish(a, true), 1);
}
