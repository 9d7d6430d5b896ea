// The level list and level start: new level files (only inside the list's folder), copies on the playfield that
// never touch the level, the editor's own bricks with hidden ones invisible, and the play log.
#include "tests/game/bricks/LevelFixture.h"

#include "engine/files/BlockStream.h"
#include "engine/files/InflateLimit.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/NewFileOptions.h"
#include "game/scenery/BackgroundDefinition.h"
#include "tests/engine/files/PackedBombs.h"

#include <filesystem>

namespace {

// Every test starts with a round list declared on the "Resources" folder, which holds one empty
// level named "Existing".
class LevelListTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The level that later tests load after a refusal, to show that the rest of the list still
        // works.
        Put("Resources/Existing.Caromble", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList().Declare("Rounds", "Resources", 0);
        GetRoundList().GetCount();
    }
};

} // namespace

// CreateNewItem writes the level file at once, and Find by name gives back the same index.
TEST_F(LevelListTest, NewLevelIsAtOnceAFileOfItsName) {
    const int index = GetRoundList().CreateNewItem(CJString("First Steps"));
    ASSERT_GE(index, 0);
    EXPECT_TRUE(std::filesystem::exists(m_Root / "Resources" / "First Steps.Caromble"));
    EXPECT_NE(Get("Resources/First Steps.Caromble").find("CBrickLayout"), std::string::npos);
    EXPECT_EQ(GetRoundList().Find("First Steps"), index);
}

TEST_F(LevelListTest, NewItemNamesMustStayInsideTheListFolder) {
    // Covered: a parent escape, a nested escape, an absolute path, a backslash-rooted path, a
    // drive-relative path, a bare "..", and an empty name. Each must give -1 from CreateNewItem
    // and be rejected by IsSafeItemName.
    const char* refused[] = {"../Escaped", "Sub/../../Escaped", "/tmp/Escaped", "\\Escaped", "C:Escaped", "..", ""};
    for (const char* name : refused) {
        EXPECT_EQ(GetRoundList().CreateNewItem(CJString(name)), -1) << name;
        EXPECT_FALSE(IsSafeItemName(CJString(name))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_Root / "Escaped.Caromble"));
    CNewFileOptionsCObject options;
    options.m_ResultPath = "../Escaped";
    options.m_ClassToCreate = CBrickLayout::SGetClassInfo();
    // Duplicate goes through the same check on its result path.
    EXPECT_EQ(GetRoundList().Duplicate(&options), -1);
    EXPECT_FALSE(std::filesystem::exists(m_Root / "Escaped.Caromble"));
    // Two dots inside a name part are allowed; only a ".." that escapes the folder is refused.
    EXPECT_TRUE(IsSafeItemName(CJString("Planet 2/Level..1")));
}

TEST_F(LevelListTest, ExtensionListAndNewFileOptions) {
    std::vector<CJString> extensions;
    GetRoundList().GetExtensionList(extensions);
    ASSERT_EQ(extensions.size(), 1u);
    EXPECT_STREQ(extensions[0].GetText(), ".Caromble");
    CNewFileOptionsCObject* options = GetRoundList().GetNewFileOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_STREQ(options->m_Extension.GetText(), ".Caromble");
    EXPECT_EQ(options->m_BaseClass, CBrickLayout::SGetClassInfo());
    EXPECT_STREQ(options->m_Name.GetText(), "BrickLayout");
    // The test deletes the options GetNewFileOptions returned.
    delete options;
}

// The file is found by name, but its class is only checked when GetAt loads it.
TEST_F(LevelListTest, FileOfAnotherClassIsRefused) {
    Put("Resources/Impostor.Caromble", "CPlayLogStats\r\n{\r\n}\r\n");
    CRoundList list;
    list.Declare("Impostors", "Resources", 0);
    // With load errors not fatal, GetAt gives null and the reason is read from GetLastError.
    list.SetFatalOnLoadError(false);
    const int index = list.Find("Impostor");
    ASSERT_GE(index, 0);
    EXPECT_EQ(list.GetAt(index), nullptr);
    EXPECT_STREQ(list.GetLastError().GetText(), "File contains invalid class type of CPlayLogStats");
}

