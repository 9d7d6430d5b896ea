// Tests of the text property: one-line and "multi-line" texts in object files, localised pairs kept in step with
// the translation table, the counted binary form and its bounds, and the arrays of text values.
#include "tests/engine/object/PropertyTestThing.h"

#include "engine/files/Localization.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Looks up the test object's text property named "Notes"; Title below does the same for "Title".
CJStringProperty* Notes() {
    return ThingProperty<CJStringProperty>("Notes");
}

CJStringProperty* Title() {
    return ThingProperty<CJStringProperty>("Title");
}

// A text with a line break is written as the word multi-line, then its lines between braces on
// their own CRLF lines with the inner "\n" left as is, and the next property follows straight
// after the closing brace.
TEST(JStringProperty, TextWithLineBreaksIsWrittenAsABlockAndReadBack) {
    CPropertyTestThing thing;
    thing.SetDefaults();
    thing.m_Notes = "a\nb";
    const std::string text = WriteObjectText(thing);
    EXPECT_NE(text.find("\tNotes=multi-line\r\n{\r\na\nb\r\n}\r\n\tTitle=Play\r\n"), std::string::npos) << text;
    CPropertyTestThing copy;
    ASSERT_TRUE(ReadObjectText(copy, text));
    EXPECT_STREQ(copy.m_Notes.GetText(), "a\nb");
    EXPECT_TRUE(copy.IsEqual(thing));
}

// The block word is matched in any case, and the lines inside keep their leading and trailing
// spaces and blank lines and are joined by "\n". A line that is only a brace with white space
// around it ends the block, so Sound=Bell is still read, as 3.
TEST(JStringProperty, BlockLinesKeepTheirWhiteSpaceAndEndAtTheClosingBrace) {
    CPropertyTestThing thing;
    ASSERT_TRUE(ReadObjectText(
        thing,
        "CPropertyTestThing\r\n{\r\nNotes=Multi-Line\r\n{\r\n  one \r\n\r\n\ttwo\r\n  }  \r\nSound=Bell\r\n}\r\n"));
    EXPECT_STREQ(thing.m_Notes.GetText(), "  one \n\n\ttwo");
    EXPECT_EQ(thing.m_Sound, 3);
}

// A one-line text equal to the block word must come back as text and not open a block; the Sound
// value of 2 checks that no later line was swallowed on the read.
TEST(JStringProperty, TheWordItselfSurvivesPastesAndFiles) {
    CPropertyTestThing thing;
    thing.SetDefaults();
    Notes()->ParseValue(&thing, CJString("MULTI-LINE"), nullptr);
    EXPECT_STREQ(thing.m_Notes.GetText(), "MULTI-LINE");
    thing.m_Sound = 2;
    const std::string text = WriteObjectText(thing);
    CPropertyTestThing copy;
    ASSERT_TRUE(ReadObjectText(copy, text)) << text;
    EXPECT_STREQ(copy.m_Notes.GetText(), "MULTI-LINE");
    EXPECT_EQ(copy.m_Sound, 2);
}

// In the first case the text holds a line "}", so the writer adds the line count, 3 for "a", "}"
// and "b", and the reader takes exactly three lines instead of stopping at the inner brace.
TEST(JStringProperty, TextsHoldingABraceLineRoundTrip) {
    struct Case {
        const char* text;
        const char* written; // the block as written, or null when only the round trip matters
    };
    const Case cases[] = {
        {"a\n}\nb", "\tNotes=multi-line 3\r\n{\r\na\n}\nb\r\n}\r\n"},
        {"}", "\tNotes=}\r\n"}, // one line: no block to end
        {"  }  \nlast", nullptr},
        {"first\n}", nullptr},
        {"multi-line 2", nullptr}, // a one-line text that looks like the counted form
        {"x\n\n}\n\n", nullptr},
    };
    for (const Case& c : cases) {
        CPropertyTestThing thing;
        thing.SetDefaults();
        thing.m_Notes = c.text;
        thing.m_Sound = 2;
        const std::string text = WriteObjectText(thing);
        if (c.written) {
            EXPECT_NE(text.find(c.written), std::string::npos) << text;
        }
        CPropertyTestThing copy;
        ASSERT_TRUE(ReadObjectText(copy, text)) << text;
        EXPECT_STREQ(copy.m_Notes.GetText(), c.text) << text;
        EXPECT_EQ(copy.m_Sound, 2) << text;
        EXPECT_TRUE(copy.IsEqual(thing)) << text;
    }
}

