// Tests of the bricks that change, create and blast: the change plug-ins and their neighbour waves, the swap of a
// brick for one of another style, the create-bricks plug-in, the change-area, concussion and exploder bricks,
// factories with their shutdown brick, the splitter, and the limit on bricks made during play.
#include "game/bricks/BrickChangeArea.h"
#include "game/bricks/BrickFactory.h"
#include "game/bricks/BrickSplitN.h"
#include "game/plugins/BrickPlugInChangeBrick.h"
#include "game/plugins/BrickPlugInCreateBricks.h"
#include "game/script/LocalVariables.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// A plug-in that counts its starts and updates, to see that a swapped brick keeps its plug-ins running.
class CCountingTestPlugIn : public CBrickPlugIn {
public:
    // The class info is defined by IMPLEMENT_CLASS_INFO below, so FindPlugInOfClass can find this
    // plug-in on whichever brick holds it.
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // The wave test expects exactly one start, so a swap that started the plug-in again would show
    // here.
    void Start() override { ++m_Starts; }
    void Update(CPlugInUpdateInfo*) override { ++m_Updates; }

    // Stays at 1 through a brick swap when the new brick takes the plug-in over without starting
    // it.
    int m_Starts = 0;
    // Raised once per update pass. In the neighbour-wave test it reaches 41: one pass before the
    // destruction and forty after it.
    int m_Updates = 0;
};

// A style whose brick class is abstract: it cannot make a brick.
class CBrokenTestStyleSheet : public CBrickStyleSheet {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Hands back a brick class that cannot be made, so ReplaceBrick into this style fails and the
    // old brick stays.
    CClassInfo* GetBrickClassInfo() const override { return CBrickBasicDestructible::SGetClassInfo(); }
};

// Registers both test classes under their base classes' class info, so class lookups by class info
// see them.
IMPLEMENT_CLASS_INFO(CCountingTestPlugIn, CBrickPlugIn::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrokenTestStyleSheet, CBrickStyleSheet::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// Builds the text of a style sheet: the class name, an opening brace, a Name=Test entry, the body,
// then the closing brace. Each body entry must carry its own leading tab and trailing "\r\n". For
// example, Style("CBrickStyleSheetNormal", "") gives
// "CBrickStyleSheetNormal\r\n{\r\n\tName=Test\r\n}\r\n".
std::string Style(const char* cls, const char* body) {
    return std::string(cls) + "\r\n{\r\n\tName=Test\r\n" + body + "}\r\n";
}

class BrickChangeAndBlastTest : public BrickTest {
protected:
    // Writes the style sheets the tests below name, such as "A", "Factory" or "Quick Exploder",
    // and look up with StyleIndex or MakeBrick.
    void PutExtraStyleSheets() override {
        // The first entry of the list stands for none.
        Put("Resources/Brick Style Sheets/!None.BrickStyleSheet", Style("CBrickStyleSheetNormal", ""));
        // Styles A, B and C are plain. A is the style that gets changed, B is the usual target,
        // and C is a style no wave or plug-in changes from.
        Put("Resources/Brick Style Sheets/A.BrickStyleSheet", Style("CBrickStyleSheetNormal", ""));
        Put("Resources/Brick Style Sheets/B.BrickStyleSheet", Style("CBrickStyleSheetNormal", ""));
        Put("Resources/Brick Style Sheets/C.BrickStyleSheet", Style("CBrickStyleSheetNormal", ""));
        Put("Resources/Brick Style Sheets/Change Area.BrickStyleSheet", Style("CBrickStyleSheetChangeArea", ""));
        Put("Resources/Brick Style Sheets/Concussion.BrickStyleSheet", Style("CBrickStyleSheetConcussion", ""));
        // Its centre force is lower than its edge force, so bricks farther out are pushed harder
        // than near ones.
        Put("Resources/Brick Style Sheets/Hard Concussion.BrickStyleSheet",
            Style("CBrickStyleSheetConcussion", "\tForce at Wave Center=10\r\n\tForce at Wave Edge=40\r\n"));
        Put("Resources/Brick Style Sheets/Exploder.BrickStyleSheet", Style("CBrickStyleSheetExploder", ""));
        // A delay of 0 here is reported as 0.01 s by GetBlast, so the blast still waits one frame.
        Put("Resources/Brick Style Sheets/Quick Exploder.BrickStyleSheet",
            Style("CBrickStyleSheetExploder", "\tExplosion Delay=0\r\n"));
        // The factory tests check that the Damaged Sound entry is played as the generate sound and
        // that the Movement entry sets the copy's direction.
        Put("Resources/Brick Style Sheets/Factory.BrickStyleSheet",
            Style("CBrickStyleSheetFactory", "\tDamaged Sound=Clank\r\n\tMovement=0,2\r\n"));
        Put("Resources/Brick Style Sheets/Shutdown.BrickStyleSheet", Style("CBrickStyleSheetFactoryShutdown", ""));
        // Names the "Split" sequence made in SetUp. It has two CBrickNormal children of style A,
        // at -20,0 and 20,0 from the splitter, drifting at -3,0 and 3,0.
        Put("Resources/Brick Style Sheets/Splitter.BrickStyleSheet",
            Style("CBrickStyleSheetSplitN",
                  "\tSplitting Seq=Split\r\n\tChildren=Array\r\n\t{\r\n\t\tItem Count=2\r\n"
                  "\t\tChild to Spawn=CBrickSplitNChild\r\n\t\t{\r\n\t\t\tChild Brick=CBrickNormal\r\n\t\t\t{\r\n"
                  "\t\t\t\tBrick Position=-20,0\r\n\t\t\t\tStyle Sheet=A\r\n\t\t\t}\r\n"
                  "\t\t\tDrift Velocity=-3,0\r\n\t\t}\r\n"
                  "\t\tChild to Spawn=CBrickSplitNChild\r\n\t\t{\r\n\t\t\tChild Brick=CBrickNormal\r\n\t\t\t{\r\n"
                  "\t\t\t\tBrick Position=20,0\r\n\t\t\t\tStyle Sheet=A\r\n\t\t\t}\r\n"
                  "\t\t\tDrift Velocity=3,0\r\n\t\t}\r\n\t}\r\n"));
        // Has no sequence and no children, so it goes at once when destroyed, and a change area
        // leaves it alone.
        Put("Resources/Brick Style Sheets/Quick Splitter.BrickStyleSheet", Style("CBrickStyleSheetSplitN", ""));
    }

    // Adds the "Brick Change" sound and a four-frame sequence named "Split", the one the Splitter
    // style plays before it spawns its children.
    void SetUp() override {
        BrickTest::SetUp();
        AddSound("Brick Change");
        auto* split = new CSequence;
        split->SetDefaults();
        for (int i = 0; i < 4; ++i) {
            auto* frame = new CFrame;
            // The frames are blank; they exist only so that the sequence has a length to play
            // through.
            frame->AllocateAndBuildRows(8, 8, 32);
            split->AppendFrame(frame, false, false);
        }
        GetSequenceList().AddObject(split, CJString("Split"));
    }

    // Each call is one frame of play. The timings in these tests run at 60 frames a second: 0.1 s
    // is six or seven steps, and a delay of 10/60 s ends on the tenth.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            m_Playfield->GetBricks().UpdateAll();
    }

    // Tests keep a CSpritePointer rather than a brick pointer, so they can still ask about a brick
    // after it has been destroyed and freed. Both a null pointer and a dead sprite count as gone.
    static bool Gone(const CSpritePointer& sprite) { return !sprite || sprite->IsDead(); }

    // The live brick whose sprite sits at the point.
    CBrickBase* BrickAt(float x, float y) {
        // Scans the whole list and compares exact float positions. This works because bricks are
        // placed from the same literals the tests look them up with.
        CSpriteList& bricks = m_Playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = GetBrickOfSprite(sprite);
            // Dead bricks are skipped, so after a swap only the new brick at the spot is found,
            // not the old one waiting to be removed.
            if (brick != nullptr && !brick->IsDead() && sprite->m_Position.x == x && sprite->m_Position.y == y)
                return brick;
        }
        return nullptr;
    }

    // A brick whose plug-ins run even while the playfield is halted.
    CBrickBase* MakeRunningBrick(const char* style, float x, float y) {
        CBrickBase* brick = MakeBrick(style, x, y);
        // Set before the first Step, so the plug-ins added by a test run from the very first
        // update.
        brick->m_RunsWhileHalted = true;
        return brick;
    }

    // The hitter passed to TakeHit and OnHit. Its m_Owner decides which player a blast or shutdown
    // credits.
    CBrickTestHitter m_Ball;
};

