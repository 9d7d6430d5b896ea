// Background definitions: defaults, the theme and file names from the item path with the renamed old themes,
// the still-midground test, the generators' layer lists and the background creatures they make.
#include "game/scenery/BackgroundDefinition.h"

#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// A new definition shows the scoreboard, draws no shadows, offsets shadows by 10,10 and has no
// sprite generators. With no midground image set it still reports a still background. A new
// generator makes one sprite on the foreground sprite layer and has no type yet.
TEST(BackgroundDefinitionTest, DefaultsShowTheScoreboardWithShadowsOff) {
    CBackgroundDefinition definition;
    EXPECT_TRUE(definition.GetShowScoreboard());
    EXPECT_FALSE(definition.m_DrawShadows);
    EXPECT_EQ(definition.m_ShadowOffset.x, 10);
    EXPECT_EQ(definition.m_ShadowOffset.y, 10);
    EXPECT_EQ(definition.m_SpriteGenerators.GetCount(), 0);
    EXPECT_TRUE(definition.HasStillBackground());
    CBackgroundSpriteGenerator generator;
    EXPECT_EQ(generator.m_Count, 1u);
    EXPECT_EQ(generator.m_Layer, CBackgroundSpriteGenerator::kForegroundSprites);
    EXPECT_EQ(generator.m_Type, nullptr);
}

TEST(BackgroundDefinitionTest, PropertiesAreRegisteredByTheirDisplayNames) {
    CClassInfo* info = CBackgroundDefinition::SGetClassInfo();
    // Each display name is either a bare name or "group/name"; the loop checks that the property
    // exists and that its group and name rebuild the same string.
    for (const char* name :
         {"Draw Shadows", "Draw Shadows If Background Is Colored", "Shadow Offset", "Layers/Foreground Image2",
          "Layers/Foreground Image", "Layers/Foreground Sprites", "Layers/Playfield", "Layers/Midground Sprites",
          "Layers/Midground Image", "Layers/Background Sprites", "Layers/WayBackground Sprites",
          "Layers/Background Image", "Layers/Show Scoreboard", "Example Brick Sequence", "Music Tracks",
          "Sprites/Sprite Generators", "Bricks/Every Level Brick"}) {
        // Properties are found by the name after the group.
        const char* slash = std::strrchr(name, '/');
        // For "Layers/Playfield" the lookup uses "Playfield"; a name without a slash, such as
        // "Shadow Offset", is looked up whole.
        CProperty* property = info->FindProperty(slash != nullptr ? slash + 1 : name);
        ASSERT_NE(property, nullptr) << name;
        CJString full = property->GetGroup();
        // A property with no group has an empty group, so no slash goes in front of its name.
        if (!full.IsEmpty())
            full += "/";
        full += property->GetName();
        EXPECT_STREQ(full.GetText(), name);
    }
}

TEST(BackgroundDefinitionTest, ThemeAndFileNamesComeFromTheItemPath) {
    struct Case {
        const char* item;
        const char* theme;
        const char* file;
    };
    // The theme comes from the folders of the item path and the file name from its last part:
    // "Space" gives "Chrome Blue", "Tech" gives "Purple Bricks", "Water" gives "Yellow", and the
    // two folders "Old/Zenthari" give "Red". A bare "Nebula" has no folder, so its theme is empty.
    // The lower-case "space" is not mapped and stays as written.
    for (const Case& c : {Case{"Space/Nebula", "Chrome Blue", "Nebula"}, Case{"Nebula", "", "Nebula"},
                          Case{"Old/Zenthari/Red Sky", "Red", "Red Sky"}, Case{"Tech/Grid", "Purple Bricks", "Grid"},
                          Case{"Water/Reef", "Yellow", "Reef"}, Case{"space/Nebula", "space", "Nebula"}}) {
        CBackgroundDefinition definition;
        definition.DeriveNames(CJString(c.item));
        EXPECT_STREQ(definition.GetThemeName().GetText(), c.theme) << c.item;
        EXPECT_STREQ(definition.GetFileName().GetText(), c.file) << c.item;
    }
    // When a theme name is already set, DeriveNames keeps it and sets no file name, so the file
    // name stays empty.
    CBackgroundDefinition named;
    named.m_ThemeName = CJString("Kept");
    named.DeriveNames(CJString("Space/Nebula"));
    EXPECT_STREQ(named.GetThemeName().GetText(), "Kept");
    EXPECT_TRUE(named.GetFileName().IsEmpty());
}