TEST(JStringProperty, WideTextsTravelInThePortableForm) {
    CPropertyTestThing thing;
    thing.SetDefaults();
    thing.m_Notes = u"Gr\u00FC\u00DFe \u4E16\u754C";
    // Loops over a one-line and a two-line version of the same wide text, so both the plain line
    // and the block must carry it in the UNICODE-HEX form and read it back unchanged.
    for (const char* lines : {"", "\nzweite Zeile"}) {
        CJString value(u"Gr\u00FC\u00DFe \u4E16\u754C");
        value += lines;
        thing.m_Notes = value;
        const std::string text = WriteObjectText(thing);
        EXPECT_NE(text.find("UNICODE-HEX<"), std::string::npos) << text;
        CPropertyTestThing copy;
        ASSERT_TRUE(ReadObjectText(copy, text)) << text;
        EXPECT_EQ(copy.m_Notes.Compare(value), 0) << text;

        // The binary form must keep the wide characters as well.
        CPropertyTestThing binary;
        ASSERT_TRUE(ReadPropertyBinary(*Notes(), binary, WritePropertyBinary(*Notes(), thing)));
        EXPECT_EQ(binary.m_Notes.Compare(value), 0);
    }
}

// The first four bytes are a count: 9 claims more than the 5 bytes of "short" that follow, and
// 0xFFFFFFFF has no data at all, so both reads fail and leave "keep" in place; a count of 0 with
// nothing after it is a valid empty text.
TEST(JStringProperty, BinaryLengthMustFitTheData) {
    CPropertyTestThing thing;
    thing.m_Notes = "keep";
    EXPECT_FALSE(ReadPropertyBinary(*Notes(), thing,
                                    std::string("\x09\x00\x00\x00"
                                                "short",
                                                9)));
    EXPECT_FALSE(ReadPropertyBinary(*Notes(), thing, std::string("\xFF\xFF\xFF\xFF", 4)));
    EXPECT_STREQ(thing.m_Notes.GetText(), "keep");
    EXPECT_TRUE(ReadPropertyBinary(*Notes(), thing, std::string("\x00\x00\x00\x00", 4)));
    EXPECT_TRUE(thing.m_Notes.IsEmpty());
}

// Each test writes a table with two English texts and their translations into a fresh temporary
// folder, loads it into the global translation table, and removes the folder afterwards.
class LocalizedTextTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/text-property-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::ofstream(m_Folder + "/Local.txt", std::ios::binary)
            << "ENGLISH: Play[END]\r\nLOCALIZED: Spielen[END]\r\n\r\n"
               "ENGLISH: Quit[END]\r\nLOCALIZED: Beenden[END]\r\n\r\n";
        ASSERT_TRUE(GetLocalizationTable().Load((m_Folder + "/Local.txt").c_str(), false));
    }
    void TearDown() override { std::system(("rm -rf '" + m_Folder + "'").c_str()); }

    std::string m_Folder;
};

// m_Title holds a pair, the English text at index 0 and its translation at index 1; each way of
// setting it (reading text, copying, reading binary) must refresh index 1, while written text
// keeps the English.
TEST_F(LocalizedTextTest, TranslationFollowsEveryChangeWhileFilesKeepTheEnglish) {
    CPropertyTestThing thing;
    thing.SetDefaults();
    EXPECT_STREQ(thing.m_Title[0].GetText(), "Play");
    EXPECT_STREQ(Title()->GetTranslatedText(&thing).GetText(), "Spielen");

    ASSERT_TRUE(ReadObjectText(thing, "CPropertyTestThing\r\n{\r\nTitle=Quit\r\n}\r\n"));
    EXPECT_STREQ(thing.m_Title[1].GetText(), "Beenden");
    EXPECT_NE(WriteObjectText(thing).find("\tTitle=Quit\r\n"), std::string::npos);

    CPropertyTestThing copy;
    Title()->CopyValue(&copy, &thing, Title());
    EXPECT_STREQ(copy.m_Title[1].GetText(), "Beenden");
    // The binary value comes from a default object titled "Play", so reading it must turn the
    // copy's translation back from "Beenden" to "Spielen".
    ASSERT_TRUE(ReadPropertyBinary(*Title(), copy,
                                   WritePropertyBinary(
                                       *Title(), *[] {
                                           static CPropertyTestThing play;
                                           play.SetDefaults();
                                           return &play;
                                       }())));
    EXPECT_STREQ(copy.m_Title[1].GetText(), "Spielen");
}