// ----- brick change plug-ins

TEST_F(BrickChangeAndBlastTest, ANeighbourWaveStepsAtATenthOfASecondAndStopsAtOtherStyles) {
    // A A A* A C A in a row, 40 pixels apart (the default polygon is 40 wide, so a ring reaches 52 pixels).
    const char* styles[] = {"A", "A", "A", "A", "C", "A"};
    // Places bricks at x = 100, 140, 180, 220, 260 and 300; the destroyed middle brick is the one
    // at 180.
    for (int i = 0; i < 6; ++i)
        MakeRunningBrick(styles[i], 100.0f + 40.0f * static_cast<float>(i), 200.0f);
    CBrickBase* middle = BrickAt(180.0f, 200.0f);
    auto* counter = new CCountingTestPlugIn;
    // The counter rides on the 140 brick, one of the first to be swapped, to show its plug-ins
    // survive the swap.
    BrickAt(140.0f, 200.0f)->GetPlugIns().AddPlugIn(counter);
    auto* plugIn = new CBrickPlugInChangeNeighborsWhenDestroyed;
    plugIn->SetDefaults();
    // The wave turns only A bricks into B. Any brick of another style stops it.
    plugIn->m_ChangeToStyle = StyleIndex("B");
    plugIn->m_ChangeFromStyle = StyleIndex("A");
    middle->GetPlugIns().AddPlugIn(plugIn);
    // One step starts the plug-ins before the destruction. That step also gives the counter its
    // first update.
    Step();
    ASSERT_EQ(counter->m_Starts, 1);
    CBrickHitterRecord record;
    // Destroying the brick queues the change on the nearest ring at once. The brick at 100 is two
    // rings out, so it is not queued yet.
    middle->Destroy(record);
    EXPECT_TRUE(IsAboutToChange(BrickAt(140.0f, 200.0f)));
    EXPECT_FALSE(IsAboutToChange(BrickAt(100.0f, 200.0f)));

    const int b = StyleIndex("B");
    std::map<int, int> changedAt;
    // Leaves out 180, the destroyed brick, which BrickAt no longer finds.
    const float xs[] = {100.0f, 140.0f, 220.0f, 260.0f, 300.0f};
    for (int frame = 1; frame <= 40; ++frame) {
        Step();
        for (float x : xs) {
            CBrickBase* brick = BrickAt(x, 200.0f);
            ASSERT_NE(brick, nullptr) << x;
            // Records only the first frame each position turns B, keyed by its whole-pixel x.
            if (brick->GetStyleSheetIndex() == b && changedAt.count(static_cast<int>(x)) == 0)
                changedAt[static_cast<int>(x)] = frame;
        }
    }
    ASSERT_EQ(changedAt.count(140), 1u);
    ASSERT_EQ(changedAt.count(220), 1u);
    ASSERT_EQ(changedAt.count(100), 1u);
    EXPECT_EQ(changedAt[140], changedAt[220]) << "both neighbours change together";
    // Six or seven frames is 0.1 s at 60 frames a second.
    EXPECT_GE(changedAt[140], 6);
    EXPECT_LE(changedAt[140], 7) << "0.1 s after the destruction";
    // The 140 brick's own change sends the next ring out, so 100 changes one more 0.1 s later.
    EXPECT_GE(changedAt[100] - changedAt[140], 6) << "the next ring 0.1 s later";
    EXPECT_LE(changedAt[100] - changedAt[140], 7);
    // The brick at 300 is A but could only be reached through the C brick at 260, so it keeps its
    // style too.
    EXPECT_EQ(changedAt.count(260), 0u) << "the C brick is not of the wave's style";
    EXPECT_EQ(changedAt.count(300), 0u) << "the wave stops at the C brick";
    EXPECT_EQ(BrickAt(260.0f, 200.0f)->GetStyleSheetIndex(), StyleIndex("C"));

    CBrickBase* swapped = BrickAt(140.0f, 200.0f);
    EXPECT_EQ(swapped->FindPlugInOfClass(CCountingTestPlugIn::SGetClassInfo()), counter)
        << "the new brick took the old one's plug-in itself";
    EXPECT_EQ(counter->m_Starts, 1) << "and did not start it again";
    // 41 = 1 update from the step before the destruction + 40 from the loop, with none lost at the
    // swap.
    EXPECT_EQ(counter->m_Updates, 41) << "it went on being updated through the swap";
    EXPECT_EQ(counter->GetOwnerBrick(), swapped);
    EXPECT_FALSE(IsAboutToChange(swapped));
    // Only the counter is left: the queued change plug-in removed itself once it ran.
    EXPECT_EQ(swapped->GetPlugIns().GetCount(), 1) << "the queued change deleted itself";
}

