// Tests of style sheets: loading a normal style and making a brick from it, old names, display names, the
// background a style is filed under, files of the wrong class, an empty list, conversions between styles (the
// old brick kept or deleted, never while a sprite runs it), and texts from data kept literally.
#include "game/bricks/BrickStyleSheet.h"

#include "engine/object/NewFileOptions.h"
#include "game/scenery/BackgroundDefinition.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

// A style sheet whose brick class cannot be made.
class CUnbuildableTestStyleSheet : public CBrickStyleSheet {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Reports CBrickBasicDestructible as its brick class; the Broken tests below expect every
    // build or conversion from this style to return null and leave the old brick as it was.
    CClassInfo* GetBrickClassInfo() const override { return CBrickBasicDestructible::SGetClassInfo(); }
};

// A style-sheet plug-in with a name from data.
class CNamedTestStylePlugIn : public CBrickStyleSheetPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // The name holds %s, %d, %n and a bare %; the description test expects them back unchanged, so
    // they are not expanded as format codes.
    CJString GetDisplayName() const override { return CJString("100% %s %d[Score] %n"); }
    // Counts attachments, so a test can check that a style plug-in is attached once for each brick
    // made from its style.
    void AttachToBrick(CBrickBase*) override { ++m_Attached; }
    int m_Attached = 0;
};