// Each start lays fresh copies on the playfield. Renaming one copy and killing another must leave
// the level's own bricks as they were, so a second start again lays two bricks named "A" and "B".
TEST_F(LevelListTest, StartingTwiceGivesIndependentCopies) {
    CBrickLayout level;
    level.AddBrick(NewBrick(100, 50, "A"));
    level.AddBrick(NewBrick(168, 50, "B"));
    level.StartLevel(false);
    CSpriteList& bricks = m_Playfield->GetBricks();
    ASSERT_EQ(bricks.GetCount(), 2u);
    CBrickBase* first = GetBrickOfSprite(bricks.GetAt(0));
    ASSERT_NE(first, nullptr);
    // The playfield brick is a copy, not the level's own object.
    EXPECT_NE(first, level.GetBrick(0));
    EXPECT_STREQ(first->m_Name.GetText(), "A");
    first->m_Name = "Changed";
    bricks.GetAt(1)->Kill();

    level.StartLevel(false);
    ASSERT_EQ(bricks.GetCount(), 2u);
    EXPECT_STREQ(GetBrickOfSprite(bricks.GetAt(0))->m_Name.GetText(), "A");
    EXPECT_STREQ(level.GetBrick(0)->m_Name.GetText(), "A");
    EXPECT_EQ(level.GetBrickCount(), 2);
}

// The editor rebuild lays the level's own brick objects, the same pointers and not copies, and
// makes the editor-hidden one invisible.
TEST_F(LevelListTest, EditorRebuildPutsTheLevelsOwnBricksAndHidesHiddenOnes) {
    CBrickLayout level;
    level.AddBrick(NewBrick(100, 50, "Shown"));
    CBrickBase* hidden = NewBrick(168, 50, "Hidden");
    hidden->m_EditorHidden = true;
    level.AddBrick(hidden);
    level.RebuildForEditor();
    CSpriteList& bricks = m_Playfield->GetBricks();
    ASSERT_EQ(bricks.GetCount(), 2u);
    EXPECT_EQ(GetBrickOfSprite(bricks.GetAt(0)), level.GetBrick(0));
    EXPECT_TRUE(bricks.GetAt(0)->IsVisible());
    EXPECT_FALSE(bricks.GetAt(1)->IsVisible());
    // Clearing takes the level's bricks off the sprites first, so they survive.
    ClearPlayfieldBricks();
    EXPECT_EQ(bricks.GetCount(), 0u);
    // The level's brick is still alive after the playfield was cleared.
    EXPECT_STREQ(level.GetBrick(1)->m_Name.GetText(), "Hidden");
}

// GetPlayLogStats creates the log on its first call and returns the same one after that. The
// counts survive a Write and Read round trip, and DeletePlayLogStats clears the member.
TEST_F(LevelListTest, PlayLogIsMadeOnDemandAndDeletedPerAttempt) {
    CBrickLayout level;
    CPlayLogStats* log = level.GetPlayLogStats();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(level.GetPlayLogStats(), log);
    log->m_LivesLost = 2;
    log->m_RecallUpdates = 30;
    std::unique_ptr<CBrickLayout> back = Read(Write(&level));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPlayLogStats()->m_LivesLost, 2u);
    EXPECT_EQ(back->GetPlayLogStats()->m_RecallUpdates, 30u);
    level.DeletePlayLogStats();
    EXPECT_EQ(level.m_PlayLogStats, nullptr);
}