TEST_F(BrickChangeAndBlastTest, AChangeBrickPlugInChangesWhenItsDelayEndsAndOnlyIntoAnotherStyle) {
    struct Case {
        float delay;
        const char* target;
        int expectedFrame; // 0: never
    } cases[] = {{0.0f, "B", 1}, {0.5f, "B", 30}, {0.0f, "A", 0}, {0.0f, nullptr, 0}};
    for (const Case& c : cases) {
        // &c - cases is the case's index, so each case gets its own row (y = 100, 150, 200 or 250)
        // and never meets an earlier case's brick.
        const float y = 100.0f + 50.0f * static_cast<float>(&c - cases);
        CBrickBase* brick = MakeRunningBrick("A", 300.0f, y);
        brick->GetPlugIns().AddPlugIn(
            CreateChangeBrickPlugIn(c.delay, c.target != nullptr ? StyleIndex(c.target) : 0, false, false, 0, 0, 0));
        int changedAt = 0;
        // Stops at the first frame the brick at the spot is no longer A, so changedAt holds that
        // frame or 0 after 40 frames.
        for (int frame = 1; frame <= 40 && changedAt == 0; ++frame) {
            Step();
            if (BrickAt(300.0f, y)->GetStyleSheetIndex() != StyleIndex("A"))
                changedAt = frame;
        }
        if (c.expectedFrame == 0)
            EXPECT_EQ(changedAt, 0) << c.delay;
        else
            EXPECT_NEAR(changedAt, c.expectedFrame, 1) << c.delay;
    }
}

TEST_F(BrickChangeAndBlastTest, AStyleThatCannotMakeABrickKeepsTheOldBrick) {
    // Adds the broken style to the style list; the index it returns is used as a change target
    // below.
    const int broken = GetBrickStyleSheetArray().AddObject(new CBrokenTestStyleSheet, CJString("Broken"));
    CBrickBase* brick = MakeRunningBrick("A", 300.0f, 200.0f);
    auto* counter = new CCountingTestPlugIn;
    brick->GetPlugIns().AddPlugIn(counter);
    // The failed replace must leave the brick in the list with its plug-ins still attached.
    EXPECT_FALSE(ReplaceBrick(brick, broken));
    EXPECT_EQ(BrickAt(300.0f, 200.0f), brick);
    EXPECT_EQ(brick->FindPlugInOfClass(CCountingTestPlugIn::SGetClassInfo()), counter);
    // A zero-delay queued change into the broken style.
    brick->GetPlugIns().AddPlugIn(CreateChangeBrickPlugIn(0.0f, broken, true, false, 0, 0, 0));
    Step(3);
    EXPECT_EQ(BrickAt(300.0f, 200.0f), brick) << "a queued change into it changes nothing";
    // The one left is the counter; the change plug-in removed itself even though the change
    // failed.
    EXPECT_EQ(brick->GetPlugIns().GetCount(), 1) << "and is gone";
    // Made without a playfield, this brick is never in the list, so the test deletes it itself.
    CBrickBase* outside = CreateBrickFromStyleSheet(nullptr, StyleIndex("A"), kNewBrick, nullptr);
    EXPECT_FALSE(ReplaceBrick(outside, StyleIndex("B"))) << "a brick without a sprite in the list stays";
    delete outside;
}

TEST_F(BrickChangeAndBlastTest, ABrickDestroyedWhileAChangeIsDueIsNotBroughtBack) {
    CBrickBase* brick = MakeRunningBrick("A", 300.0f, 200.0f);
    // Both bricks get a zero-delay change into B and are destroyed before any update runs it.
    brick->GetPlugIns().AddPlugIn(CreateChangeBrickPlugIn(0.0f, StyleIndex("B"), true, false, 0, 0, 0));
    CBrickBase* area = MakeRunningBrick("A", 200.0f, 200.0f);
    area->GetPlugIns().AddPlugIn(CreateChangeSelfAfterDelay(0.0f, StyleIndex("B")));
    brick->Destroy(CBrickHitterRecord{});
    area->Destroy(CBrickHitterRecord{});
    // The pending changes must not make new bricks in place of the destroyed ones, so the list
    // ends empty.
    Step();
    EXPECT_EQ(BrickAt(300.0f, 200.0f), nullptr);
    EXPECT_EQ(BrickAt(200.0f, 200.0f), nullptr);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 0u);
}

