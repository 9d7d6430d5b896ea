// Tests of the brick base: placement of the sprite, the transformed grid polygon and its thresholds, turning and
// scaling about a pivot, the play-area test, the checksum (against zlib's CRC-32), the description, the
// halted-round rules of the update and the script-target cache.
#include "game/bricks/BrickBase.h"

#include "engine/frames/Frame.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickServices.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

// A plug-in that counts its editor drawings.
class COverlayTestPlugIn : public CBrickPlugIn {
public:
    // The class info is defined by the IMPLEMENT_CLASS_INFO line below, with CBrickPlugIn's as its
    // base.
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Counts each overlay drawing and keeps the selected flag it was drawn with, which the overlay
    // test reads back.
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override {
        ++m_Drawn;
        m_Selected = (*info)->m_Selected;
    }
    // Counts updates, which tells the halted-level test which plug-ins ran.
    void Update(CPlugInUpdateInfo*) override { ++m_Updates; }
    int m_Drawn = 0;
    int m_Updates = 0;
    bool m_Selected = false;
};

// A brick layer that is always busy laying the level.
class CBusyTestBrickLayer : public CBrickLayer {
public:
    void Start(CBrickLayout*, bool) override {}
    void Update() override {}
    void Draw(CFrameInterface*) override {}
    // Answering active on every call is what the last test relies on to have GetLevelState report
    // the level as being laid.
    bool IsActive() override { return true; }
    void Stop() override {}
};

IMPLEMENT_CLASS_INFO(COverlayTestPlugIn, CBrickPlugIn::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

class BrickBaseTest : public BrickTest {
protected:
    void TearDown() override {
        // Tests install lambdas in the shared brick services. Putting back a default-made set
        // stops those lambdas from leaking into later tests.
        GetBrickServices() = CBrickServices();
        BrickTest::TearDown();
    }
};

// Pixels near the colour (lines are drawn smoothed, so their pixels are blends).
int CountPixels(const CFrame& frame, uint8_t red, uint8_t green, uint8_t blue) {
    int count = 0;
    for (int y = 0; y < frame.GetHeight(); ++y) {
        for (int x = 0; x < frame.GetWidth(); ++x) {
            CColor colour;
            if (!frame.GetPixelColor(x, y, colour))
                continue;
            // Drops near-black pixels: a pixel counts only when its three channels sum to more
            // than 40.
            const bool bright = colour.m_Red + colour.m_Green + colour.m_Blue > 40;
            // A target channel of 0 must stay under 20. Any other channel must exceed 100/255 of
            // its target: target 128 needs at least 51, 155 needs 61 and 255 needs 101. This lets
            // the blended pixels of smoothed lines count.
            const auto near = [](int a, int b) { return a == 0 ? b < 20 : b * 255 > a * 100; };
            if (bright && near(red, colour.m_Red) && near(green, colour.m_Green) && near(blue, colour.m_Blue))
                ++count;
        }
    }
    return count;
}

TEST_F(BrickBaseTest, TheEditorOverlayDrawsPolygonsHighlightAndPlugInsAsTheOptionsSay) {
    CBrickBase* brick = MakeBrick("Normal", 100.0f, 100.0f);
    auto* plugIn = new COverlayTestPlugIn;
    brick->GetPlugIns().AddPlugIn(plugIn);
    CFrame frame;
    frame.AllocateAndBuildRows(200, 200, 32);
    frame.Clear();
    CBrickEditorDrawInfo info;
    info.m_pTarget = &frame;
    info.m_pBrickSprite = brick->GetSprite();

    // Nothing is selected and no option is set yet, so only the plug-in draws.
    brick->DrawEditorOverlay(&info);
    EXPECT_EQ(plugIn->m_Drawn, 1);
    EXPECT_EQ(CountPixels(frame, 0, 128, 0) + CountPixels(frame, 155, 0, 0) + CountPixels(frame, 255, 255, 255), 0)
        << "no polygons and no highlight without options or selection";

    // Grid polygons are now shown, but with only-selected movement on, the unselected brick's
    // plug-in is skipped.
    GetBrickServices().m_ShowGridPolygons = [] { return true; };
    GetBrickServices().m_OnlySelectedMovement = [] { return true; };
    brick->DrawEditorOverlay(&info);
    EXPECT_EQ(plugIn->m_Drawn, 1) << "only the selected bricks show their movement";
    EXPECT_GT(CountPixels(frame, 0, 128, 0), 60);

    // Selecting the brick at full highlight brings the plug-in back and adds white highlight
    // pixels.
    info.m_Selected = true;
    info.m_HighlightFraction = 1.0f;
    brick->DrawEditorOverlay(&info);
    EXPECT_EQ(plugIn->m_Drawn, 2);
    EXPECT_TRUE(plugIn->m_Selected);
    EXPECT_GT(CountPixels(frame, 255, 255, 255), 60);
}

TEST_F(BrickBaseTest, AttachingPlacesTheSpriteAtTheCellCentre) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    ASSERT_NE(brick, nullptr);
    // The sprite sits on the cell centre (200, 150), while the brick's own position is 34 left of
    // it and 23 above it.
    EXPECT_FLOAT_EQ(brick->m_Position.x, 166.0f);
    EXPECT_FLOAT_EQ(brick->m_Position.y, 127.0f);
    CSprite* sprite = brick->GetSprite();
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 200.0f);
    EXPECT_FLOAT_EQ(sprite->m_Position.y, 150.0f);
    EXPECT_EQ(sprite->m_AI, brick);
    EXPECT_EQ(brick->m_PlugIns.m_pOwnerBrick, brick);
    EXPECT_FALSE(brick->IsDead());
    ASSERT_NE(sprite->GetCollisionPolygon(), nullptr);
    EXPECT_EQ(sprite->GetCollisionPolygon()->GetPointCount(), 5u) << "the closed default rectangle";
}

