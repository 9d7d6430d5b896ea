// Tests of the list property: item names in text, binary and block-stream forms, the default item, falling back to
// it, missing names collected by silent streams or reported as fatal, and the walks that visit list values.
#define PROPERTY_TEST_THING_IMPLEMENTATION
#include "tests/engine/object/PropertyTestThing.h"

#include "engine/files/BlockStream.h"

#include <gtest/gtest.h>

namespace {

// The tests rely on the Sound list naming item 0 "Sounds/Boom", item 1 "Ship", item 2 "Sub/Boat"
// and item 3 "Bell", as the cases below show.
CListProperty* Sound() {
    return ThingProperty<CListProperty>("Sound");
}

CListProperty* Vessel() {
    return ThingProperty<CListProperty>("Vessel");
}

// Returns the text as a std::string so that EXPECT_EQ compares contents instead of pointers.
std::string Format(const CListPropertyABC& property, const CObject& object) {
    CJString text;
    property.FormatValue(&object, text);
    return text.GetText();
}

// Any index outside the list (-1, 4, -7) formats as empty text whether or not only the last part
// is shown; showing the last part drops the folders, so index 0 gives "Boom" instead of
// "Sounds/Boom".
TEST(ListProperty, FormatsTheItemNameOrNothing) {
    struct Case {
        int32_t index;
        bool lastPart;
        const char* text;
    };
    const Case cases[] = {
        {0, false, "Sounds/Boom"}, {0, true, "Boom"}, {2, true, "Boat"}, {1, false, "Ship"},
        {-1, false, ""},           {4, false, ""},    {-7, true, ""},
    };
    CPropertyTestThing thing;
    // Works on a copy, so that SetShowLastPart leaves the shared Sound property unchanged for the
    // other tests.
    CListProperty property(*Sound());
    for (const Case& c : cases) {
        property.SetShowLastPart(c.lastPart);
        thing.m_Sound = c.index;
        EXPECT_EQ(Format(property, thing), c.text) << c.index;
    }
}

// Names match without regard to case or folder: "sub/boat" finds Sub/Boat and "Other/Bell" finds
// Bell. Text that is empty or only whitespace stores index 0.
TEST(ListProperty, ParsesNamesAndBlankTexts) {
    struct Case {
        const char* text;
        int32_t index;
    };
    const Case cases[] = {{"Ship", 1}, {"sub/boat", 2}, {"Boom", 0},   {"Other/Bell", 3},
                          {"", 0},     {"  ", 0},       {"\t\r\n ", 0}};
    CPropertyTestThing thing;
    for (const Case& c : cases) {
        // Starting from 9 each time shows that every parse writes an index, including the blank
        // ones.
        thing.m_Sound = 9;
        Sound()->ParseValue(&thing, CJString(c.text), nullptr);
        EXPECT_EQ(thing.m_Sound, c.index) << c.text;
    }
}

TEST(ListProperty, WritesItemNamesAndReadsThemBack) {
    CPropertyTestThing thing;
    // SetDefaults gives the vessel 1, which is also its default item, so IsDefault holds.
    thing.SetDefaults();
    EXPECT_EQ(thing.m_Vessel, 1);
    EXPECT_TRUE(Vessel()->IsDefault(&thing));
    thing.m_Sound = 2;
    std::string text = WriteObjectText(thing);
    // The full name with its folder is written, indented by a tab and ended by CR LF.
    EXPECT_NE(text.find("\tSound=Sub/Boat\r\n"), std::string::npos) << text;
    // At its default and not forced, the vessel is left out.
    EXPECT_EQ(text.find("Vessel="), std::string::npos) << text;

    thing.m_Vessel = 3;
    text = WriteObjectText(thing);
    EXPECT_NE(text.find("\tVessel=Bell\r\n"), std::string::npos) << text;
    CPropertyTestThing copy;
    ASSERT_TRUE(ReadObjectText(copy, text));
    EXPECT_EQ(copy.m_Sound, 2);
    EXPECT_EQ(copy.m_Vessel, 3);
    EXPECT_TRUE(copy.IsEqual(thing));
}

TEST(ListProperty, UnknownNameFallsBackToTheDefaultItem) {
    CPropertyTestThing thing;
    // "Submarine" names no item; the read still succeeds and the vessel keeps item 1, its default.
    ASSERT_TRUE(ReadObjectText(thing, "CPropertyTestThing\r\n{\r\nVessel=Submarine\r\n}\r\n", false));
    EXPECT_EQ(thing.m_Vessel, 1);
}

TEST(ListProperty, SilentStreamCollectsAMissingNameAndStoresNoItem) {
    CPropertyTestThing thing;
    std::string error;
    // The load source is set so that the message can name the referring file; it is emptied
    // afterwards so later tests start without it.
    CurrentLoadSource = "Things/Horn.txt";
    EXPECT_FALSE(ReadObjectText(thing, "CPropertyTestThing\r\n{\r\nSound=Whistle\r\n}\r\n", true, &error));
    CurrentLoadSource.Empty();
    // In a player's words: which file is missing, and which file at which line needed it.
    EXPECT_EQ(error.rfind("The file \"Whistle\" is missing from the game's Test Sounds", 0), 0u) << error;
    EXPECT_NE(error.find("(in \"Things/Horn.txt:Sound\""), std::string::npos) << error;
    EXPECT_EQ(error.find("Fatal"), std::string::npos) << error;
    // Index -1 stores no item, and it formats as empty text.
    EXPECT_EQ(thing.m_Sound, -1);
    EXPECT_EQ(Format(*Sound(), thing), "");
}

// When no stream is passed, a missing name ends the process with exit code 255, and the output
// names the missing item.
TEST(ListPropertyDeathTest, MissingNameIsFatalAndNamesTheReferrerAndProperty) {
    CurrentLoadSource = "Things/Horn.txt";
    EXPECT_EXIT(
        {
            CPropertyTestThing thing;
            Sound()->ParseValue(&thing, CJString("Whistle"), nullptr);
        },
        testing::ExitedWithCode(255), "Whistle");
}

TEST(ListPropertyDeathTest, MissingDefaultItemIsFatalAsTheBuiltInDefault) {
    // "Foghorn" is not in the list, so setting the default item ends the process in the same way
    // as a missing name.
    CListProperty property("Horn", PROPERTY_MEMBER(CPropertyTestThing, m_Sound), &GetTestNameList(), kPropertyNormal,
                           "Foghorn");
    EXPECT_EXIT(
        {
            CPropertyTestThing thing;
            property.SetDefault(&thing);
        },
        testing::ExitedWithCode(255), "Foghorn");
}

TEST(ListProperty, LoadSourceNamesThePropertyDuringTheLookupOnly) {
    // Records the load source at the moment of the lookup, so the test can compare it with the
    // value seen after the parse.
    struct CRecordingList : CTestNameList {
        int Find(const CJString& name, int hint) override {
            m_Source = CurrentLoadSource.GetText();
            return CTestNameList::Find(name, hint);
        }
        std::string m_Source;
    } list;
    CListProperty property("Noise", PROPERTY_MEMBER(CPropertyTestThing, m_Sound), &list);
    CurrentLoadSource = "Level.txt";
    CPropertyTestThing thing;
    property.ParseValue(&thing, CJString("Bell"), nullptr);
    // During the lookup the source carries ":Noise", the property name; after the parse it is back
    // to the plain file name.
    EXPECT_EQ(list.m_Source, "Level.txt:Noise");
    EXPECT_STREQ(CurrentLoadSource.GetText(), "Level.txt");
}

TEST(ListProperty, BinaryFormIsTheCountedNameAndKeepsUnknownNamesAsNoItem) {
    CPropertyTestThing thing;
    thing.m_Sound = 3;
    const std::string bytes = WritePropertyBinary(*Sound(), thing);
    // A four-byte little-endian count followed by the name with no terminator: "Bell" gives 04 00
    // 00 00 B e l l. The explicit length of 8 is needed because the literal contains NUL bytes.
    EXPECT_EQ(bytes, std::string("\x04\x00\x00\x00"
                                 "Bell",
                                 8));
    CPropertyTestThing copy;
    ASSERT_TRUE(ReadPropertyBinary(*Sound(), copy, bytes));
    EXPECT_EQ(copy.m_Sound, 3);

    ASSERT_TRUE(ReadPropertyBinary(*Sound(), copy,
                                   std::string("\x03\x00\x00\x00"
                                               "Gun",
                                               7)));
    // "Gun" is not in the list; the read still succeeds but stores -1.
    EXPECT_EQ(copy.m_Sound, -1);
    // Longer than a name can be, or past the end of the data.
    std::string tooLong("\x00\x01\x00\x00", 4);
    // The 256 bytes are really present, so the failure comes from the count of 0x100 alone, not
    // from short data.
    tooLong += std::string(256, 'x');
    EXPECT_FALSE(ReadPropertyBinary(*Sound(), copy, tooLong));
    // The count of 9 runs past the three bytes of "Bel".
    EXPECT_FALSE(ReadPropertyBinary(*Sound(), copy,
                                    std::string("\x09\x00\x00\x00"
                                                "Bel",
                                                7)));
}

TEST(ListProperty, BlockStreamCarriesTheItem) {
    CBlockStream stream;
    stream.ResetListIndexes();
    CPropertyTestThing thing;
    for (int32_t index : {2, 0, 2})
        thing.m_Sound = index, Sound()->WriteToBlockStream(&thing, stream, nullptr);
    CPropertyTestThing copy;
    for (int32_t index : {2, 0, 2}) {
        // Starting from -5 shows that each read stores the index.
        copy.m_Sound = -5;
        Sound()->ReadFromBlockStream(&copy, stream);
        EXPECT_EQ(copy.m_Sound, index);
    }
}

TEST(ListProperty, SetterReceivesEveryStoredIndex) {
    // A lambda with no captures can still use a static local, which is why the list is static.
    static std::vector<int32_t> stored;
    stored.clear();
    CListProperty property("Noise", PROPERTY_MEMBER(CPropertyTestThing, m_Sound), &GetTestNameList(), kPropertyNormal,
                           nullptr, [](CObject*, int32_t index) { stored.push_back(index); });
    CPropertyTestThing thing, other;
    other.m_Sound = 3;
    property.ParseValue(&thing, CJString("Ship"), nullptr);
    property.CopyValue(&thing, &other, &property);
    property.SetDefault(&thing);
    // The parse (1, "Ship") and the copy (3) reach the setter, but SetDefault does not: the thing
    // ends at 0 with no third call.
    EXPECT_EQ(stored, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(thing.m_Sound, 0);
}

TEST(ListProperty, NotifyLoadsTheReferencedItemAndVisitorsSeeTheIndex) {
    CPropertyTestThing thing;
    thing.SetDefaults();
    thing.m_Sound = 2;
    // The name list is shared by all tests, so its load record is cleared before the check.
    GetTestNameList().m_Loaded.clear();
    thing.NotifyProperties();
    // Items are loaded in property order: Sound's item 2, then Vessel's item 1.
    EXPECT_EQ(GetTestNameList().m_Loaded, (std::vector<int>{2, 1}));

    struct CListVisitor : CObjectVisitor {
        void Begin(CObject*) override {}
        void End(CObject*) override {}
        void OnListValue(int32_t index, const CListPropertyABC* property, CObject* holder) override {
            m_Seen.push_back(property->GetName().GetText() + std::string("=") + std::to_string(index));
            m_Holder = holder;
        }
        std::vector<std::string> m_Seen;
        CObject* m_Holder = nullptr;
    } visitor;
    thing.Accept(visitor);
    // The visitor sees each list property in declaration order, with the thing as the holder.
    EXPECT_EQ(visitor.m_Seen, (std::vector<std::string>{"Sound=2", "Vessel=1"}));
    EXPECT_EQ(visitor.m_Holder, &thing);
}

TEST(ListProperty, DynamicValueIsTheDefaultUntilStored) {
    // A dynamic property addresses its value inside its own block.
    CListProperty horn("Horn", 0, sizeof(int32_t), 0, &GetTestNameList(), kPropertyNormal, "Bell");
    CListProperty noise("Noise", 0, sizeof(int32_t), 0, &GetTestNameList());
    CPropertyTestThing thing;
    // Before anything is stored, horn reports 3, the index of its default "Bell"; noise has no
    // default and reports 0.
    EXPECT_EQ(horn.GetDynamicIndex(&thing), 3);
    EXPECT_EQ(noise.GetDynamicIndex(&thing), 0);
    horn.SetDynamicIndex(&thing, 2);
    // Only the property that was set has a stored value; noise still falls back.
    EXPECT_TRUE(thing.HasDynamicValue(&horn));
    EXPECT_FALSE(thing.HasDynamicValue(&noise));
    EXPECT_EQ(horn.GetDynamicIndex(&thing), 2);
}

} // namespace