// Registers both test classes under their parents' class info, so the Broken file below, which
// names CUnbuildableTestStyleSheet, can be read as a style sheet.
IMPLEMENT_CLASS_INFO(CUnbuildableTestStyleSheet, CBrickStyleSheet::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CNamedTestStylePlugIn, CBrickStyleSheetPlugIn::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

class BrickStyleSheetTest : public BrickTest {
protected:
    // Each file written here is a class name followed by a brace block of Key=Value lines with
    // CRLF line ends.
    void PutExtraStyleSheets() override {
        // The Name holds %s, a doubled %% and %d[Score]; OldNamesAndDisplayNames expects exactly
        // this text back, the doubled %% included.
        Put("Resources/Brick Style Sheets/Ball Accelerator.BrickStyleSheet",
            "CBrickStyleSheetNormal\r\n{\r\n\tName=%s 100%% %d[Score]\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Nameless.BrickStyleSheet", "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
        // Filed under a folder named Leaves, like the Leaves background below, which the
        // background test expects this style to be tied to.
        Put("Resources/Brick Style Sheets/Forest/Leaves/Leaf.BrickStyleSheet", "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
        // Broken names the unbuildable test class, and Wrong names a class that is not a style
        // sheet, which the list must refuse.
        Put("Resources/Brick Style Sheets/Broken.BrickStyleSheet", "CUnbuildableTestStyleSheet\r\n{\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Wrong.BrickStyleSheet", "CBrickTestHitter\r\n{\r\n}\r\n");
        Put("Resources/Backgrounds/Desert.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
        Put("Resources/Backgrounds/Leaves.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
        // Makes the two background files above findable as "Backgrounds/Desert" and
        // "Backgrounds/Leaves".
        GetBackgroundDefinitionList().Declare("Background Definition", "Resources", 0);
    }
};

TEST_F(BrickStyleSheetTest, ANormalStyleLoadsAndMakesBricks) {
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    const int index = StyleIndex("Normal");
    ASSERT_GE(index, 0);
    auto* style = dynamic_cast<CBrickStyleSheetNormal*>(list.GetAt(index));
    ASSERT_NE(style, nullptr);
    // The score, the CBrickNormal class, the five-point collision polygon, the grid polygon
    // starting at x = -20 and the Pop Brick sound all come from the fixture's Normal file.
    EXPECT_EQ(style->m_Score, 50);
    EXPECT_STREQ(style->GetBrickClassName().GetText(), "CBrickNormal");
    EXPECT_EQ(style->m_CollisionPoly.GetPointCount(), 5u);
    EXPECT_FLOAT_EQ(style->m_GridPolygon.GetPoint(0).x, -20.0f);
    EXPECT_EQ(style->m_DestroyedSound, GetAudioArray().Find("Pop Brick"));

    // A red of 1 is set so the new brick's m_Tint.m_Red of 1 shows that the style's default tint
    // was copied onto it.
    style->m_DefaultTint = CColor(1, 2, 3, 255);
    const CFPoint centre(100.0f, 80.0f);
    // kNewBrick with no old brick and a centre point: the sprite is placed at that centre, so its
    // x is 100.
    CLayeredSprite* sprite = CreateBrickWithSprite(&list, index, kNewBrick, nullptr, &centre);
    ASSERT_NE(sprite, nullptr);
    CBrickBase* brick = GetBrickOfSprite(sprite);
    ASSERT_NE(brick, nullptr);
    EXPECT_TRUE(brick->IsKindOf(CBrickNormal::SGetClassInfo()));
    EXPECT_EQ(brick->GetStyleSheetIndex(), index);
    EXPECT_EQ(brick->m_Tint.m_Red, 1);
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 100.0f);
    EXPECT_EQ(sprite->GetLayerCount(), 1) << "the primary sequence's layer";
    // The test owns the sprite made by CreateBrickWithSprite and deletes it.
    delete sprite;
}

TEST_F(BrickStyleSheetTest, OldNamesAndDisplayNames) {
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    // Find maps an old name to its current style without regard to case, so both spellings land on
    // Ball Accelerator.
    EXPECT_EQ(list.Find("Programmer/AcceleratorExample"), list.Find("Ball Accelerator"));
    EXPECT_EQ(list.Find("programmer/acceleratorexample"), list.Find("Ball Accelerator"));
    // An old name whose style file is absent gives -1 rather than some other style.
    EXPECT_EQ(list.Find("Programmer/DeceleratorExample"), -1) << "its style is not installed here";
    // With no Name entry, the display name falls back to the file's name; Normal's data gives
    // "Plain".
    EXPECT_STREQ(list.GetItemDisplayName(list.Find("Nameless")).GetText(), "Nameless");
    EXPECT_STREQ(list.GetItemDisplayName(list.Find("Normal")).GetText(), "Plain");
    EXPECT_STREQ(list.GetItemDisplayName(list.Find("Ball Accelerator")).GetText(), "%s 100%% %d[Score]")
        << "names from data are shown as they are written";
}

TEST_F(BrickStyleSheetTest, AStyleFiledUnderABackgroundsFolderBelongsToIt) {
    const int leaves = GetBackgroundDefinitionList().Find("Backgrounds/Leaves");
    // The check is > 0 because 0 is the theme index an unfiled style such as Normal gets.
    ASSERT_GT(leaves, 0);
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    // Leaf's Leaves folder matches the Leaves background, so its theme index is that background's
    // index.
    EXPECT_EQ(list.GetAt(list.Find("Forest/Leaves/Leaf"))->m_BackgroundThemeIndex, leaves);
    EXPECT_EQ(list.GetAt(list.Find("Normal"))->m_BackgroundThemeIndex, 0);
}

TEST_F(BrickStyleSheetTest, AFileOfAnotherClassIsRefusedWithItsName) {
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    // With fatal load errors off, the bad file gives a null entry and an error text instead of
    // ending the process; the flag is set back after the check.
    list.SetFatalOnLoadError(false);
    EXPECT_EQ(list.GetAt(list.Find("Wrong")), nullptr);
    EXPECT_STREQ(list.GetLastError().GetText(), "File contains invalid class type of CBrickTestHitter");
    list.SetFatalOnLoadError(true);
}

TEST_F(BrickStyleSheetTest, ConvertingToAStyleOfTheSameClassKeepsTheBrick) {
    // Normal and Nameless are both CBrickStyleSheetNormal files, so they build the same brick
    // class.
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    brick->m_Name = "Keeper";
    brick->GetPlugIns().AddPlugIn(new CBrickPlugInSimultaneous);
    // kConvertBrick to a style of the brick's own class changes the style index in place and
    // returns the same pointer, keeping the name and the plug-in.
    CBrickBase* converted = CreateBrickFromStyleSheet(nullptr, StyleIndex("Nameless"), kConvertBrick, brick);
    EXPECT_EQ(converted, brick);
    EXPECT_EQ(brick->GetStyleSheetIndex(), StyleIndex("Nameless"));
    EXPECT_EQ(brick->GetPlugIns().GetCount(), 1);
}

TEST_F(BrickStyleSheetTest, ConvertingToAnotherClassReplacesTheBrickAndLetsTheSpriteGoFirst) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    // The sprite is read before the conversion, because the old brick is deleted and only the
    // sprite remains.
    CSprite* sprite = brick->GetSprite();
    brick->m_Name = "Gate";
    brick->m_ScaleX = 1.5f;
    brick->GetPlugIns().AddPlugIn(new CBrickPlugInSimultaneous);
    // Steel builds CBrickNearlyIndestructible, another class, so a new brick is made, given the
    // name, scale and plug-ins, and the old one is deleted.
    CBrickBase* converted = CreateBrickFromStyleSheet(nullptr, StyleIndex("Steel"), kConvertBrick, brick);
    ASSERT_NE(converted, nullptr);
    EXPECT_NE(converted, brick);
    EXPECT_TRUE(converted->IsKindOf(CBrickNearlyIndestructible::SGetClassInfo()));
    EXPECT_STREQ(converted->m_Name.GetText(), "Gate");
    EXPECT_FLOAT_EQ(converted->m_ScaleX, 1.5f);
    EXPECT_EQ(converted->GetPlugIns().GetCount(), 1);
    // The sprite's m_AI is already null when the old brick is gone, so the Update below runs with
    // no brick behind it.
    EXPECT_EQ(sprite->m_AI, nullptr) << "the sprite no longer runs the deleted brick";
    sprite->Update();
    // Because m_AI is null, the new brick is not yet on the sprite; attaching it makes
    // GetBrickOfSprite return it.
    converted->AttachSprite(sprite);
    EXPECT_EQ(GetBrickOfSprite(sprite), converted);
}

TEST_F(BrickStyleSheetTest, ANewBrickCopiesPropertiesWithOrWithoutThePlugIns) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    brick->m_Name = "Twin";
    brick->GetPlugIns().AddPlugIn(new CBrickPlugInSimultaneous);
    // kNewBrick copies properties such as the name but not the plug-ins, which stay on the source
    // brick; the caller owns the result.
    std::unique_ptr<CBrickBase> plain(CreateBrickFromStyleSheet(nullptr, StyleIndex("Steel"), kNewBrick, brick));
    EXPECT_STREQ(plain->m_Name.GetText(), "Twin");
    EXPECT_EQ(plain->GetPlugIns().GetCount(), 0);
    EXPECT_EQ(brick->GetPlugIns().GetCount(), 1);
    std::unique_ptr<CBrickBase> taker(
        CreateBrickFromStyleSheet(nullptr, StyleIndex("Steel"), kNewBrickWithPlugIns, brick));
    EXPECT_EQ(taker->GetPlugIns().GetCount(), 1);
    EXPECT_EQ(brick->GetPlugIns().GetCount(), 0);
    EXPECT_FALSE(brick->IsDead());
}

TEST_F(BrickStyleSheetTest, AStyleThatCannotBuildLeavesTheOldBrickAsItWas) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CSprite* sprite = brick->GetSprite();
    const int before = brick->GetStyleSheetIndex();
    brick->GetPlugIns().AddPlugIn(new CBrickPlugInSimultaneous);
    // Each creation mode must fail without taking the sprite or the plug-ins from the old brick.
    for (int32_t mode : {kConvertBrick, kNewBrickWithPlugIns, kNewBrick}) {
        EXPECT_EQ(CreateBrickFromStyleSheet(nullptr, StyleIndex("Broken"), mode, brick), nullptr);
        EXPECT_EQ(GetBrickOfSprite(sprite), brick);
        EXPECT_EQ(brick->GetPlugIns().GetCount(), 1) << "the plug-ins stay with the old brick";
    }
    EXPECT_EQ(brick->GetStyleSheetIndex(), before);
    // The wrapper that also makes a sprite fails in the same way and leaves the sprite with the
    // old brick.
    EXPECT_EQ(CreateBrickWithSprite(nullptr, StyleIndex("Broken"), kConvertBrick, brick, nullptr), nullptr);
    EXPECT_EQ(GetBrickOfSprite(sprite), brick);
    EXPECT_FALSE(brick->SetStyleSheetIndex(StyleIndex("Broken"))) << "a style of another class is refused";
    EXPECT_EQ(brick->GetStyleSheetIndex(), before);
}

TEST_F(BrickStyleSheetTest, StylePlugInNamesAreAppendedToTheDescriptionAsTheyAre) {
    CBrickStyleSheet* style = GetBrickStyleSheetArray().GetAt(StyleIndex("Nameless"));
    auto* plugIn = new CNamedTestStylePlugIn;
    // A plug-in added to the style after loading is attached to each brick made from the style
    // afterwards.
    style->AddPlugIn(plugIn);
    CBrickBase* brick = MakeBrick("Nameless", 200.0f, 150.0f);
    EXPECT_EQ(plugIn->m_Attached, 1);
    // The description is the brick's kind, "Normal", then a space, then the plug-in's display name
    // with its % markers untouched.
    EXPECT_STREQ(brick->GetDescription().GetText(), "Normal 100% %s %d[Score] %n");
}

TEST_F(BrickStyleSheetTest, TheBrowserPreviewsAStyleWithoutChangingThePlayfieldsFlags) {
    // Both flags are set to definite values, so any change made while the preview is built would
    // show in the checks below.
    m_Playfield->m_ShowEditorBricks = false;
    m_Playfield->m_CanvasEnabled = true;
    std::unique_ptr<CImageBrowserItemBridge> item(GetBrickStyleSheetArray().CreateBrowserItem(StyleIndex("Steel")));
    auto* preview = static_cast<CBrickStyleSheetBrowserItem*>(item.get());
    ASSERT_NE(preview->GetSprite(), nullptr);
    EXPECT_TRUE(GetBrickOfSprite(preview->GetSprite())->IsKindOf(CBrickNearlyIndestructible::SGetClassInfo()));
    EXPECT_FALSE(m_Playfield->m_ShowEditorBricks);
    EXPECT_TRUE(m_Playfield->m_CanvasEnabled);
    // The preview is updated and measured to show that it animates and reports bounds while off
    // the playfield.
    item->Update(1.0f / 60.0f);
    CIntRect bounds;
    item->GetBounds(bounds);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 0u) << "the preview is not on the playfield";
}