TEST_F(BrickBaseTest, SmallTurnsAndScalesUseTheStylesPolygonItself) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    const CPolygon2D* grid = brick->GetStyleCollisionPolygon();
    struct Case {
        float rotation, scaleX, scaleY;
        bool same;
    };
    // Turns up to 0.033 from 0 or from a full turn (6.25 is 0.033 short of 2π) and scales within
    // 0.005 of 1 reuse the style's polygon. Turns of 0.035, 0.5 and 6.248 (0.035 short) and scales
    // of 1.01 and 0.99 get a polygon of their own.
    const Case cases[] = {{0.0f, 1.0f, 1.0f, true},    {0.03f, 1.005f, 1.0f, true}, {6.25f, 1.0f, 0.995f, true},
                          {0.035f, 1.0f, 1.0f, false}, {0.5f, 1.0f, 1.0f, false},   {0.0f, 1.01f, 1.0f, false},
                          {0.0f, 1.0f, 0.99f, false},  {6.248f, 1.0f, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        brick->SetRotation(c.rotation);
        brick->SetScale(c.scaleX, c.scaleY);
        // The cache is dropped before each read, so the new turn and scale are the ones used.
        brick->InvalidateTransformedPolygon();
        const CPolygon2D* transformed = brick->GetTransformedCollisionPolygon();
        EXPECT_EQ(transformed == grid, c.same);
        EXPECT_EQ(brick->GetTransformedCollisionPolygon(), transformed) << "cached";
    }
}

TEST_F(BrickBaseTest, TheTransformedPolygonIsScaledThenTurned) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    brick->SetScale(2.0f, 5.0f);
    brick->InvalidateTransformedPolygon();
    const CPolygon2D* scaled = brick->GetTransformedCollisionPolygon();
    // The style's first point is (-20, -12). Scale 2 gives x -40, and the asked-for 5 is clamped
    // to 3, giving y -36.
    EXPECT_FLOAT_EQ(scaled->GetPoint(0).x, -40.0f);
    EXPECT_FLOAT_EQ(scaled->GetPoint(0).y, -36.0f) << "scale clamped to 3";
    brick->SetScale(1.0f, 1.0f);
    brick->SetRotation(1.5707964f);
    EXPECT_EQ(brick->GetTransformedCollisionPolygon(), scaled) << "SetRotation leaves the cache alone";
    brick->InvalidateTransformedPolygon();
    // A quarter turn of (-20, -12) at scale 1 gives (12, -20), and the bounding size comes out
    // about 24 by 40.
    const CPolygon2D* turned = brick->GetTransformedCollisionPolygon();
    EXPECT_NEAR(turned->GetPoint(0).x, 12.0f, 0.05f);
    EXPECT_NEAR(turned->GetPoint(0).y, -20.0f, 0.05f);
    const CFPoint size = brick->GetBoundingSize();
    EXPECT_NEAR(size.x, 24.0f, 2.0f);
    EXPECT_NEAR(size.y, 40.0f, 2.0f);
}

