// Tests of the object root: copies between related classes, comparison, description, dynamic values, deltas,
// class-checked pointers, and saving to and creating from files.
#define OBJECT_TEST_CLASSES_IMPLEMENTATION
#include "tests/engine/object/ObjectTestClasses.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class ObjectFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id, so test processes running side by side never
        // share a folder. remove_all clears anything left over from an earlier run.
        m_Folder = fs::temp_directory_path() / ("object-test-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override {
        // Full owner rights are added back to the folder before removal, so that a test which
        // changes permissions cannot block the cleanup.
        fs::permissions(m_Folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_Folder);
    }
    std::string PathOf(const char* name) const { return (m_Folder / name).string(); }
    // The file is read in binary mode, so "\r\n" line ends come back exactly as written.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteAll(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the caller reads or opens it again.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path m_Folder;
};

TEST(ObjectCopy, BetweenParentAndChildCopiesTheCommonPropertiesAndDefaultsTheRest) {
    CTestShape shape;
    shape.SetDefaults();
    shape.m_Count = 11;
    shape.m_Speed = 4.0f;
    CTestBox box;
    box.SetDefaults();
    box.m_Width = 99;
    box.m_Angle = 45;
    // Copying from the parent takes the shared Count and Speed. The child's own Width and Angle
    // fall back to their registered defaults, 10 and 0, and are not kept at 99 and 45.
    box.CopyFrom(shape);
    EXPECT_EQ(box.m_Count, 11);
    EXPECT_EQ(box.m_Speed, 4.0f);
    EXPECT_EQ(box.m_Width, 10);
    EXPECT_EQ(box.m_Angle, 0);

    box.m_Count = 5;
    // In the other direction, child to parent, the shared property is copied as well.
    shape.CopyFrom(box);
    EXPECT_EQ(shape.m_Count, 5);

    // Related only through CObject: nothing is copied and the own properties return to their defaults.
    CTestOther other;
    other.SetDefaults();
    other.m_Value = 1;
    other.CopyFrom(box);
    // 7 is the registered default of Value, so the 1 set above is reset even though nothing is
    // copied.
    EXPECT_EQ(other.m_Value, 7);
}

TEST(ObjectCopy, DuplicateIsEqualAndDifferenceIsNoticed) {
    CTestBox box;
    box.SetDefaults();
    box.m_Width = 3;
    // Duplicate returns a new object that the caller must delete, as is done further down.
    CObject* copy = box.Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(box));
    // One changed property is enough to make the duplicate differ.
    static_cast<CTestBox*>(copy)->m_Angle = 1;
    EXPECT_TRUE(copy->IsDifferent(box));
    CTestShape shape;
    shape.SetDefaults();
    // A CTestShape never equals the CTestBox here, even though they share a base.
    EXPECT_FALSE(shape.IsEqual(box));
    delete copy;
    // Width is 3, not its default of 10, so the box is not all defaults until SetDefaults runs.
    EXPECT_FALSE(box.AreAllDefaults());
    box.SetDefaults();
    EXPECT_TRUE(box.AreAllDefaults());
}

// "Dynamic Properties" is the first visible property; without values its text is empty.
TEST(ObjectDescribe, ShowsTheUserClassNameAndTwoValues) {
    CTestBox box;
    box.SetDefaults();
    CJString text;
    box.Describe(text, nullptr);
    // The 3 is Count's default. It sits between the empty text of the dynamic properties and the
    // separating spaces.
    EXPECT_STREQ(text.GetText(), "Test Box  3 ");
}

TEST(ObjectDelta, RoundTripsAgainstAReferenceAndAgainstNone) {
    CTestBox reference;
    reference.SetDefaults();
    CTestBox box;
    box.SetDefaults();
    box.m_Count = -7;
    box.m_Angle = 300;
    box.m_Visible = 0;
    // The same box is written once as a difference from a reference object at its defaults, and
    // once against no reference at all.
    for (CObject* against : {static_cast<CObject*>(&reference), static_cast<CObject*>(nullptr)}) {
        CBlockStream stream;
        box.WriteDelta(stream, against);
        CTestBox copy;
        copy.SetDefaults();
        // Count -7, Angle 300 and Visible 0 all differ from the defaults, so the copy equals the
        // box only if each of them travelled in the difference.
        copy.ReadDelta(stream);
        EXPECT_TRUE(copy.IsEqual(box));
    }
}

