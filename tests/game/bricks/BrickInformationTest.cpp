// Brick information records: defaults, the brick-type names, loading once from the "Brick Info" list, and the
// older brick records of level files that name them.
#include "game/bricks/BrickInformation.h"

#include "engine/object/ListProperty.h"
#include "engine/object/VirtualArray.h"
#include "tests/game/bricks/LevelFixture.h"

namespace {

class BrickInformationTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The fixture's sound list holds "Pop Brick" and "Clank".
        Put("Resources/Old/Plain.Brick", "CBrickInfo\r\n{\r\n\tBrick Type=Detinator\r\n}\r\n");
        // Loud gives a score and a sound but no brick type, so the values a file does give can be
        // checked against the defaults.
        Put("Resources/Old/Loud.Brick", "CBrickInfo\r\n{\r\n\tScore Value=7\r\n\tDestroyed Sound=Clank\r\n}\r\n");
        // Declaring the list names each entry by its path below "Resources" without the ".Brick"
        // extension, as the lookups of "Old/Plain" show, and reads no record yet: the loading test
        // expects Old/Plain to be unloaded until its first GetAt.
        GetBrickInfoList().Declare("Brick Info", "Resources", 0);
    }
};

} // namespace

TEST_F(BrickInformationTest, MissingValuesTakeTheirDefaults) {
    CBrickInfoList& list = GetBrickInfoList();
    const int plain = list.Find("Old/Plain");
    // A negative index means no entry of that name was declared.
    ASSERT_GE(plain, 0);
    CBrickInfo* info = list.GetAt(plain);
    ASSERT_NE(info, nullptr);
    // Plain gives only a brick type, so the score of 3, the "Pop Brick" sound and the five-point
    // collision polygon all come from the record's defaults.
    EXPECT_EQ(info->m_ScoreValue, 3);
    EXPECT_EQ(info->m_DestroyedSound, GetAudioArray().Find("Pop Brick"));
    // 12 is what the type name "Detinator" in the file parses to; the next test checks the same
    // mapping the other way.
    EXPECT_EQ(info->m_BrickType, 12);
    EXPECT_EQ(info->m_CollisionPolygon.GetPointCount(), 5u);
    const int loud = list.Find("Old/Loud");
    ASSERT_GE(loud, 0);
    EXPECT_EQ(list.GetAt(loud)->m_ScoreValue, 7);
    EXPECT_EQ(list.GetAt(loud)->m_DestroyedSound, GetAudioArray().Find("Clank"));
}

TEST_F(BrickInformationTest, BrickTypeTwelveIsShownAsDetinator) {
    CCodeTableList* table = GetBrickTypeCodeTable();
    EXPECT_STREQ(table->GetItemName(12), "Detinator");
    EXPECT_STREQ(table->GetItemName(0), "Normal");
    EXPECT_STREQ(table->GetItemName(19), "Trapped Ball");
    CBrickInfo info;
    info.m_BrickType = 12;
    CJString text;
    // The "Brick Type" property formats the stored number by its code-table name, not as digits.
    CBrickInfo::SGetClassInfo()->FindProperty("Brick Type")->FormatValue(&info, text);
    EXPECT_STREQ(text.GetText(), "Detinator");
}

TEST_F(BrickInformationTest, ARecordIsReadOnceAndThenKept) {
    CBrickInfoList& list = GetBrickInfoList();
    const int plain = list.Find("Old/Plain");
    EXPECT_FALSE(list.IsItemLoaded(plain));
    // The first GetAt reads the record from disk; later calls return the same object.
    CBrickInfo* first = list.GetAt(plain);
    EXPECT_TRUE(list.IsItemLoaded(plain));
    EXPECT_EQ(list.GetAt(plain), first);
}

TEST_F(BrickInformationTest, OlderBrickRecordsOfALevelAreParsedAndKept) {
    std::unique_ptr<CBrickLayout> level = Read("CBrickLayout\r\n{\r\n\tAuthor=Old Timer\r\n}\r\n");
    ASSERT_TRUE(level);
    CFloatingBrick record;
    // A fresh record's defaults: speed 20, free to pass through other bricks, palette index 1.
    EXPECT_EQ(record.m_Speed, 20.0f);
    EXPECT_TRUE(record.m_CanMoveThroughOtherBricks);
    EXPECT_EQ(record.m_PaletteIndex, 1u);
    record.m_PositionX = 12.5f;
    // The record names the brick it looks like by that brick's index in the brick information
    // list.
    record.m_BrickToLookLike = GetBrickInfoList().Find("Old/Loud");
    std::string text = Write(&record);
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    // The written text starts with the class name, so reading it back through the memory buffer
    // makes a CFloatingBrick again.
    std::unique_ptr<CObject> back(CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->IsKindOf(CFloatingBrick::SGetClassInfo()));
    // IsEqual compares the read object with the original, so a field lost on the write and read
    // fails here.
    EXPECT_TRUE(back->IsEqual(record));
}
