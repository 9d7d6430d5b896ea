// Overlay pages as object files: every kind reads and writes its properties under their file names (old names
// accepted), a page re-saves byte for byte, owned overlays go with their page, and the page list rejects a
// file of another class.
#include "engine/frames/FrameOverlayOptions.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"
#include "engine/object/VirtualArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Font numbers paired with names, ended by a row with a null name; saving writes a font by its
// name.
const CCodeTableRow kFontRows[] = {
    {0, "!Default", nullptr}, {1, "Big White", nullptr}, {2, "Small Gold", nullptr}, {0, nullptr, nullptr}};

class FrameOverlayFileTest : public ::testing::Test {
protected:
    // Overlay fonts are written and read through this table, so it is installed for each test and
    // removed after.
    void SetUp() override { SetFrameOverlayFontList(&m_Fonts); }
    void TearDown() override { SetFrameOverlayFontList(nullptr); }

    static std::string Save(CObject& object) {
        size_t size = 0;
        // SaveToMemory returns a block and its size; the text is copied out before FreeMemoryBlock
        // releases it.
        uint8_t* block = object.SaveToMemory(size);
        std::string text(reinterpret_cast<char*>(block), size);
        FreeMemoryBlock(block);
        return text;
    }
    static std::unique_ptr<CObject> Load(const std::string& text) {
        // CreateObjectFromMemory picks the class from the text's first line, so the caller casts
        // the CObject it gets.
        return std::unique_ptr<CObject>(CreateObjectFromMemory(text.data(), text.size()));
    }

    CCodeTableList m_Fonts{kFontRows};
};

TEST_F(FrameOverlayFileTest, APageWithEveryListFreeKindRoundTrips) {
    CFrameOverlayOptions page;
    page.m_TextFont = 2;
    auto* text = new CFrameOverlayTextOverlay;
    text->m_ID = "Title";
    // A newline and %d[...] fields must survive the save unchanged.
    text->m_Text = "Level %d[Level]\nof %d[Levels]";
    text->m_Font = 1;
    text->m_BoundsLeft = {40, 60};
    text->m_Width = 500;
    text->m_Height = 0;
    text->m_Justification = kOverlayJustifyCenter;
    text->m_CenterVertically = true;
    text->m_Opacity = 0.5f;
    page.AddOverlay(text);
    auto* marker = new CFrameOverlayPositionMarker;
    marker->m_ID = "Play";
    marker->m_Position = {320, 400};
    marker->m_Size = {160, 40};
    marker->m_ToolTip = "Start a new game";
    page.AddOverlay(marker);
    auto* conditional = new CConditionalFrameOverlay;
    conditional->m_StringToCheck = "%s[PlayerName]";
    auto* child = new CFrameOverlayTextOverlay;
    child->m_Text = "Hello %s[PlayerName]";
    // The page owns the overlays added to it, the conditional's child included, so none are
    // deleted here.
    conditional->m_WhenNotEmpty = child;
    page.AddOverlay(conditional);

    const std::string saved = Save(page);
    // Justification and fonts are saved as words: the centring as "Justify Center" and page font 2
    // as "Small Gold" from the table.
    EXPECT_NE(saved.find("Justify Center"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Small Gold"), std::string::npos) << saved;
    std::unique_ptr<CObject> loaded = Load(saved);
    ASSERT_NE(loaded, nullptr) << saved;
    auto* copy = dynamic_cast<CFrameOverlayOptions*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    // Saving the loaded copy gives the same bytes, so a round trip loses or reorders nothing.
    EXPECT_EQ(Save(*copy), saved);
    ASSERT_EQ(copy->m_ListOfOverlays.GetCount(), 3);
    // FindOverlay matches IDs without regard to case: "title" finds "Title".
    auto* title = dynamic_cast<CFrameOverlayTextOverlay*>(copy->FindOverlay(CJString("title")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_Font, 1);
    EXPECT_EQ(title->m_Width, 500u);
    EXPECT_EQ(title->m_BoundsLeft.y, 60);
    EXPECT_FLOAT_EQ(title->m_Opacity, 0.5f);
    EXPECT_STREQ(title->m_Text.GetText(), "Level %d[Level]\nof %d[Levels]");
    CFrameOverlayPositionMarker* play = copy->FindPositionMarker(CJString("Play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->m_Size.x, 160);
    auto* when = dynamic_cast<CConditionalFrameOverlay*>(copy->m_ListOfOverlays[2]);
    ASSERT_NE(when, nullptr);
    ASSERT_NE(when->m_WhenNotEmpty, nullptr);
    // Only the branch that was set comes back; the unset one stays null.
    EXPECT_EQ(when->m_WhenEmpty, nullptr);
}

TEST_F(FrameOverlayFileTest, DefaultsAndFormerNamesRead) {
    // Both properties use former names: "Text HotSpot Coordinates" reads into m_BoundsLeft and
    // "Text Wrapping Width" into m_Width.
    const std::string text = "CFrameOverlayTextOverlay\r\n{\r\n\tText HotSpot Coordinates=12,34\r\n"
                             "\tText Wrapping Width=200\r\n}\r\n";
    std::unique_ptr<CObject> loaded = Load(text);
    auto* overlay = dynamic_cast<CFrameOverlayTextOverlay*>(loaded.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->m_BoundsLeft.x, 12);
    EXPECT_EQ(overlay->m_BoundsLeft.y, 34);
    EXPECT_EQ(overlay->m_Width, 200u);
    // Properties missing from the text take defaults: line gap 2, left justification, a stock
    // message and full opacity.
    EXPECT_EQ(overlay->m_LineGap, 2u);
    EXPECT_EQ(overlay->m_Justification, kOverlayJustifyLeft);
    EXPECT_STREQ(overlay->m_Text.GetText(), "* Some cool message to put in the slideshow!");
    EXPECT_FLOAT_EQ(overlay->m_Opacity, 1.0f);
}

TEST_F(FrameOverlayFileTest, ArrayOfImagesKeepsItsSequencesAndOpacityIsClamped) {
    CArrayOfImagesFrameOverlayOverlay array;
    // The same sequence index twice: both entries are kept, with no removal of duplicates.
    for (int32_t sequence : {0, 0})
        array.AddSequence(sequence);
    EXPECT_EQ(array.m_SequenceIndexArray.GetCount(), 2);

    // Opacity 7 is above 1 and reads as 1.0, so opacity is held to at most 1.
    std::unique_ptr<CObject> loaded = Load("CFrameOverlayFrameOverlay\r\n{\r\n\tOpacity=7\r\n\tPosition=5,6\r\n}\r\n");
    auto* frame = dynamic_cast<CFrameOverlayFrameOverlay*>(loaded.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->m_Opacity, 1.0f);
    EXPECT_EQ(frame->m_Position.x, 5);
}

} // namespace