TEST(ObjectPointer, AcceptsOnlyTheRequiredClassOrItsDescendants) {
    CTestBox box;
    CTestOther other;
    CObject* slot = nullptr;
    // The pointer writes through slot and requires CTestShape or one of its descendants.
    CUntypedCObjectPointer pointer(&slot, CTestShape::SGetClassInfo());
    pointer.Set(&box);
    EXPECT_EQ(pointer.Get(), &box);
    // CTestOther is not a CTestShape, so the slot is emptied and the earlier &box is not kept.
    pointer.Set(&other);
    EXPECT_EQ(slot, nullptr);
    // A required class that can be neither built nor derived from accepts no object at all.
    CUntypedCObjectPointer nothing(&slot, GetClassThatCanNotBeConstructedOrDerivedFromInfo());
    nothing.Set(&box);
    EXPECT_EQ(slot, nullptr);
}

TEST(ObjectDynamicValues, AreStoredOnlyOnceSetAndWrittenInTheirBlock) {
    // The property is static, so it is created and registered on CTestOther only once per process,
    // even if the test runs repeatedly.
    static CIntProperty* dynamic = [] {
        // The property is named "Bonus", has default 0 and uses the size of an int32_t as its
        // value storage.
        auto* property = new CIntProperty("Bonus", 0, sizeof(int32_t), 0, kPropertyNormal, 4, nullptr, 0, 0);
        CTestOther::SGetClassInfo()->RegisterDynamicProperty(property, 0);
        return property;
    }();
    CTestOther other;
    other.SetDefaults();
    // An object gets no dynamic value storage until a value is first added.
    EXPECT_EQ(other.m_DynamicValues, nullptr);
    EXPECT_EQ(other.AddDynamicValue(dynamic) != nullptr, true);
    // Adding the same property a second time returns null, so each property holds at most one
    // value per object.
    EXPECT_EQ(other.AddDynamicValue(dynamic), nullptr);
    *static_cast<int32_t*>(other.FindDynamicValue(dynamic)) = 12;

    size_t size = 0;
    uint8_t* block = other.SaveToMemory(size);
    const std::string text(reinterpret_cast<char*>(block), size);
    // The dynamic value is written inside its own "Dynamic Properties" block, counted as 1, ahead
    // of the ordinary property Value.
    EXPECT_NE(text.find("\tDynamic Properties=1\r\n\t{\r\n\t\tBonus=12\r\n\t}\r\n\tValue=7\r\n}"), std::string::npos)
        << text;
    CObject* copy = CreateObjectFromMemory(block, size);
    // The block is freed only after the object has been created from it.
    FreeMemoryBlock(block);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->HasDynamicValue(dynamic));
    EXPECT_EQ(*static_cast<int32_t*>(copy->FindDynamicValue(dynamic)), 12);
    EXPECT_TRUE(copy->IsEqual(other));
    delete copy;

    // A line outside the block that names the dynamic property creates its value; "0" and "" do not.
    const std::string direct = "CTestOther\r\n{\r\nBonus=0\r\nValue=1\r\n}\r\nCTestOther\r\n{\r\nBonus=5\r\n}\r\n";
    // The text holds two objects, but only the first one is returned; its Bonus=0 line must not
    // create a value.
    CObject* none = CreateObjectFromMemory(direct.data(), direct.size());
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->HasDynamicValue(dynamic));
    delete none;
    // Removing returns true only while a value exists, so a second removal reports false.
    EXPECT_TRUE(other.RemoveDynamicValue(dynamic));
    EXPECT_FALSE(other.RemoveDynamicValue(dynamic));
}

