// A level from outside that holds more than the game plays at 60 frames a second is refused as it is read, with a
// message naming the file, the count and the cap: bricks (declared or laid, brick-layer effects counted), decorations,
// the points of the decorations' shapes and the points of the paths. A level at every cap is read.
#include "game/bricks/LevelCaps.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"

#include "engine/files/File.h"
#include "engine/object/Object.h"
#include "tests/game/bricks/LevelFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

class LevelCapsTest : public LevelTest {
protected:
    void PutExtraStyleSheets() override {
        LevelTest::PutExtraStyleSheets();
        Put("Resources/Brick Style Sheets/Path.BrickStyleSheet",
            "CBrickStyleSheetPathPolygon\r\n{\r\n\tName=Path\r\n}\r\n");
    }

    static std::string BrickText(int x, int y) {
        return "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=" + std::to_string(x) + "," +
               std::to_string(y) + "\r\n\t\t\tStyle Sheet=Normal\r\n\t\t}\r\n";
    }

    static std::string PathText(int points) {
        std::string polygon;
        polygon.reserve(static_cast<size_t>(points) * 10);
        char point[32];
        for (int i = 0; i < points; ++i)
            polygon.append(point, static_cast<size_t>(std::snprintf(point, sizeof point, i > 0 ? ", %d, %d" : "%d, %d",
                                                                    i % 600, i / 600)));
        return "\t\tBrick=CBrickPathPolygon\r\n\t\t{\r\n\t\t\tBrick Position=300,300\r\n\t\t\tStyle Sheet=Path\r\n"
               "\t\t\tm_Polygon=" +
               polygon + "\r\n\t\t}\r\n";
    }

    // A level of the bricks' text; a negative count leaves the "Item Count" line out.
    static std::string LevelText(const std::string& bricks, int count) {
        return "CBrickLayout\r\n{\r\n\tDisplay Name=Crowded\r\n\tBricks=Array\r\n\t{\r\n" +
               (count >= 0 ? "\t\tItem Count=" + std::to_string(count) + "\r\n" : std::string()) + bricks +
               "\t}\r\n}\r\n";
    }

    static std::string Bricks(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += BrickText(20 + (i % 30) * 20, 20 + (i / 30) % 20 * 20);
        return text;
    }

    // The level file read as the game reads a level from outside; null when refused, the message in m_Error.
    std::unique_ptr<CObject> ReadFile(const std::string& text) {
        m_Path = (m_Root / "Rounds Of Others" / "Crowded.Caromble").string();
        std::filesystem::create_directories(m_Root / "Rounds Of Others");
        std::ofstream(m_Path, std::ios::binary) << text;
        m_Error.Empty();
        return std::unique_ptr<CObject>(CreateObjectFromFile(m_Path.c_str(), 0, false, nullptr, true, false, &m_Error));
    }

    // The message names the file, the count and the cap.
    void ExpectRefusal(const std::string& text, long long count, long long cap, const char* what) {
        EXPECT_EQ(ReadFile(text), nullptr) << what;
        const std::string message = m_Error.GetText();
        EXPECT_NE(message.find(m_Path), std::string::npos) << message;
        EXPECT_NE(message.find(" " + std::to_string(count) + " " + what), std::string::npos) << message;
        EXPECT_NE(message.find("more than the " + std::to_string(cap) + " "), std::string::npos) << message;
        EXPECT_NE(message.find("\"Crowded\""), std::string::npos) << message;
    }

    static std::string Write(CObject* object) { return LevelTest::Write(object); }

    std::string m_Path;
    CJString m_Error;
};

} // namespace

TEST_F(LevelCapsTest, ALevelAtTheBrickCapIsReadAndOneBrickMoreIsRefused) {
    auto level = ReadFile(LevelText(Bricks(static_cast<int>(kMaxLevelBricks)), static_cast<int>(kMaxLevelBricks)));
    ASSERT_NE(level, nullptr) << m_Error.GetText();
    EXPECT_EQ(static_cast<CBrickLayout*>(level.get())->GetBrickCount(), kMaxLevelBricks);

    // Laid one by one, without a count declared.
    ExpectRefusal(LevelText(Bricks(static_cast<int>(kMaxLevelBricks) + 1), -1), kMaxLevelBricks + 1, kMaxLevelBricks,
                  "bricks");
}