TEST_F(BrickChangeAndBlastTest, ChangeSelfAfterDelayChangesOnItsTenthUpdateOnlyFromTheRootList) {
    CBrickBase* root = MakeRunningBrick("A", 200.0f, 200.0f);
    // 10/60 s: still A after nine updates, and B after the tenth.
    root->GetPlugIns().AddPlugIn(CreateChangeSelfAfterDelay(10.0f / 60.0f, StyleIndex("B")));
    CBrickBase* nested = MakeRunningBrick("A", 300.0f, 200.0f);
    auto* group = new CBrickPlugInSimultaneous;
    // Wrapped in a CBrickPlugInSimultaneous, this change never runs, even with no delay over
    // fifteen updates.
    group->AddPlugIn(CreateChangeSelfAfterDelay(0.0f, StyleIndex("B")));
    nested->GetPlugIns().AddPlugIn(group);
    Step(9);
    EXPECT_EQ(BrickAt(200.0f, 200.0f)->GetStyleSheetIndex(), StyleIndex("A"));
    Step();
    EXPECT_EQ(BrickAt(200.0f, 200.0f)->GetStyleSheetIndex(), StyleIndex("B"));
    // The change plug-in is not carried onto the new brick.
    EXPECT_EQ(BrickAt(200.0f, 200.0f)->GetPlugIns().GetCount(), 0);
    Step(5);
    EXPECT_EQ(BrickAt(300.0f, 200.0f)->GetStyleSheetIndex(), StyleIndex("A"));
}

// ----- create-bricks plug-in

TEST_F(BrickChangeAndBlastTest, CreateBricksWithAnEscalatingScaleAndANumberedName) {
    CBrickBase* owner = MakeRunningBrick("A", 300.0f, 300.0f);
    auto* plugIn = new CBrickPlugInCreateBricks;
    plugIn->SetDefaults();
    // Four copies with no interval, so all of them are made in the single Step below.
    plugIn->m_Number = 4;
    plugIn->m_Interval = 0.0f;
    plugIn->SetCreateStyle(StyleIndex("B"));
    ASSERT_NE(plugIn->m_pTemplate, nullptr);
    plugIn->m_pTemplate->m_Name = "N";
    // Replaces the default scale with an escalating one using its own defaults, which gives 0.625,
    // 0.75, 0.875 and 1.0 for the four copies.
    delete plugIn->m_pScale;
    plugIn->m_pScale = new CEscalatingScale;
    plugIn->m_pScale->SetDefaults();
    // Appends the running count of bricks made to the template name "N", giving N1 to N4.
    plugIn->m_pNameSuffix = new CExpressionBricksCreated;
    // With kCreateInFront, the owner stays at index 0 and the copies follow at indexes 1 to 4 in
    // the order made; the loop below relies on this.
    plugIn->m_ZOrder = CBrickPlugInCreateBricks::kCreateInFront;
    owner->GetPlugIns().AddPlugIn(plugIn);
    Step();
    CSpriteList& bricks = m_Playfield->GetBricks();
    ASSERT_EQ(bricks.GetCount(), 5u);
    const float scales[] = {0.625f, 0.75f, 0.875f, 1.0f};
    const char* names[] = {"N1", "N2", "N3", "N4"};
    for (size_t i = 0; i < 4; ++i) {
        CBrickBase* made = GetBrickOfSprite(bricks.GetAt(i + 1));
        float x = 0.0f, y = 0.0f;
        made->GetScale(&x, &y);
        EXPECT_FLOAT_EQ(x, scales[i]) << i;
        EXPECT_STREQ(made->m_Name.GetText(), names[i]);
        EXPECT_EQ(made->GetStyleSheetIndex(), StyleIndex("B"));
        EXPECT_EQ(made->GetSprite()->m_Position.x, 300.0f);
    }
    // Counted in the owner's context, the expression gives the owner's four bricks made. A copy
    // has no create plug-in, so in its context it gives 0.
    CExpressionContext context(owner);
    CVariant value;
    CExpressionBricksCreated counted;
    counted.Evaluate(&context, &value);
    EXPECT_EQ(value.GetInt(), 4);
    CExpressionContext other(GetBrickOfSprite(bricks.GetAt(1)));
    counted.Evaluate(&other, &value);
    EXPECT_EQ(value.GetInt(), 0) << "a brick without the plug-in";
}

TEST_F(BrickChangeAndBlastTest, CreateBricksPacesItsCopiesAndTurnsThem) {
    struct Case {
        uint32_t number;
        float interval;
        int frames;
        size_t created;
    } cases[] = {{3, 1.0f, 1, 1},   {3, 1.0f, 60, 1}, {3, 1.0f, 62, 2},
                 {3, 1.0f, 125, 3}, {0, 1.0f, 5, 0},  {5, 0.0f, 1, 5}};
    for (const Case& c : cases) {
        // Each case starts from an empty list, so the count minus the owner is the number of
        // copies.
        m_Playfield->GetBricks().DeleteAll();
        CBrickBase* owner = MakeRunningBrick("A", 300.0f, 300.0f);
        auto* plugIn = new CBrickPlugInCreateBricks;
        plugIn->SetDefaults();
        plugIn->m_Number = c.number;
        plugIn->m_Interval = c.interval;
        plugIn->SetCreateStyle(StyleIndex("B"));
        delete plugIn->m_pDirection;
        // An absolute face angle of 0, which the check below expects to turn the copy by π/2.
        plugIn->m_pDirection = new CFaceAngleAbsoluteAngle;
        owner->GetPlugIns().AddPlugIn(plugIn);
        Step(c.frames);
        EXPECT_EQ(m_Playfield->GetBricks().GetCount() - 1, c.created) << c.number << " " << c.frames;
        if (c.created > 0) {
            // The newest copy sits at index 0 here, since this plug-in keeps its default z order.
            EXPECT_NEAR(GetBrickOfSprite(m_Playfield->GetBricks().GetAt(0))->GetRotation(), 1.5707964f, 1e-5f)
                << "an absolute angle of 0 turns the copy by a quarter turn";
        }
    }
}