// Differences carry only whether an object has dynamic values: a side without values empties the other's.
TEST(ObjectDynamicValues, DifferencesCarryOnlyWhetherValuesExist) {
    static CIntProperty* const bonus = [] {
        auto* property = new CIntProperty("Delta Bonus", 0, sizeof(int32_t), 0, kPropertyNormal, 4, nullptr, 0, 0);
        CTestOther::SGetClassInfo()->RegisterDynamicProperty(property, 0);
        return property;
    }();
    struct Case {
        bool sourceHasValue;
        bool targetHasValue;
        bool targetKeepsValue;
    };
    // Each case lists whether the source has a value, whether the target has one, and whether the
    // target still has one afterwards. For example, {true, true, true} keeps the target's own 5,
    // because only presence is carried.
    const Case cases[] = {{false, true, false}, {true, true, true}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.sourceHasValue << " target " << c.targetHasValue);
        CTestOther source;
        source.SetDefaults();
        source.m_Value = 31;
        if (c.sourceHasValue)
            *static_cast<int32_t*>(source.AddDynamicValue(bonus)) = 9;
        CTestOther target;
        target.SetDefaults();
        if (c.targetHasValue)
            *static_cast<int32_t*>(target.AddDynamicValue(bonus)) = 5;
        CBlockStream stream;
        // The difference is written against no reference, so it carries every ordinary property,
        // here Value=31.
        source.WriteDelta(stream, nullptr);
        target.ReadDelta(stream);
        EXPECT_EQ(target.m_Value, 31) << "the properties after it stay in step";
        EXPECT_EQ(target.HasDynamicValue(bonus), c.targetKeepsValue);
        if (c.targetKeepsValue) {
            EXPECT_EQ(*static_cast<int32_t*>(target.FindDynamicValue(bonus)), 5) << "values are not sent";
        }
    }
}

TEST(ObjectBuffer, ObjectsAreReadOneAfterAnotherFromTheCallersMemoryFile) {
    const std::string text = "CTestBox\r\n{\r\nWidth=1\r\n}\r\nCTestOther\r\n{\r\nValue=2\r\n}\r\n";
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    std::unique_ptr<CObject> first(CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr));
    std::unique_ptr<CObject> second(CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<CTestBox*>(first.get())->m_Width, 1);
    EXPECT_EQ(static_cast<CTestOther*>(second.get())->m_Value, 2);
    CJString error;
    // After both objects have been read the buffer is at its end, so a third read returns null and
    // fills the error text.
    EXPECT_EQ(CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, &error), nullptr);
}

TEST_F(ObjectFileTest, SavingAnUnchangedObjectLeavesTheFileUntouched) {
    const std::string path = PathOf("box.txt");
    CTestBox box;
    box.SetDefaults();
    ASSERT_TRUE(box.SaveToFile(path.c_str(), FILE_ABSOLUTE));
    const std::string first = ReadAll(path);
    // These 11 characters are the class name, its "\r\n" and the opening brace.
    EXPECT_EQ(first.substr(0, 11), "CTestBox\r\n{");
    // The write time is pushed an hour back, so any rewrite of the file would show up as a changed
    // time.
    const auto old = fs::last_write_time(path) - std::chrono::hours(1);
    fs::last_write_time(path, old);
    ASSERT_TRUE(box.SaveToFile(path.c_str(), FILE_ABSOLUTE));
    // Saving the same content again keeps the back-dated time, which shows the file was not
    // rewritten.
    EXPECT_EQ(fs::last_write_time(path), old);

    box.m_Width = 12;
    ASSERT_TRUE(box.SaveToFile(path.c_str(), FILE_ABSOLUTE));
    // Once Width changes, the content differs and the file is written again.
    EXPECT_NE(fs::last_write_time(path), old);
    CTestBox copy;
    ASSERT_TRUE(copy.LoadFromFile(path.c_str(), FILE_ABSOLUTE));
    EXPECT_TRUE(copy.IsEqual(box));
}

TEST_F(ObjectFileTest, FailedSaveReportsFalseAndKeepsTheOldFile) {
    const std::string path = PathOf("kept.txt");
    WriteAll(path, "old content");
    CTestBox box;
    box.SetDefaults();
    // A file cannot be made below a file.
    const std::string below = path + "/inner.txt";
    EXPECT_FALSE(box.SaveToFile(below.c_str(), FILE_ABSOLUTE));
    // Even with folder creation turned on, a path below an existing file cannot be saved.
    EXPECT_FALSE(box.SaveToFile(below.c_str(), FILE_ABSOLUTE | FILE_CREATE_FOLDERS));
    EXPECT_EQ(ReadAll(path), "old content");
    // Root bypasses file permissions, so the read-only case runs only for other users.
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0444);
        EXPECT_FALSE(box.SaveToFile(path.c_str(), FILE_ABSOLUTE));
        EXPECT_EQ(ReadAll(path), "old content");
    }
    const std::string missingFolder = PathOf("no/such/folder.txt");
    // A missing folder makes the save fail unless FILE_CREATE_FOLDERS asks for the folders to be
    // made.
    EXPECT_FALSE(box.SaveToFile(missingFolder.c_str(), FILE_ABSOLUTE));
    EXPECT_TRUE(box.SaveToFile(missingFolder.c_str(), FILE_ABSOLUTE | FILE_CREATE_FOLDERS));
}