TEST_F(LevelCapsTest, ADeclaredCountOverTheCapIsRefusedBeforeABrickIsMade) {
    // 620,000 declared (a 424 KB packed set inflated to as many): refused at the count, before any brick.
    const std::string text = LevelText(Bricks(3000), 620000) + std::string(620000 * 8, ' ');
    EXPECT_EQ(ReadFile(text), nullptr);
    const std::string message = m_Error.GetText();
    EXPECT_NE(message.find("620000 bricks"), std::string::npos) << message;
    EXPECT_NE(message.find("more than the " + std::to_string(kMaxLevelBricks) + " "), std::string::npos) << message;
    EXPECT_NE(message.find(m_Path), std::string::npos) << message;
    EXPECT_NE(message.find(" at line "), std::string::npos) << message;
}

TEST_F(LevelCapsTest, BrickLayerEffectsCountWithTheLevelsOwnBricks) {
    CBrickLayout level;
    level.SetDefaults();
    level.m_DisplayName[0] = "Crowded";
    for (int i = 0; i < kMaxLevelBricks / 2; ++i)
        level.AddBrick(NewBrick(20.0f + static_cast<float>(i % 30) * 20.0f, 20.0f));
    auto* effect = new CBrickLayout;
    effect->SetDefaults();
    for (int i = 0; i < kMaxLevelBricks / 2 + 1; ++i)
        effect->AddBrick(NewBrick(20.0f + static_cast<float>(i % 30) * 20.0f, 60.0f));
    level.AddBrickLayerEffect(effect);
    ExpectRefusal(Write(&level), kMaxLevelBricks + 1, kMaxLevelBricks, "bricks");
}

TEST_F(LevelCapsTest, DecorationsAndTheirPointsAreCapped) {
    struct Case {
        int decorations;
        int pointsEach;
        bool grouped;
        long long count;
        long long cap;
        const char* what;
    };
    const Case cases[] = {
        {static_cast<int>(kMaxLevelDecorations), 2, false, 0, 0, nullptr},
        {static_cast<int>(kMaxLevelDecorations) + 1, 2, false, kMaxLevelDecorations + 1, kMaxLevelDecorations,
         "decorations"},
        // A group and its members count each.
        {static_cast<int>(kMaxLevelDecorations), 2, true, kMaxLevelDecorations + 1, kMaxLevelDecorations,
         "decorations"},
        {10, static_cast<int>(kMaxLevelShapePoints) / 10, false, 0, 0, nullptr},
        {10, static_cast<int>(kMaxLevelShapePoints) / 10 + 1, false, kMaxLevelShapePoints + 10, kMaxLevelShapePoints,
         "points in its decorations' shapes"},
    };
    for (const Case& c : cases) {
        CBrickLayout level;
        level.SetDefaults();
        level.m_DisplayName[0] = "Crowded";
        level.AddBrick(NewBrick(100.0f, 100.0f));
        auto* set = static_cast<CDecorationSet*>(level.m_ProjectedDecorationSet);
        ASSERT_NE(set, nullptr);
        CDecorationGroup* group = nullptr;
        if (c.grouped) {
            group = new CDecorationGroup;
            set->Add(group);
        }
        for (int i = 0; i < c.decorations; ++i) {
            auto* shape = new CDecorationShape;
            Harvelton::CShape2D outline;
            outline.MoveTo(0.0f, 0.0f);
            for (int p = 1; p < c.pointsEach; ++p)
                outline.LineTo(static_cast<float>(p % 50), static_cast<float>(p / 50));
            shape->SetShape(outline);
            if (group != nullptr)
                group->InsertFront(shape);
            else
                set->Add(shape);
        }
        const std::string text = Write(&level);
        if (c.what == nullptr) {
            auto read = ReadFile(text);
            EXPECT_NE(read, nullptr) << c.decorations << " " << m_Error.GetText();
        } else {
            ExpectRefusal(text, c.count, c.cap, c.what);
        }
    }
}

TEST_F(LevelCapsTest, PathPointsAreCappedOverAllPaths) {
    const int half = static_cast<int>(kMaxLevelPathPoints) / 2;
    auto level = ReadFile(LevelText(PathText(half) + PathText(half), 2));
    EXPECT_NE(level, nullptr) << m_Error.GetText();
    ExpectRefusal(LevelText(PathText(half) + PathText(half + 1), 2), kMaxLevelPathPoints + 1, kMaxLevelPathPoints,
                  "points in its paths");
}

// A level of 9.5 MB whose one path has a million points never finished loading; it is now refused for its path,
// having been read in linear time (the bound is generous: well under a second in a release build).
TEST_F(LevelCapsTest, AMillionPointPathIsReadAndRefusedQuickly) {
    const auto start = std::chrono::steady_clock::now();
    ExpectRefusal(LevelText(PathText(1000000), 1), 1000000, kMaxLevelPathPoints, "points in its paths");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}