TEST_F(BrickChangeAndBlastTest, BricksMadeDuringPlayStopAtThePlayfieldLimit) {
    CBrickBase* owner = MakeRunningBrick("A", 300.0f, 300.0f);
    auto* factory = static_cast<CBrickFactory*>(MakeBrick("Factory", 300.0f, 100.0f));
    factory->SetGenerateStyle(StyleIndex("B"));
    // Fills the list up to the limit with plain CLayeredSprite objects, which are not bricks, so
    // neither the plug-in nor the factory has room to add any.
    while (m_Playfield->GetBricks().GetCount() < kMaxPlayfieldBricks)
        m_Playfield->GetBricks().Append(new CLayeredSprite);
    auto* plugIn = new CBrickPlugInCreateBricks;
    plugIn->SetDefaults();
    // Asks for far more copies than could fit; none must be made.
    plugIn->m_Number = 999;
    plugIn->m_Interval = 0.0f;
    plugIn->SetCreateStyle(StyleIndex("B"));
    owner->GetPlugIns().AddPlugIn(plugIn);
    Step();
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), kMaxPlayfieldBricks);
    // The hit still counts, but with no room the factory makes no copy, and its stock stays at its
    // starting 20.
    EXPECT_EQ(factory->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_EQ(factory->m_Stock, 20u) << "nothing made, nothing used";
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), kMaxPlayfieldBricks);
}

// ----- change area, concussion and exploder

TEST_F(BrickChangeAndBlastTest, AChangeAreaWithoutATargetDestroysNearestFirstWithinFifteenFrames) {
    auto* area = static_cast<CBrickChangeArea*>(MakeBrick("Change Area", 300.0f, 300.0f));
    // 60 lies on the area's edge and 61 outside it. Bricks inside vanish after a delay that grows
    // with distance: 20, 40 and 60 pixels go at frames 5, 10 and 15.
    const float distances[] = {0.0f, 20.0f, 40.0f, 60.0f, 61.0f};
    std::vector<CSpritePointer> sprites;
    for (float d : distances)
        sprites.emplace_back(MakeBrick("A", 300.0f + d, 300.0f)->GetSprite());
    // Sits 30 pixels below the centre but cannot be changed, so the area skips it.
    CSpritePointer fixed(MakeBrick("Quick Splitter", 300.0f, 330.0f)->GetSprite());
    area->Destroy(CBrickHitterRecord{});
    // A 0 means the brick was still there after twenty frames.
    int goneAt[5] = {};
    for (int frame = 1; frame <= 20; ++frame) {
        Step();
        for (size_t i = 0; i < 5; ++i)
            if (goneAt[i] == 0 && Gone(sprites[i]))
                goneAt[i] = frame;
    }
    EXPECT_EQ(goneAt[0], 1) << "the brick at the centre goes at once";
    EXPECT_EQ(goneAt[1], 5);
    EXPECT_EQ(goneAt[2], 10);
    EXPECT_EQ(goneAt[3], 15) << "the edge is included and waits the whole delay";
    EXPECT_EQ(goneAt[4], 0) << "outside the ellipse";
    EXPECT_FALSE(Gone(fixed)) << "a brick that cannot be changed is left alone";
}

TEST_F(BrickChangeAndBlastTest, AChangeAreaWithATargetTurnsTheBricksOfItsAreaIntoIt) {
    auto* area = static_cast<CBrickChangeArea*>(MakeBrick("Change Area", 300.0f, 300.0f));
    area->m_ChangeToStyle = StyleIndex("B");
    // One brick 30 pixels to the right and one 40 pixels below. The farther one is reached later,
    // after 8 frames but by frame 18.
    MakeRunningBrick("A", 330.0f, 300.0f);
    MakeRunningBrick("C", 300.0f, 340.0f);
    area->Destroy(CBrickHitterRecord{});
    Step(8);
    EXPECT_EQ(BrickAt(330.0f, 300.0f)->GetStyleSheetIndex(), StyleIndex("B")) << "after 0.125 s";
    EXPECT_EQ(BrickAt(300.0f, 340.0f)->GetStyleSheetIndex(), StyleIndex("C")) << "not yet";
    Step(10);
    EXPECT_EQ(BrickAt(300.0f, 340.0f)->GetStyleSheetIndex(), StyleIndex("B"));
}

TEST_F(BrickChangeAndBlastTest, AConcussionWavePushesTheBricksOfItsEllipse) {
    struct Case {
        const char* style;
        float dx;
        float drift; // total slide along x, in pixels
        float tolerance;
    } cases[] = {
        {"Concussion", 0.5f, 78.0f, 1.5f},        // next to the centre: about 33.3 x 0.7 / 0.3
        {"Concussion", 0.0f, 0.0f, 0.0f},         // at the centre: no direction, no push
        {"Concussion", 50.0f, 38.85f, 0.5f},      // half way: half the force
        {"Concussion", 101.0f, 0.0f, 0.0f},       // outside
        {"Hard Concussion", 20.0f, 37.33f, 0.5f}, // 10 x 0.8 + 40 x 0.2 = 16
        {"Hard Concussion", 80.0f, 79.33f, 0.5f}, // 10 x 0.2 + 40 x 0.8 = 34: far bricks are pushed harder
    };
    // Each case starts from an empty list, with the wave at 300,300 and one A brick dx to its
    // right. The slide is measured after 60 frames.
    for (const Case& c : cases) {
        m_Playfield->GetBricks().DeleteAll();
        CBrickBase* wave = MakeBrick(c.style, 300.0f, 300.0f);
        CBrickBase* brick = MakeBrick("A", 300.0f + c.dx, 300.0f);
        wave->Destroy(CBrickHitterRecord{});
        Step(60);
        EXPECT_NEAR(brick->GetSprite()->m_Position.x - (300.0f + c.dx), c.drift, c.tolerance) << c.style << " " << c.dx;
        // A push only moves the brick; it never destroys it.
        EXPECT_FALSE(brick->IsDead());
    }
}