// Readers are registered and list indexes reset before writing. Reading the block back applies the
// theme to the playfield, and the read gives 1.
TEST_F(LevelListTest, BackgroundThemeRecordedInABlockStreamIsAppliedAgain) {
    CBlockStream stream;
    stream.RegisterReaders(3);
    stream.ResetListIndexes();
    CBrickLayout::WriteBackgroundThemeToStream(stream, CColor(12, 34, 56, 255), 0, false, false);
    int result = 0;
    ASSERT_TRUE(stream.ReadBlock(&result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_Playfield->m_BackgroundColor.m_Red, 12);
    EXPECT_EQ(m_Playfield->m_BackgroundColor.m_Green, 34);
    EXPECT_EQ(m_Playfield->m_BackgroundColor.m_Blue, 56);
}

// A reader given all but the colour's last 3 bytes must fail.
TEST_F(LevelListTest, TruncatedBackgroundThemeIsRefusedBySilentStreams) {
    CBlockStream writer;
    writer.RegisterReaders(3);
    writer.ResetListIndexes();
    CBrickLayout::WriteBackgroundThemeToStream(writer, CColor(1, 2, 3, 255), 0, false, false);
    CBlockStream reader;
    reader.RegisterReaders(3);
    reader.ResetListIndexes();
    // Silent, so the cut-short read shows up as HasError.
    reader.SetSilent(true);
    // Everything but the colour's last bytes.
    reader.AppendBytes(writer.GetData(), writer.GetLength() - 3);
    reader.ReadBlock();
    EXPECT_TRUE(reader.HasError());
}

namespace {

// A background with an every-level brick and a generator of three creatures for the front layer list.
class LevelBackgroundTest : public LevelListTest {
protected:
    // A "Forest" background with one generator of 3 test creatures on the foreground layer and one
    // every-level brick. Background detail and the game-feature query are answered from s_Detail
    // and s_Accessories.
    void SetUp() override {
        LevelListTest::SetUp();
        auto* definition = new CBackgroundDefinition;
        CClassInfo* info = CBackgroundDefinition::SGetClassInfo();
        // The generator array is sized through the property system.
        static_cast<CArrayPropertyBase*>(info->FindProperty("Sprite Generators"))->SetCount(definition, 1);
        definition->m_SpriteGenerators[0].m_Type = new CLevelTestAI;
        definition->m_SpriteGenerators[0].m_Count = 3;
        definition->m_SpriteGenerators[0].m_Layer = CBackgroundSpriteGenerator::kForegroundSprites;
        *static_cast<CBrickBase**>(
            static_cast<CPropertyArrayProperty*>(info->FindProperty("Every Level Brick"))->AppendElement(definition)) =
            NewBrick(20, 500, "Every Level");
        // Levels choose this background by putting m_Index in m_BackgroundType.
        m_Index = GetBackgroundDefinitionList().AddObject(definition, CJString("Forest"));
        s_Detail = 2;
        GetBrickLayoutServices().m_GetBackgroundDetailLevel = [] { return s_Detail; };
        SetGameFeatureQuery([](const char*) { return s_Accessories; });
        // No round of a round set is being played: the background's music is not the level's.
        m_Playfield->m_RoundIndex = -1;
    }

    // The definitions are deleted and the feature query unhooked before the base fixture puts the
    // level services back.
    void TearDown() override {
        GetBackgroundDefinitionList().DeleteAllEntries();
        SetGameFeatureQuery(nullptr);
        LevelListTest::TearDown();
    }

    // Layer list 3 is where the tests below find the foreground generator's creatures.
    size_t Creatures() { return m_Playfield->GetLayerList(3).GetCount(); }

    int m_Index = -1;
    static inline int s_Detail = 2;
    static inline bool s_Accessories = false;
};

} // namespace

// At detail 1 no creatures are made. The level's own brick comes first and is visible, and the
// every-level brick follows, hidden. At detail 2 the generator's 3 creatures appear.
TEST_F(LevelBackgroundTest, CreaturesOnlyAtFullDetailAndEveryLevelBricksAddedHidden) {
    CBrickLayout level;
    level.m_BackgroundType = m_Index;
    level.AddBrick(NewBrick(100, 50, "Own"));
    s_Detail = 1;
    level.StartLevel(false);
    EXPECT_EQ(Creatures(), 0u);
    ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 2u);
    EXPECT_TRUE(m_Playfield->GetBricks().GetAt(0)->IsVisible());
    EXPECT_FALSE(m_Playfield->GetBricks().GetAt(1)->IsVisible());
    s_Detail = 2;
    level.StartLevel(false);
    EXPECT_EQ(Creatures(), 3u);
}