TEST_F(BrickBaseTest, TurningAndScalingAboutAPivot) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    brick->SetRotation(6.0f);
    brick->RotateAbout(0.5f, brick->GetCenter(), false);
    // 6 + 0.5 = 6.5 is brought back below a full turn: 6.5 - 6.2831853 = 0.2168147.
    EXPECT_NEAR(brick->GetRotation(), 0.2168145f, 1e-5f);
    EXPECT_NEAR(brick->GetCenter().x, 200.0f, 1e-3f) << "turning about its own centre keeps it in place";

    brick->SetRotation(0.0f);
    // With the last argument true, the brick's own turn stays 0 and only its centre moves. (200,
    // 150) is 100 right of the pivot, and a quarter turn puts it 100 below, at (100, 250).
    brick->RotateAbout(1.5707964f, CFPoint(100.0f, 150.0f), true);
    EXPECT_FLOAT_EQ(brick->GetRotation(), 0.0f);
    EXPECT_NEAR(brick->GetCenter().x, 100.0f, 0.05f);
    EXPECT_NEAR(brick->GetCenter().y, 250.0f, 0.05f);

    brick->SetRotation(0.5f);
    brick->SetScale(1.0f, 1.0f);
    // A flip in x is not kept as a negative scale: scale x stays 1, and the turn 0.5 becomes 2π -
    // 0.5 = 5.7831853.
    brick->ScaleAbout(-1.0f, 1.0f, brick->GetCenter(), false);
    float scaleX = 0.0f, scaleY = 0.0f;
    brick->GetScale(&scaleX, &scaleY);
    EXPECT_FLOAT_EQ(scaleX, 1.0f);
    EXPECT_NEAR(brick->GetRotation(), 5.7831855f, 1e-5f);
    brick->ScaleAbout(-1.0f, -1.0f, brick->GetCenter(), false);
    EXPECT_NEAR(brick->GetRotation(), 5.7831855f, 1e-5f) << "a flip in both axes negates twice";
    // As with RotateAbout, a last argument of true leaves the brick's own scale at 1.
    brick->ScaleAbout(2.0f, 2.0f, CFPoint(0.0f, 0.0f), true);
    brick->GetScale(&scaleX, &scaleY);
    EXPECT_FLOAT_EQ(scaleX, 1.0f);
}

TEST_F(BrickBaseTest, ABrickWhoseBoundsTouchThePlayAreaIsInside) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CSprite* sprite = brick->GetSprite();
    const CIntRect bounds = brick->GetSpriteBounds();
    // The shift that puts the bounds' right edge on 11. One pixel further left and the brick
    // counts as outside.
    const float toRightEdgeAt11 = static_cast<float>(11 - bounds.right);
    sprite->SetPosition(200.0f + toRightEdgeAt11, 150.0f);
    EXPECT_EQ(brick->GetSpriteBounds().right, 11);
    EXPECT_TRUE(brick->IsInsidePlayArea());
    sprite->SetPosition(200.0f + toRightEdgeAt11 - 1.0f, 150.0f);
    EXPECT_FALSE(brick->IsInsidePlayArea());
    sprite->SetPosition(300.0f, 640.0f);
    EXPECT_FALSE(brick->IsInsidePlayArea());
}

// The bytes the checksum covers, laid out as the level file's checksum expects them.
std::vector<uint8_t> ChecksumBytes(const CBrickBase& brick, const char* styleName, bool withTint) {
    std::vector<uint8_t> bytes;
    auto addFloat = [&](float value) {
        uint8_t raw[4];
        // The float's raw bytes in the machine's own order, as memcpy copies them.
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    };
    addFloat(brick.m_Position.x);
    addFloat(brick.m_Position.y);
    // The style name goes in without its terminating zero.
    bytes.insert(bytes.end(), styleName, styleName + std::strlen(styleName));
    addFloat(brick.m_ScaleX);
    addFloat(brick.m_ScaleY);
    addFloat(brick.m_Rotation);
    if (withTint) {
        // The tint goes in as blue, green, red, alpha.
        bytes.push_back(brick.m_Tint.m_Blue);
        bytes.push_back(brick.m_Tint.m_Green);
        bytes.push_back(brick.m_Tint.m_Red);
        bytes.push_back(brick.m_Tint.m_Alpha);
    }
    return bytes;
}