TEST_F(BrickChangeAndBlastTest, AnExploderBlastsItsEllipseAfterItsDelay) {
    struct Case {
        const char* style;
        bool missingStyle;
        float scaleX;
        float dx, dy;
        bool destroyed;
    } cases[] = {
        {"Exploder", false, 1.0f, 47.0f, 0.0f, true}, {"Exploder", false, 1.0f, 49.0f, 0.0f, false},
        {"Exploder", true, 1.0f, 47.5f, 0.0f, true},  {"Exploder", true, 1.0f, 0.0f, 26.5f, true},
        {"Exploder", true, 1.0f, 48.5f, 0.0f, false}, {"Exploder", true, 1.0f, 0.0f, 27.5f, false},
        {"Exploder", false, 2.0f, 90.0f, 0.0f, true}, {"Quick Exploder", false, 1.0f, 40.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        m_Playfield->GetBricks().DeleteAll();
        auto* exploder = static_cast<CBrickExploder*>(MakeBrick(c.style, 300.0f, 300.0f));
        if (c.missingStyle)
            exploder->m_StyleSheetIndex = StyleIndex("A");
        exploder->m_ScaleX = c.scaleX;
        const CSpritePointer other(MakeBrick("A", 300.0f + c.dx, 300.0f + c.dy)->GetSprite());
        // The ball's owner, 2, must be carried into the player index of each brick the blast
        // destroys.
        m_Ball.m_Owner = 2;
        exploder->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
        EXPECT_FALSE(Gone(other)) << "the blast waits for its delay";
        // 0.1 s, or 0.01 s (one frame) without a style sheet or with a delay of 0.
        const bool quick = c.missingStyle || std::string(c.style) == "Quick Exploder";
        // One frame for the quick cases. Otherwise five frames are still too early, and the sixth
        // (0.1 s) sets off the blast.
        Step(quick ? 1 : 5);
        if (!quick) {
            EXPECT_FALSE(Gone(other));
            Step();
        }
        EXPECT_EQ(Gone(other), c.destroyed) << c.style << " " << c.missingStyle << " " << c.dx << "," << c.dy;
        if (c.destroyed && other) {
            EXPECT_EQ(GetBrickOfSprite(other)->m_PlayerIndex, 2);
        }
    }
    float rx = 0.0f, ry = 0.0f, delay = 0.0f;
    auto* quick = static_cast<CBrickExploder*>(MakeBrick("Quick Exploder", 100.0f, 100.0f));
    // A delay of 0 in the style sheet is reported as 0.01 s, one frame.
    quick->GetBlast(&rx, &ry, &delay);
    EXPECT_FLOAT_EQ(delay, 0.01f);
}

TEST_F(BrickChangeAndBlastTest, AnExploderShovedByAMovingBrickExplodesForItsPlayer) {
    auto* exploder = static_cast<CBrickExploder*>(MakeBrick("Exploder", 300.0f, 300.0f));
    CBrickBase* pusher = MakeBrick("A", 200.0f, 300.0f);
    pusher->m_PlayerIndex = 3;
    // The last argument picks a hard push; a soft push leaves the exploder whole.
    exploder->PushedBy(pusher, CFPoint(5.0f, 0.0f), false);
    EXPECT_FALSE(exploder->IsDead()) << "a soft push does nothing";
    exploder->PushedBy(pusher, CFPoint(5.0f, 0.0f), true);
    EXPECT_TRUE(exploder->IsDead());
    // A hard push both destroys the exploder and credits the pusher's player 3.
    EXPECT_EQ(exploder->m_PlayerIndex, 3);
}

TEST_F(BrickChangeAndBlastTest, AChainOfTwoHundredExplodersLeavesNoFreedBrickTouched) {
    // Twenty rows of ten, 40 pixels apart: every blast reaches the next exploder of its row and of its column.
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 10; ++column)
            MakeBrick("Exploder", 60.0f + 40.0f * static_cast<float>(column), 40.0f + 25.0f * static_cast<float>(row));
    // Columns are 40 pixels apart and rows 25 apart, ten by twenty.
    ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 200u);
    // Set off in one frame: every exploder is destroyed at once, each blasting the others again.
    for (size_t i = 0; i < m_Playfield->GetBricks().GetCount(); ++i)
        GetBrickOfSprite(m_Playfield->GetBricks().GetAt(i))->Destroy(CBrickHitterRecord{});
    // Every exploder is hit both by its own destruction and by its neighbours' blasts. All must be
    // gone within three frames.
    Step(3);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 0u);

    // Then a chain set off at one corner: each blast reaches the neighbours of its row and column, which go off
    // when their one-frame delay runs out (in the same pass when they come later in the list).
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 10; ++column)
            MakeBrick("Quick Exploder", 60.0f + 40.0f * static_cast<float>(column),
                      40.0f + 25.0f * static_cast<float>(row));
    // Index 0 is the first exploder made, at the 60,40 corner.
    GetBrickOfSprite(m_Playfield->GetBricks().GetAt(0))->Destroy(CBrickHitterRecord{});
    int frames = 0;
    // The 100-frame cap ends the loop even if the chain stalls, and the check after it then fails.
    while (m_Playfield->GetBricks().GetCount() > 0 && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 0u) << "the chain reached the far corner";
}