TEST(BackgroundDefinitionTest, LayerCodesFillTheirPlayfieldLists) {
    // Layer codes 0 to 3 map in reverse order to list indices 3 to 0; any code outside that range,
    // such as 4 or -1, gives -1.
    EXPECT_EQ(CBackgroundSpriteGenerator::GetLayerListIndex(0), 3);
    EXPECT_EQ(CBackgroundSpriteGenerator::GetLayerListIndex(1), 2);
    EXPECT_EQ(CBackgroundSpriteGenerator::GetLayerListIndex(2), 1);
    EXPECT_EQ(CBackgroundSpriteGenerator::GetLayerListIndex(3), 0);
    EXPECT_EQ(CBackgroundSpriteGenerator::GetLayerListIndex(4), -1);
    EXPECT_EQ(CBackgroundSpriteGenerator::GetLayerListIndex(-1), -1);
}

TEST(BackgroundDefinitionTest, AFileReadsItsSettingsByDisplayName) {
    // The text form is the class name followed by a braced block of "key=value" lines ending in
    // CRLF. The keys are display names without their group, so "Playfield" sets the member shown
    // under "Layers/Playfield", and "3,4" fills both parts of the shadow offset.
    const std::string text = "CBackgroundDefinition\r\n{\r\n\tShow Scoreboard=0\r\n\tShadow Offset=3,4\r\n"
                             "\tDraw Shadows=1\r\n\tPlayfield=1\r\n}\r\n";
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    std::unique_ptr<CObject> object(CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsKindOf(CBackgroundDefinition::SGetClassInfo()));
    auto* definition = static_cast<CBackgroundDefinition*>(object.get());
    EXPECT_FALSE(definition->GetShowScoreboard());
    EXPECT_EQ(definition->m_ShadowOffset.x, 3);
    EXPECT_EQ(definition->m_ShadowOffset.y, 4);
    EXPECT_TRUE(definition->m_DrawShadows);
    EXPECT_TRUE(definition->m_Playfield);
}

namespace {

// A sequence of count opaque frames in the sequence list, added once under the name.
int AddSequenceOf(const char* name, int count) {
    // The sequence list is shared by every test in the run, so a name that is already there
    // returns its existing index rather than adding a second copy.
    int index = GetSequenceList().Find(name);
    if (index >= 0)
        return index;
    auto* sequence = new CSequence;
    for (int i = 0; i < count; ++i) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(8, 8, 32);
        sequence->AppendFrame(frame, false, true);
    }
    return GetSequenceList().AddObject(sequence, CJString(name));
}

} // namespace

// A still background needs a midground image of exactly one frame while the scoreboard is shown.
// Hiding the scoreboard, or choosing the two-frame sequence, makes the check false.
TEST(BackgroundDefinitionTest, AMidgroundIsStillWithOneFrameUnlessTheScoreboardIsHidden) {
    // Item 0 of a list stands for none.
    AddSequenceOf("Background Test None", 1);
    CBackgroundDefinition definition;
    definition.m_MidgroundImage = AddSequenceOf("Background Test Still", 1);
    // Index 0 is already taken by the "none" sequence, so a real image always gets an index above
    // 0.
    ASSERT_GT(definition.m_MidgroundImage, 0);
    EXPECT_TRUE(definition.HasStillBackground());
    definition.m_ShowScoreboard = false;
    EXPECT_FALSE(definition.HasStillBackground());
    definition.m_ShowScoreboard = true;
    definition.m_MidgroundImage = AddSequenceOf("Background Test Animated", 2);
    EXPECT_FALSE(definition.HasStillBackground());
}