TEST_F(BrickBaseTest, TheChecksumIsTheZipCrcOfTheFieldsAndCanLeaveTheTintOut) {
    CBrickBase* a = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* b = MakeBrick("Normal", 200.0f, 150.0f);
    a->m_Rotation = 0.25f;
    b->m_Rotation = 0.25f;
    b->m_Tint = CColor(10, 20, 30, 255);
    // The bricks differ only in tint. Their sums agree when the second argument leaves the tint
    // out, and differ when the tint is in.
    EXPECT_EQ(a->AddToChecksum(0xFFFFFFFFu, true), b->AddToChecksum(0xFFFFFFFFu, true));
    EXPECT_NE(a->AddToChecksum(0xFFFFFFFFu, false), b->AddToChecksum(0xFFFFFFFFu, false));

    for (bool withTint : {false, true}) {
        const std::vector<uint8_t> bytes = ChecksumBytes(*b, "Normal", withTint);
        const uLong reference = crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()));
        // zlib's crc32 starts from 0 and inverts before and after. AddToChecksum is seeded with
        // 0xFFFFFFFF and its result is inverted here, so the two match.
        EXPECT_EQ(b->AddToChecksum(0xFFFFFFFFu, !withTint) ^ 0xFFFFFFFFu, reference);
    }
}

TEST_F(BrickBaseTest, TheDescriptionIsTheKindNameWithoutStylePlugIns) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    EXPECT_STREQ(brick->GetDescription().GetText(), "Normal");
    EXPECT_STREQ(brick->GetObjectNoun().GetText(), "Brick");
}

TEST_F(BrickBaseTest, WhileTheRoundIsFinishedPlugInsRestButTheBrickStillCountsDown) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    brick->m_DelayCountdown = 3;
    m_Playfield->m_LevelFinished = true;
    // With the round finished, the plug-ins are started, yet the delay countdown still drops from
    // 3 to 2.
    brick->Update(brick->GetSprite(), 0);
    EXPECT_TRUE(brick->HavePlugInsStarted()) << "started, though not updated";
    EXPECT_EQ(brick->m_DelayCountdown, 2u);
}