// Generator 1 has a count but no type, and generator 2 has a type but layer 7. Only generator 0's
// 3 creatures appear, all in list 3. Each has its own AI, distinct from the generator's type and
// from the others.
TEST_F(LevelBackgroundTest, GeneratorsMakeOneOwnCopyPerSpriteAndNoneWithoutATypeOrALayer) {
    auto* definition = GetBackgroundDefinitionList().GetAt(m_Index);
    ASSERT_NE(definition, nullptr);
    static_cast<CArrayPropertyBase*>(CBackgroundDefinition::SGetClassInfo()->FindProperty("Sprite Generators"))
        ->SetCount(definition, 3);
    definition->m_SpriteGenerators[1].m_Count = 5;
    definition->m_SpriteGenerators[2].m_Count = 2;
    definition->m_SpriteGenerators[2].m_Layer = 7;
    definition->m_SpriteGenerators[2].m_Type = new CLevelTestAI;
    CBrickLayout level;
    level.m_BackgroundType = m_Index;
    level.StartLevel(false);
    size_t others = 0;
    for (int list = 0; list < 3; ++list)
        others += m_Playfield->GetLayerList(list).GetCount();
    EXPECT_EQ(others, 0u);
    CSpriteList& creatures = m_Playfield->GetLayerList(3);
    ASSERT_EQ(creatures.GetCount(), 3u);
    for (size_t i = 0; i < creatures.GetCount(); ++i) {
        EXPECT_NE(creatures.GetAt(i)->m_AI, definition->m_SpriteGenerators[0].m_Type);
        EXPECT_NE(creatures.GetAt(i)->m_AI, nullptr);
    }
    EXPECT_NE(creatures.GetAt(0)->m_AI, creatures.GetAt(1)->m_AI);
    // The every-level brick is a copy of its own, hidden until the brick layer shows it.
    ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 1u);
    EXPECT_NE(m_Playfield->GetBricks().GetAt(0)->m_AI, definition->m_EveryLevelBricks[0]);
}

// The editor shows creatures only when the feature query says so. The brick count stays 1 either
// way, because the every-level brick is never laid in the editor.
TEST_F(LevelBackgroundTest, EditorShowsAccessoriesOnlyWhenAskedAndNeverEveryLevelBricks) {
    CBrickLayout level;
    level.m_BackgroundType = m_Index;
    level.AddBrick(NewBrick(100, 50, "Own"));
    s_Accessories = false;
    level.RebuildForEditor();
    EXPECT_EQ(Creatures(), 0u);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 1u);
    s_Accessories = true;
    level.RebuildForEditor();
    EXPECT_EQ(Creatures(), 3u);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 1u);
    // Takes the level's own bricks off the playfield before `level` goes out of scope.
    DetachBricksFromPlayfield();
}

TEST_F(LevelListTest, ALevelNamingAnUnknownClassIsRefusedByNameAndLeftAsItIs) {
    const std::string text =
        "CBrickLayout\r\n{\r\n\tBricks=Array\r\n\t{\r\n\t\tItem Count=1\r\n"
        "\t\tBrick=CBrickFromTheFuture\r\n\t\t{\r\n\t\t\tBrick Position=1,2\r\n\t\t}\r\n\t}\r\n}\r\n";
    Put("Resources/From A Friend.Caromble", text);
    CRoundList& list = GetRoundList();
    list.Declare("Rounds", "Resources", 0);
    const int index = list.Find("From A Friend");
    ASSERT_GE(index, 0);
    // The game's round list does not stop on a load error, so GetAt can return null and the rest
    // of the list stays usable.
    ASSERT_FALSE(list.IsFatalOnLoadError());
    testing::internal::CaptureStderr();
    EXPECT_EQ(list.GetAt(index), nullptr);
    // Asked a second time, the load must still fail and must not repeat the message.
    EXPECT_EQ(list.GetAt(index), nullptr);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("From A Friend.Caromble"), std::string::npos) << told;
    EXPECT_NE(told.find("CBrickFromTheFuture"), std::string::npos) << told;
    // find equals rfind when the phrase occurs at most once; its presence is shown by the two
    // checks above.
    EXPECT_EQ(told.find("cannot be played"), told.rfind("cannot be played")) << "told once: " << told;
    // The refused file is left byte for byte as it was.
    EXPECT_EQ(Get("Resources/From A Friend.Caromble"), text);
    // The other levels of the list still load.
    EXPECT_NE(list.GetAt(list.Find("Existing")), nullptr);
}