// What the user types into a text field is the text itself: shown as typed (even when it happens to be a text of
// the table), never looked up, and never added to the table's file, keystroke by keystroke, nor through the copies
// that the editor's undo makes of the object after every keystroke. A copy shows what its source shows.
TEST_F(LocalizedTextTest, TypedTextIsShownAsTypedAndNeverGrowsTheTable) {
    const std::string table = m_Folder + "/Local.txt";
    // Keeps the file's bytes so the end of the test can show they are unchanged.
    std::ifstream before(table, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    const size_t entries = GetLocalizationTable().GetCount();
    CPropertyTestThing thing;
    thing.SetDefaults();
    // Each text stands for one more keystroke; the last, "Quit", is in the table, yet it must show
    // as "Quit", not "Beenden".
    for (const char* typed : {"M", "Ma", "Mak", "Make", "Quit"}) {
        Title()->SetFromEditorText(&thing, CJString(typed));
        // The duplicate and the object restored from it play the part of the editor's undo copies.
        std::unique_ptr<CObject> copy(thing.Duplicate());
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(Title()->GetTranslatedText(copy.get()).GetText(), typed);
        CPropertyTestThing restored;
        restored.CopyFrom(*copy);
        EXPECT_STREQ(Title()->GetTranslatedText(&restored).GetText(), typed);
    }
    EXPECT_STREQ(thing.m_Title[0].GetText(), "Quit");
    EXPECT_STREQ(Title()->GetTranslatedText(&thing).GetText(), "Quit");
    EXPECT_EQ(GetLocalizationTable().GetCount(), entries);
    std::ifstream after(table, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), original);
    EXPECT_NE(WriteObjectText(thing).find("\tTitle=Quit\r\n"), std::string::npos);
}

// A table that is not to grow (a shipped installation's) learns a missing text in memory only.
TEST_F(LocalizedTextTest, ATableKeptAsShippedAddsMissingTextsInMemoryOnly) {
    const std::string table = m_Folder + "/Local.txt";
    std::ifstream before(table, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // Growth is switched off around this one call only and switched back on at once, so the later
    // part of the test and other tests see a table that appends.
    GetLocalizationTable().SetAppendToFile(false);
    CJString text("A level maker's own words");
    LocalizeString(text);
    GetLocalizationTable().SetAppendToFile(true);
    EXPECT_STREQ(text.GetText(), "A level maker's own words");
    EXPECT_NE(GetLocalizationTable().FindTranslation(CJString("A level maker's own words")), nullptr);
    std::ifstream after(table, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), original);
    // The same table appends as ever once it may grow.
    CJString other("Another text");
    LocalizeString(other);
    std::ifstream grown(table, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(grown)), std::istreambuf_iterator<char>());
    EXPECT_NE(now.find("Another text"), std::string::npos);
}

TEST(JStringProperty, DefaultsSettersAndDynamicValues) {
    // Static so the setter lambda, which captures nothing, can reach it.
    static CJString received;
    // Outlives the objects that hold a value of it.
    CJStringProperty comment("Comment", 0, sizeof(CJString), 0, kPropertyNormal, "none");
    CJStringProperty property("Label", PROPERTY_MEMBER(CPropertyTestThing, m_Notes), kPropertyNormal, "Hello",
                              [](CObject*, const CJString& text) { received = text; });
    CPropertyTestThing thing, other;
    property.SetDefault(&thing);
    EXPECT_TRUE(property.IsDefault(&thing));
    other.m_Notes = "hello";
    EXPECT_FALSE(property.IsEqual(&thing, &other, &property));
    // With a setter given, CopyValue passes the source text to it and leaves the member as it was:
    // received gets "hello", while thing keeps "Hello".
    property.CopyValue(&thing, &other, &property);
    EXPECT_STREQ(received.GetText(), "hello");
    EXPECT_STREQ(thing.m_Notes.GetText(), "Hello");

    // Before the object has a dynamic value for this property, the property's default text is
    // reported.
    EXPECT_STREQ(comment.GetDynamicText(&thing).GetText(), "none");
    comment.ParseValue(static_cast<CObject*>(thing.GetOrCreateDynamicValue(&comment)), CJString("set"), nullptr);
    EXPECT_STREQ(comment.GetDynamicText(&thing).GetText(), "set");
}

// Each value takes GetMemberSize() / sizeof(CJString) strings, so an array of 3 values holds 3 *
// perValue strings, and every one must start empty.
TEST(JStringProperty, ValueArraysHoldEmptyStringsUntilFreed) {
    for (const CJStringProperty* property : {Notes(), Title()}) {
        auto* strings = static_cast<CJString*>(property->AllocateValueArray(3));
        const size_t perValue = property->GetMemberSize() / sizeof(CJString);
        for (size_t i = 0; i < 3 * perValue; ++i)
            EXPECT_TRUE(strings[i].IsEmpty());
        // A long text in the last slot gives that slot a block of its own before the array is
        // freed.
        strings[3 * perValue - 1] = "a text long enough to need a block of its own";
        property->FreeValueArray(strings);
    }
}

} // namespace