TEST_F(BrickStyleSheetTest, ANewStyleSheetIsWrittenAtOnceAsAFileOfTheList) {
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    // The options describe this list's files (base class and extension), and the test owns them.
    std::unique_ptr<CNewFileOptionsCObject> options(list.CreateNewFileOptions());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->m_BaseClass, CBrickStyleSheet::SGetClassInfo());
    EXPECT_STREQ(options->m_Extension.GetText(), ".BrickStyleSheet");
    options->m_Name = "Fresh";
    options->m_ClassToCreate = CBrickStyleSheetNearlyIndestructible::SGetClassInfo();
    // Duplicate makes an object of m_ClassToCreate, adds it to the list and writes its file under
    // the given name.
    const int index = list.Duplicate(options.get());
    ASSERT_GE(index, 0);
    EXPECT_TRUE(list.GetAt(index)->IsKindOf(CBrickStyleSheetNearlyIndestructible::SGetClassInfo()));
    const std::string written = Get("Resources/Brick Style Sheets/Fresh.BrickStyleSheet");
    // rfind from position 0 checks that the written text starts with the class name.
    EXPECT_EQ(written.rfind("CBrickStyleSheetNearlyIndestructible", 0), 0u) << written;
}

using BrickStyleSheetDeathTest = BrickStyleSheetTest;

TEST_F(BrickStyleSheetDeathTest, AnEmptyStyleListIsADataErrorNamingTheList) {
    // The body runs in a child process: an empty data folder with the folders applied again leaves
    // the list empty, so GetAtOrFatal(0) must exit with code 255 and a message naming the file
    // kind and its folder.
    EXPECT_EXIT(
        {
            SetDataFolder((m_Root / "nothing here").c_str());
            GetFileListList().ApplyFolders();
            GetBrickStyleSheetArray().GetAtOrFatal(0);
        },
        testing::ExitedWithCode(255), "BrickStyleSheet.*Resources/Brick Style Sheets");
}

} // namespace