TEST_F(ObjectFileTest, CreatingFromFilesReportsBrokenFilesSilently) {
    // The load source is set beforehand, to check that failed creations leave it as it was.
    CurrentLoadSource = "Before";
    const std::string empty = PathOf("empty.txt");
    WriteAll(empty, "");
    CJString error;
    CObject* slot = nullptr;
    // An empty file gives no object.
    EXPECT_EQ(CreateObjectFromFile(empty.c_str(), FILE_ABSOLUTE, false, &slot, false, false, &error), nullptr);
    EXPECT_STREQ(CurrentLoadSource.GetText(), "Before");

    const std::string unknown = PathOf("unknown.txt");
    WriteAll(unknown, "CNoSuchClass\r\n{\r\n}\r\n");
    EXPECT_EQ(CreateObjectFromFile(unknown.c_str(), FILE_ABSOLUTE, false, &slot, false, false, &error), nullptr);
    EXPECT_EQ(std::string(error.GetText()), "Corrupt file (no class name) (in \"" + unknown + "\" at line 2)");

    const std::string unclosed = PathOf("unclosed.txt");
    WriteAll(unclosed, "CTestBox\r\n{\r\nWidth=4\r\n");
    EXPECT_EQ(CreateObjectFromFile(unclosed.c_str(), FILE_ABSOLUTE, false, &slot, false, false, &error), nullptr);
    EXPECT_EQ(std::string(error.GetText()),
              "Corrupt file missing closing '}' in CTestBox (in \"" + unclosed + "\" at line 4)");
    // The slot is never filled when creation fails.
    EXPECT_EQ(slot, nullptr);
    EXPECT_STREQ(CurrentLoadSource.GetText(), "Before");
}

TEST_F(ObjectFileTest, CreatingWithResaveRewritesInTheCurrentForm) {
    const std::string path = PathOf("old.txt");
    // The file uses the old property name Number, which is accepted through SetOldName, and bare
    // "\n" line ends.
    WriteAll(path, "TestBox\n{\nNumber=6\n}\n");
    CObject* slot = nullptr;
    CObject* object = CreateObjectFromFile(path.c_str(), FILE_ABSOLUTE, true, &slot, false, true, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(slot, object);
    EXPECT_EQ(static_cast<CTestBox*>(object)->m_Count, 6);
    // The file is rewritten with "\r\n" ends, tab indents and current property names. Every
    // property is written except Angle, which is left out because it is at its default and was
    // registered to be skipped.
    EXPECT_EQ(ReadAll(path), "CTestBox\r\n{\r\n\tCount=6\r\n\tSpeed=1.5\r\n\tVisible=1\r\n\tWidth=10\r\n}\r\n");
    delete object;
}

TEST_F(ObjectFileTest, CompressedSaveReadsBack) {
    const std::string path = PathOf("packed.bin");
    CTestBox box;
    box.SetDefaults();
    box.m_Angle = 17;
    ASSERT_TRUE(box.SaveToFile(path.c_str(), FILE_ABSOLUTE | FILE_COMPRESSED));
    // The compressed file starts with byte 1 instead of the class name that begins the text form.
    EXPECT_EQ(ReadAll(path)[0], '\x01');
    CTestBox copy;
    ASSERT_TRUE(copy.LoadFromFile(path.c_str(), FILE_ABSOLUTE | FILE_COMPRESSED));
    EXPECT_EQ(copy.m_Angle, 17);
}

TEST(ObjectFileDeathTest, UnknownClassInOwnDataEndsTheProgram) {
    const std::string text = "CNoSuchClass\r\n{\r\n}\r\n";
    // The stream is not made silent, so an unknown class ends the program with code 255 and a
    // message that names the class.
    EXPECT_EXIT(
        {
            CObjectStream stream;
            stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
            ReadObjectFromStream(stream);
        },
        testing::ExitedWithCode(255), "CNoSuchClass");
}

} // namespace