// ----- factories

TEST_F(BrickChangeAndBlastTest, AFactoryProducesItsStockAndTheNextHitDestroysIt) {
    auto* factory = static_cast<CBrickFactory*>(MakeBrick("Factory", 300.0f, 100.0f));
    factory->SetGenerateStyle(StyleIndex("B"));
    ASSERT_NE(factory->m_pTemplate, nullptr);
    // Three copies in stock, all owned by player 4.
    factory->m_Stock = 3;
    factory->m_PlayerIndex = 4;
    for (int product = 1; product <= 3; ++product) {
        EXPECT_EQ(factory->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
        CBrickBase* copy = factory->GetProduct();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_PlayerIndex, 4);
        // Each copy is put at index 0, in front of every other brick.
        EXPECT_EQ(GetBrickOfSprite(m_Playfield->GetBricks().GetAt(0)), copy) << "put in front of the list";
        // While the copy is still sliding away, a hit has no effect.
        EXPECT_EQ(factory->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitNoEffect) << "the copy still slides";
        // "Direction" 0,2 (read from its old name): down until its top meets the factory's bottom, 24 pixels.
        const float expected[] = {105.0f, 110.0f, 115.0f, 120.0f, 124.0f, 124.0f};
        for (float y : expected) {
            Step();
            EXPECT_FLOAT_EQ(copy->GetSprite()->m_Position.y, y) << product;
        }
        // Once the copy has stopped, the factory no longer holds it as its product, so the next
        // hit can make another.
        EXPECT_EQ(factory->GetProduct(), nullptr);
    }
    // One Clank for each of the three copies made.
    EXPECT_EQ(m_Clank->m_Plays, 3) << "the generate sound, read from its old name";
    EXPECT_EQ(factory->m_Stock, 0u);
    EXPECT_FALSE(factory->IsDead());
    factory->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(factory->IsDead()) << "the fourth counted hit";
    // No Step runs after the fatal hit, so the count is the three copies plus the factory.
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 4u);
}