// A single round from outside may inflate to no more than a whole round set: a packed round that would take
// more is refused for its size, naming the file, and left as it is (one inflating to 960 MB was played).
TEST_F(LevelListTest, APackedLevelTooLargeToUnpackIsRefusedForItsSize) {
    // Each packed kind from MakePackedBombs is sized to the outside-file limit. The same file name
    // is rewritten and the list declared again for each kind.
    for (const CPackedBomb& bomb : MakePackedBombs(kMaxInflatedOutsideFile)) {
        Put("Resources/Huge.Caromble", bomb.m_Bytes);
        CRoundList& list = GetRoundList();
        list.Declare("Rounds", "Resources", 0);
        const int index = list.Find("Huge");
        ASSERT_GE(index, 0) << bomb.m_Kind;
        testing::internal::CaptureStderr();
        EXPECT_EQ(list.GetAt(index), nullptr) << bomb.m_Kind;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("Huge.Caromble"), std::string::npos) << told;
        EXPECT_NE(told.find(bomb.m_Told + " a file of its kind may take"), std::string::npos)
            << bomb.m_Kind << ": " << told;
        // No "class name" complaint means the packed bytes were not parsed as level text.
        EXPECT_EQ(told.find("class name"), std::string::npos) << told;
        EXPECT_EQ(Get("Resources/Huge.Caromble"), bomb.m_Bytes) << bomb.m_Kind;
        EXPECT_NE(list.GetAt(list.Find("Existing")), nullptr);
    }
}

// A packed level that does not unpack is refused as damaged, naming the file, and left as it is; its packed
// bytes are not read as text (the player read "Corrupt file (no class name)"). The same level packed soundly plays.
TEST_F(LevelListTest, ADamagedPackedLevelIsRefusedAsDamaged) {
    std::string text = "CBrickLayout\r\n{\r\n\tDisplay Name=Packed\r\n\tBricks=Array\r\n\t{\r\n\t\tItem Count=24\r\n";
    for (int i = 0; i < 24; ++i)
        text += "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=" + std::to_string(40 + 37 * (i % 12)) + "," +
                std::to_string(60 + 23 * (i / 12) + i % 5) + "\r\n\t\t}\r\n";
    text += "\t}\r\n}\r\n";
    ASSERT_GT(PackedFile(text).size(), 9u + 100u) << "a packed length of 100 bytes cuts the stream";
    CRoundList& list = GetRoundList();
    Put("Resources/Packed.Caromble", PackedFile(text));
    list.Declare("Rounds", "Resources", 0);
    // The sound packing of the same text loads and keeps its display name; the damaged variants
    // must fail.
    CObject* sound = list.GetAt(list.Find("Packed"));
    ASSERT_NE(sound, nullptr) << "the level packed soundly";
    EXPECT_STREQ(static_cast<CBrickLayout*>(sound)->m_DisplayName[0].GetText(), "Packed");
    for (const CDamagedPackedFile& damaged : MakeDamagedPackedFiles(text)) {
        Put("Resources/Damaged.Caromble", damaged.m_Bytes);
        list.Declare("Rounds", "Resources", 0);
        const int index = list.Find("Damaged");
        ASSERT_GE(index, 0) << damaged.m_Kind;
        testing::internal::CaptureStderr();
        EXPECT_EQ(list.GetAt(index), nullptr) << damaged.m_Kind;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("Damaged.Caromble"), std::string::npos) << damaged.m_Kind << ": " << told;
        EXPECT_NE(told.find("packed data is damaged"), std::string::npos) << damaged.m_Kind << ": " << told;
        EXPECT_EQ(told.find("class name"), std::string::npos) << damaged.m_Kind << ": " << told;
        EXPECT_EQ(Get("Resources/Damaged.Caromble"), damaged.m_Bytes) << damaged.m_Kind;
        EXPECT_NE(list.GetAt(list.Find("Existing")), nullptr) << damaged.m_Kind;
    }
}