TEST_F(BrickBaseTest, TheScriptTargetCacheIsClearedWhenBricksComeOrGo) {
    CScriptTargetCache& cache = GetScriptTargetCache();
    cache.Clear();
    cache.Add(CJString("Door"), nullptr);
    // A non-null sentinel, never dereferenced, shows that Find writes the stored null through the
    // pointer.
    CObject* found = reinterpret_cast<CObject*>(1);
    EXPECT_TRUE(cache.Find(CJString("Door"), &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(cache.Find(CJString("dOOR"), nullptr)) << "names match without regard to case";
    EXPECT_FALSE(cache.Find(CJString("Doors"), nullptr));
    // Making a brick empties the cache.
    MakeBrick("Normal", 200.0f, 150.0f);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(BrickBaseTest, ABrickReadFromTextKeepsItsFieldsAndPlugIns) {
    const char* text = "CBrickNormal\r\n{\r\n\tName=Gate\r\n\tBrick Position=100, 50\r\n"
                       "\tScale X=1.5\r\n\tRotate=0.5\r\n}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromMemory(text, std::strlen(text)));
    auto* brick = dynamic_cast<CBrickNormal*>(object.get());
    ASSERT_NE(brick, nullptr);
    EXPECT_STREQ(brick->m_Name.GetText(), "Gate");
    EXPECT_FLOAT_EQ(brick->m_Position.x, 100.0f);
    EXPECT_FLOAT_EQ(brick->m_ScaleX, 1.5f);
    EXPECT_FLOAT_EQ(brick->m_Rotation, 0.5f);
    // The text sets neither field; a brick read from text is marked as spawned by the brick layer
    // and has player index -1.
    EXPECT_TRUE(brick->m_SpawnedByBrickLayer);
    EXPECT_EQ(brick->m_PlayerIndex, -1);

    size_t size = 0;
    // The saved block is copied into a string before FreeMemoryBlock releases it.
    uint8_t* saved = brick->SaveToMemory(size);
    const std::string written(reinterpret_cast<const char*>(saved), size);
    FreeMemoryBlock(saved);
    EXPECT_EQ(written.find("Spawned by Brick Layer"), std::string::npos);
    EXPECT_EQ(written.find("PlugIns"), std::string::npos) << "left out while empty";
    EXPECT_NE(written.find("Gate"), std::string::npos);
}

TEST_F(BrickBaseTest, PlacementNumbersFromAFileAreBroughtIntoRange) {
    struct Case {
        const char* lines;
        float rotation, scaleX, x;
    };
    // Out-of-range numbers are reset, not wrapped. A NaN or negative turn and a turn of 7 all
    // become 0. Scale x is held between 0 and 3: inf and 9 give 3, and -2 gives 0. A NaN position
    // gives 0, while 40 is kept.
    const Case cases[] = {
        {"\tRotate=nan\r\n\tScale X=inf\r\n\tBrick Position=nan,5\r\n", 0.0f, 3.0f, 0.0f},
        {"\tRotate=-1\r\n\tScale X=-2\r\n", 0.0f, 0.0f, 0.0f},
        {"\tRotate=7\r\n\tScale X=9\r\n\tBrick Position=40,5\r\n", 0.0f, 3.0f, 40.0f},
        {"\tRotate=1.5\r\n\tScale X=0.5\r\n", 1.5f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string text = std::string("CBrickNormal\r\n{\r\n") + c.lines + "}\r\n";
        std::unique_ptr<CObject> object(CreateObjectFromMemory(text.data(), text.size()));
        auto* brick = dynamic_cast<CBrickNormal*>(object.get());
        ASSERT_NE(brick, nullptr);
        EXPECT_NEAR(brick->m_Rotation, c.rotation, 1e-4f);
        EXPECT_FLOAT_EQ(brick->m_ScaleX, c.scaleX);
        EXPECT_FLOAT_EQ(brick->m_Position.x, c.x);
    }
}

TEST_F(BrickBaseTest, ANewCollisionPolygonGivesTheStyleAGridPolygonHalfAPixelOutside) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    const CFPoint points[] = {{-10.0f, -10.0f}, {10.0f, -10.0f}, {10.0f, 10.0f}, {-10.0f, 10.0f}};
    CPolygon2D square;
    square.SetPoints(points, 4);
    square.Close();
    // Setting the polygon writes it into the brick's style sheet and rebuilds the style's grid
    // polygon from it.
    brick->SetCollisionPolygon(square);
    const CBrickStyleSheet* style = brick->GetStyleSheet();
    EXPECT_EQ(style->m_CollisionPoly.GetPointCount(), square.GetPointCount());
    EXPECT_FLOAT_EQ(style->m_CollisionPoly.GetPoint(1).x, 10.0f);
    const CPolygon2D* grid = brick->GetStyleCollisionPolygon();
    EXPECT_EQ(grid, &style->m_GridPolygon);
    // Only distances from the centre are checked: the grid corner lies at 10.5, half a pixel
    // beyond the square's 10.
    EXPECT_NEAR(std::fabs(grid->GetPoint(1).x), 10.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(grid->GetPoint(1).y), 10.5f, 1e-3f);
}

TEST_F(BrickBaseTest, WhileTheLevelIsLaidOnlyFlaggedBricksRunTheirPlugInsButAllCountDown) {
    CBrickBase* plain = MakeBrick("Normal", 100.0f, 100.0f);
    CBrickBase* flagged = MakeBrick("Normal", 300.0f, 100.0f);
    // Only this brick is flagged to run its plug-ins while the level is halted.
    flagged->m_RunsWhileHalted = true;
    auto* plainProbe = new COverlayTestPlugIn;
    auto* flaggedProbe = new COverlayTestPlugIn;
    plain->GetPlugIns().AddPlugIn(plainProbe);
    flagged->GetPlugIns().AddPlugIn(flaggedProbe);
    plain->m_DelayCountdown = 5;
    plain->m_Velocity = CFPoint(2.0f, 0.0f);
    CBusyTestBrickLayer layer;
    // Installing the always-busy layer makes the level count as still being laid. The layer lives
    // on this test's stack, so it is taken out again before the checks.
    m_Playfield->m_pBrickLayer = &layer;
    ASSERT_TRUE(m_Playfield->GetLevelState());
    m_Playfield->GetBricks().UpdateAll();
    m_Playfield->m_pBrickLayer = nullptr;
    EXPECT_EQ(plainProbe->m_Updates, 0);
    EXPECT_EQ(flaggedProbe->m_Updates, 1);
    EXPECT_TRUE(plain->HavePlugInsStarted());
    EXPECT_EQ(plain->m_DelayCountdown, 4u);
    // From 100, the velocity of 2 moves the brick 1.4 in this update.
    EXPECT_NEAR(plain->GetSprite()->m_Position.x, 101.4f, 1e-4f) << "it still slides";
}

} // namespace