TEST_F(BrickChangeAndBlastTest, AFactoryWhoseProductIsDestroyedIsReadyAtOnceAndOneWithoutTemplateCountsHits) {
    auto* factory = static_cast<CBrickFactory*>(MakeBrick("Factory", 300.0f, 100.0f));
    factory->SetGenerateStyle(StyleIndex("B"));
    factory->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
    // Destroying the sliding copy frees the factory; after one step it has no product and no
    // movement left over.
    factory->GetProduct()->Destroy(CBrickHitterRecord{});
    Step();
    EXPECT_EQ(factory->GetProduct(), nullptr);
    EXPECT_EQ(factory->m_MovementLeftOver.y, 0.0f);
    EXPECT_EQ(factory->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_NE(factory->GetProduct(), nullptr);

    // This factory is given no generate style. Every hit counts, but it makes nothing and its
    // stock stays at 20.
    auto* empty = static_cast<CBrickFactory*>(MakeBrick("Factory", 100.0f, 100.0f));
    for (int hit = 0; hit < 30; ++hit)
        EXPECT_EQ(empty->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_EQ(empty->m_Stock, 20u);
}

TEST_F(BrickChangeAndBlastTest, AFactoryWhoseDirectionLeadsNowhereKeepsItsCopyInPlaceLikeAZeroDirection) {
    auto* factory = static_cast<CBrickFactory*>(MakeBrick("Factory", 300.0f, 100.0f));
    factory->SetGenerateStyle(StyleIndex("B"));
    auto* style = static_cast<CBrickStyleSheetFactory*>(factory->GetStyleSheet());
    const CFPoint direction = style->m_Direction;
    // A zero direction, and one whose x is NaN, must both leave no movement, so the copy stays on
    // the factory.
    for (const CFPoint& broken : {CFPoint(0.0f, 0.0f), CFPoint(std::nanf(""), 1.0f)}) {
        style->m_Direction = broken;
        ASSERT_EQ(factory->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
        CBrickBase* copy = factory->GetProduct();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(factory->m_MovementLeftOver.x, 0.0f);
        EXPECT_EQ(factory->m_MovementLeftOver.y, 0.0f);
        Step();
        EXPECT_EQ(copy->GetSprite()->m_Position.y, 100.0f) << "the copy stays on the factory";
        // A copy that never moves keeps the factory busy until the copy is destroyed.
        EXPECT_EQ(factory->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitNoEffect) << "until it is broken";
        copy->Destroy(CBrickHitterRecord{});
        Step();
        EXPECT_EQ(factory->GetProduct(), nullptr);
    }
    // Puts the style sheet's direction back as it was before the loop.
    style->m_Direction = direction;
}

TEST_F(BrickChangeAndBlastTest, CreatedBricksKeepToTheEditorsScales) {
    CBrickBase* owner = MakeRunningBrick("A", 300.0f, 300.0f);
    auto* plugIn = new CBrickPlugInCreateBricks;
    plugIn->SetDefaults();
    plugIn->m_Number = 1;
    plugIn->SetCreateStyle(StyleIndex("B"));
    auto* scale = new CEscalatingScale;
    // A huge last scale, to show that a copy's scale is held to 3 on each axis.
    scale->m_LastScale = 1e30f;
    delete plugIn->m_pScale;
    plugIn->m_pScale = scale;
    owner->GetPlugIns().AddPlugIn(plugIn);
    Step();
    float x = 0.0f, y = 0.0f;
    GetBrickOfSprite(m_Playfield->GetBricks().GetAt(0))->GetScale(&x, &y);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 3.0f);
}

TEST_F(BrickChangeAndBlastTest, AShutdownBrickDestroysEveryFactoryAndShutdownForItsPlayer) {
    // Two factories and a second shutdown brick, all of which the hit must destroy.
    CSpritePointer factories[] = {CSpritePointer(MakeBrick("Factory", 100.0f, 100.0f)->GetSprite()),
                                  CSpritePointer(MakeBrick("Factory", 500.0f, 100.0f)->GetSprite()),
                                  CSpritePointer(MakeBrick("Shutdown", 300.0f, 400.0f)->GetSprite())};
    const CSpritePointer plain(MakeBrick("A", 300.0f, 200.0f)->GetSprite());
    auto* shutdown = static_cast<CBrickFactoryShutdown*>(MakeBrick("Shutdown", 300.0f, 100.0f));
    m_Ball.m_Owner = 1;
    // Hit by player 1's ball. The shutdown dies at once and marks every target for player 1 at
    // once.
    shutdown->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(shutdown->IsDead());
    for (const CSpritePointer& sprite : factories)
        EXPECT_EQ(GetBrickOfSprite(sprite)->m_PlayerIndex, 1);
    Step(5);
    for (const CSpritePointer& sprite : factories)
        EXPECT_FALSE(Gone(sprite)) << "after 0.1 s";
    Step(2);
    for (const CSpritePointer& sprite : factories)
        EXPECT_TRUE(Gone(sprite));
    EXPECT_FALSE(Gone(plain));
}

// ----- splitter

TEST_F(BrickChangeAndBlastTest, ASplitterRefusesWhileItsSequencePlaysThenSpawnsItsChildrenOnce) {
    auto* splitter = static_cast<CBrickSplitN*>(MakeBrick("Splitter", 300.0f, 300.0f));
    EXPECT_STREQ(splitter->GetKindDisplayName().GetText(), "Splitter");
    // TakeHit reports a destroying hit, yet Destroy refuses and starts the splitting sequence
    // instead.
    EXPECT_EQ(splitter->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitDestroy);
    EXPECT_FALSE(splitter->Destroy(CBrickHitterRecord{}));
    EXPECT_EQ(splitter->GetSplitState(), CBrickSplitN::kSplitting);
    EXPECT_EQ(m_Pop->m_Plays, 1) << "the split sound";
    // A second Destroy while splitting is refused and does not play the sound again.
    EXPECT_FALSE(splitter->Destroy(CBrickHitterRecord{})) << "refused again while splitting";
    EXPECT_EQ(m_Pop->m_Plays, 1);
    const CSpritePointer sprite(splitter->GetSprite());
    int frames = 0;
    // Waits for the sequence to end and the splitter to go, with a 200-frame cap.
    while (!Gone(sprite) && frames < 200) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(Gone(sprite));
    // One more step lets the spawned children settle in the list before they are counted.
    Step();
    CSpriteList& bricks = m_Playfield->GetBricks();
    ASSERT_EQ(bricks.GetCount(), 2u) << "two children, once";
    // The children start at 280 and 320 and drift outward at 3 pixels a frame, so each ends beyond
    // its start.
    EXPECT_LT(bricks.GetAt(0)->m_Position.x, 280.0f) << "the left child drifts left of its place";
    EXPECT_GT(bricks.GetAt(1)->m_Position.x, 320.0f);
    EXPECT_EQ(bricks.GetAt(0)->m_Position.y, 300.0f);
}

TEST_F(BrickChangeAndBlastTest, ASplitterWithoutSequenceOrChildrenGoesAtOnce) {
    auto* splitter = static_cast<CBrickSplitN*>(MakeBrick("Quick Splitter", 300.0f, 300.0f));
    // With nothing to play and no children, Destroy succeeds at once and the brick is dead.
    EXPECT_TRUE(splitter->Destroy(CBrickHitterRecord{}));
    EXPECT_TRUE(splitter->IsDead());
    EXPECT_FALSE(splitter->CanBeChanged());
    Step();
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 0u);
}

} // namespace

TEST_F(BrickChangeAndBlastTest, CreatedBricksTakeACopyOfTheOwnersVariablesWhenAsked) {
    for (bool copy : {false, true}) {
        m_Playfield->GetBricks().DeleteAll();
        CBrickBase* owner = MakeRunningBrick("A", 300.0f, 300.0f);
        CVariant value;
        value.SetInt(7);
        // The true argument creates the owner's variable table so that "Lives" can be set to 7.
        GetLocalVariables(owner, true)->SetValue(CJString("Lives"), value);
        auto* plugIn = new CBrickPlugInCreateBricks;
        plugIn->SetDefaults();
        plugIn->m_Number = 1;
        plugIn->m_Interval = 0.0f;
        // When set, the copy gets its own copy of the owner's variables. When not, the copy starts
        // without "Lives", and reading it gives 0.
        plugIn->m_CopyLocalVariables = copy;
        plugIn->SetCreateStyle(StyleIndex("B"));
        owner->GetPlugIns().AddPlugIn(plugIn);
        Step();
        CSpriteList& bricks = m_Playfield->GetBricks();
        ASSERT_EQ(bricks.GetCount(), 2u);
        // The copy is whichever of the two listed bricks is not the owner.
        CBrickBase* made = GetBrickOfSprite(bricks.GetAt(1)) == owner ? GetBrickOfSprite(bricks.GetAt(0))
                                                                      : GetBrickOfSprite(bricks.GetAt(1));
        CVariant seen;
        GetLocalVariableValue(made, CJString("Lives"), &seen);
        EXPECT_EQ(seen.GetInt(), copy ? 7 : 0) << copy;
        // Whether copied or not, the copy's variable table is never the owner's own.
        EXPECT_NE(GetLocalVariables(made, false), GetLocalVariables(owner, false)) << "a copy, not the same table";
    }
}