// A level naming a file the game does not have is refused in a player's words: which file is missing and which
// level file needed it (it was told as "Fatal not found when looking for ...").
TEST_F(LevelListTest, ALevelNamingAMissingFileSaysWhichFileIsMissing) {
    // The brick names a style sheet the game does not have.
    const std::string text = "CBrickLayout\r\n{\r\n\tBricks=Array\r\n\t{\r\n\t\tItem Count=1\r\n"
                             "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=1,2\r\n"
                             "\t\t\tStyle Sheet=Painted Far Away\r\n\t\t}\r\n\t}\r\n}\r\n";
    Put("Resources/From A Friend.Caromble", text);
    CRoundList& list = GetRoundList();
    list.Declare("Rounds", "Resources", 0);
    const int index = list.Find("From A Friend");
    ASSERT_GE(index, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(list.GetAt(index), nullptr);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("The file \"Painted Far Away\" is missing"), std::string::npos) << told;
    EXPECT_NE(told.find("From A Friend.Caromble"), std::string::npos) << told;
    // The raw lookup message must not reach the player.
    EXPECT_EQ(told.find("Fatal not found"), std::string::npos) << told;
    EXPECT_EQ(Get("Resources/From A Friend.Caromble"), text);
}

// A level over a cap is refused by the game's list of levels, which tells the player the file, the count and the cap.
// A name from outside of any length is named by its first hundred characters.
TEST_F(LevelListTest, ALevelOverTheBrickCapIsRefusedAndTheFileLeftAsItIs) {
    std::string bricks;
    // i runs from 0 to 2000 inclusive, so 2001 bricks, one over the cap of 2000 named in the
    // message. No Item Count is declared, so the bricks are counted as they are laid.
    for (int i = 0; i <= 2000; ++i)
        bricks += "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=" + std::to_string(20 + i % 30 * 20) +
                  ",40\r\n\t\t\tStyle Sheet=Normal\r\n\t\t}\r\n";
    // A display name of a million characters; the message must show only its first 100, followed
    // by "...".
    const std::string longName(1000000, 'n');
    struct CCase {
        std::string m_Name;
        std::string m_Told;
    };
    for (const CCase& c : {CCase{"", "The level lays 2001 bricks"},
                           CCase{longName, "The level \"" + longName.substr(0, 100) + "...\" lays 2001 bricks"}}) {
        // The empty-name case leaves the Display Name line out, and the message then says only
        // "The level".
        const std::string text = "CBrickLayout\r\n{\r\n" +
                                 (c.m_Name.empty() ? std::string() : "\tDisplay Name=" + c.m_Name + "\r\n") +
                                 "\tBricks=Array\r\n\t{\r\n" + bricks + "\t}\r\n}\r\n";
        Put("Resources/Crowded.Caromble", text);
        CRoundList& list = GetRoundList();
        list.Declare("Rounds", "Resources", 0);
        const int index = list.Find("Crowded");
        ASSERT_GE(index, 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(list.GetAt(index), nullptr);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.m_Told + ", more than the 2000 the game can play in one level"), std::string::npos)
            << told.substr(0, 400);
        EXPECT_NE(told.find("Crowded.Caromble"), std::string::npos) << told.substr(0, 400);
        // Even with the million-character name, the whole message stays under 2000 characters.
        EXPECT_LT(told.size(), 2000u);
        EXPECT_EQ(Get("Resources/Crowded.Caromble"), text);
    }
}

// Regenerating at detail 0 removes the creatures, and at detail 2 makes the 3 again. The brick
// count stays the same both times.
TEST_F(LevelBackgroundTest, ADetailChangeRebuildsOrEmptiesTheCreaturesAndLeavesTheBricks) {
    CBrickLayout level;
    level.m_BackgroundType = m_Index;
    level.AddBrick(NewBrick(100, 50, "Own"));
    level.StartLevel(false);
    ASSERT_EQ(Creatures(), 3u);
    const size_t bricks = m_Playfield->GetBricks().GetCount();
    s_Detail = 0;
    CBrickLayout::RegenerateBackgroundCreatures(m_Index);
    EXPECT_EQ(Creatures(), 0u);
    s_Detail = 2;
    CBrickLayout::RegenerateBackgroundCreatures(m_Index);
    EXPECT_EQ(Creatures(), 3u);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), bricks) << "no every-level brick is added twice";
}
