// Tests of the text object format, its reference table, and the binary and tagged forms, over memory streams.
#define OBJECT_TEST_CLASSES_IMPLEMENTATION
#include "tests/engine/object/ObjectTestClasses.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/PerformanceMonitor.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the object's text into a new memory buffer and returns it as a string. OpenMemory gets
// !references; with references on, the text gains an object identifier, a location line and a
// reference table at its end, and leaves out default values, as the references tests show.
// FinishReferences comes after the object because the table follows it.
std::string WriteToText(CObject& object, bool references = false) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, !references);
    object.WriteText(stream, true);
    stream.FinishReferences();
    // GetBuf hands back the CMemFileBuf given to OpenMemory, so the cast holds.
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

// Reads the text into the object through a silent stream; the stream's error message goes to error.
bool ReadFromText(CObject& object, const std::string& text, std::string* error = nullptr, bool references = false) {
    CObjectStream stream;
    // The text is only read: the stream is opened FILE_READ.
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, !references);
    stream.SetSilent(true);
    const bool result = object.LoadFromStream(stream);
    if (error != nullptr)
        *error = stream.GetErrorMessage().GetText();
    return result;
}

// With defaults set, Count, Speed, Visible and Width are written and Angle is not; Angle appears,
// after the others, once it is 90. Speed 0.15f comes out as 0.15000000596, the float's stored
// value rather than the 0.15 it was set from.
TEST(ObjectStreamText, WritesEveryPropertyWithTabsAndCrLf) {
    CTestBox box;
    box.SetDefaults();
    EXPECT_EQ(WriteToText(box), "CTestBox\r\n{\r\n\tCount=3\r\n\tSpeed=1.5\r\n\tVisible=1\r\n\tWidth=10\r\n}\r\n");
    box.m_Angle = 90;
    box.m_Visible = 0;
    box.m_Speed = 0.15f;
    EXPECT_EQ(WriteToText(box), "CTestBox\r\n{\r\n\tCount=3\r\n\tSpeed=0.15000000596\r\n\tVisible=0\r\n\tWidth=10\r\n"
                                "\tAngle=90\r\n}\r\n");
}

// Edge values (a negative count, a tiny float, the largest int32) must read back to an equal
// object whose text is the same byte for byte.
TEST(ObjectStreamText, RoundTripsIntoAnEqualObjectAndTheSameText) {
    CTestBox box;
    box.SetDefaults();
    box.m_Count = -42;
    box.m_Speed = 1e-7f;
    box.m_Width = 2147483647;
    box.m_Angle = 359;
    const std::string text = WriteToText(box);
    CTestBox copy;
    ASSERT_TRUE(ReadFromText(copy, text));
    EXPECT_TRUE(copy.IsEqual(box));
    EXPECT_EQ(WriteToText(copy), text);
}

TEST(ObjectStreamText, ReaderAcceptsTheFormsOfTheFormat) {
    struct Case {
        const char* name;
        std::string text;
        int count, width, angle;
    };
    // Each case reads into a box without SetDefaults, yet fields the text leaves out come back as
    // Count 3, Width 10 and Angle 0, so reading starts from the defaults. Number is read as Count,
    // Angle=400 is cut to 360, and an unknown name is skipped together with any block after it,
    // nested braces included.
    const Case cases[] = {
        {"any order and leading blanks", "CTestBox\r\n{\r\n  Width=5\r\n\t\tCount=9\r\n}\r\n", 9, 5, 0},
        {"LF line ends and blank lines", "\n\nCTestBox\n{\n\nCount=1\n\n}\n", 1, 10, 0},
        {"an ancestor's class name", "CTestShape\r\n{\r\nCount=4\r\n}\r\n", 4, 10, 0},
        {"no class line", "{\r\nCount=6\r\n}\r\n", 6, 10, 0},
        {"old name", "CTestBox\r\n{\r\nNumber=8\r\n}\r\n", 8, 10, 0},
        {"dashes and lines without '='", "CTestBox\r\n{\r\n----------x=1\r\njust words\r\nCount=2\r\n}\r\n", 2, 10, 0},
        {"class qualifier", "CTestBox\r\n{\r\nCTestShape::Count=12\r\n}\r\n", 12, 10, 0},
        {"names without regard to case", "CTestBox\r\n{\r\nwIDTH=3\r\n}\r\n", 3, 3, 0},
        {"clamped to the range", "CTestBox\r\n{\r\nAngle=400\r\n}\r\n", 3, 10, 360},
        {"unknown name and its nested block",
         "CTestBox\r\n{\r\nGadget=CThing\r\nCThing\r\n{\r\nA=1\r\n{\r\n}\r\n}\r\nCount=5\r\n}\r\n", 5, 10, 0},
        {"unknown name with a block and no class line", "CTestBox\r\n{\r\nGadget=\r\n{\r\nA=1\r\n}\r\nWidth=2\r\n}\r\n",
         3, 2, 0},
    };
    for (const Case& c : cases) {
        CTestBox box;
        std::string error;
        EXPECT_TRUE(ReadFromText(box, c.text, &error)) << c.name << ": " << error;
        EXPECT_EQ(box.m_Count, c.name == std::string("names without regard to case") ? 3 : c.count) << c.name;
        EXPECT_EQ(box.m_Width, c.width) << c.name;
        EXPECT_EQ(box.m_Angle, c.angle) << c.name;
    }
}

TEST(ObjectStreamText, BrokenFilesFailWithTheirErrorInASilentStream) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"no closing brace", "CTestBox\r\n{\r\nCount=5\r\n",
         "Corrupt file missing closing '}' in CTestBox (in \"Program.EXE\" at line 4)"},
        {"empty", "", "Corrupt file missing opening '{' in CTestBox (in \"Program.EXE\" at line 1)"},
        {"unrelated class", "CTestOther\r\n{\r\n}\r\n",
         "Corrupt file: found the class line \"CTestOther\" where a CTestBox was expected (in \"Program.EXE\" at line "
         "2)"},
        {"a descendant of the class", "CTestBox\r\n{\r\n}\r\n",
         "Corrupt file: found the class line \"CTestBox\" where a CTestShape was expected (in \"Program.EXE\" at line "
         "2)"},
        {"brace in the body", "CTestBox\r\n{\r\n{\r\n}\r\n",
         "Found unexpected '{' while parsing class \"CTestBox\" in file \"Program.EXE\".  ReadCustomProperties was "
         "likely overridden without calling through to the base class for unhandled properties."},
        {"text after the closing brace", "CTestBox\r\n{\r\n}x\r\n",
         "Corrupt file missing closing '}' in CTestBox (in \"Program.EXE\" at line 4)"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Only this case reads into a CTestShape: a shape reader refuses the CTestBox class line,
        // although a box reader accepts the CTestShape line in the accepting cases.
        if (std::string(c.name) == "a descendant of the class") {
            CTestShape shape;
            EXPECT_FALSE(ReadFromText(shape, c.text, &error)) << c.name;
        } else {
            CTestBox box;
            EXPECT_FALSE(ReadFromText(box, c.text, &error)) << c.name;
        }
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// The same text as the "brace in the body" case, on a stream that is not silent: the error ends
// the process, so it runs under EXPECT_EXIT, whose pattern escapes the brace.
TEST(ObjectStreamTextDeathTest, BraceInTheBodyEndsTheProgramForItsOwnData) {
    const std::string text = "CTestBox\r\n{\r\n{\r\n}\r\n";
    EXPECT_EXIT(
        {
            CTestBox box;
            CObjectStream stream;
            stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
            box.LoadFromStream(stream);
        },
        testing::ExitedWithCode(255), "Found unexpected '\\{'");
}

// The location line's value is the table's offset within the text, read as eight hex digits after
// "0x". With no references added the table lists a count of 0, while the box itself is written as
// Object ID 1.
TEST(ObjectStreamReferences, LocationLinePointsAtTheTableAndIdentifiersFitEightDigits) {
    CTestBox box;
    box.SetDefaults();
    const std::string text = WriteToText(box, true);
    const std::string location = "\tReferenced Object List Location=0x";
    const size_t at = text.find(location);
    ASSERT_NE(at, std::string::npos) << text;
    const unsigned long offset = std::stoul(text.substr(at + location.size(), 8), nullptr, 16);
    EXPECT_EQ(text.substr(offset, 20), "Referenced Objects\r\n");
    EXPECT_NE(text.find("\tObject ID=0x00000001\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(offset), "Referenced Objects\r\n{\r\n\t0\r\n}\r\n");
    // With references on, defaults are left out.
    EXPECT_EQ(text.find("Count="), std::string::npos);
}

TEST(ObjectStreamReferences, ReferencedButNotSavedIsMarkedAndReadBack) {
    CTestBox box;
    box.SetDefaults();
    box.m_Width = 77;
    CTestOther elsewhere;
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, false);
    box.WriteText(stream, true);
    // Both are added after the box was written: the box, which is in the file, gets identifier 1,
    // and elsewhere, which is not, gets 2 and the Error line after the table's entries.
    stream.GetReferenceTable().AddReference(&box);
    stream.GetReferenceTable().AddReference(&elsewhere);
    stream.FinishReferences();
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    const std::string text(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
    EXPECT_NE(text.find("\t2\r\n\t0x00000001\r\n\t0x00000002\r\n\tError=/\\is referenced but not saved in this "
                        "file/\\\r\n}\r\n"),
              std::string::npos)
        << text;

    // Reading resolves a place that refers to the object by its identifier; unknown identifiers give null.
    CTestBox copy;
    CObjectStream reader;
    reader.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, false);
    CObject* place = nullptr;
    CObject* missing = &copy;
    // Patch places are registered before loading and filled only by FinishReferences after it;
    // identifier 1 resolves to copy, which took the saved box's place, and identifier 2, with no
    // object in the file, overwrites the non-null starting value with null.
    reader.GetReferenceTable().AddPatchPlace(1, &place);
    reader.GetReferenceTable().AddPatchPlace(2, &missing);
    ASSERT_TRUE(copy.LoadFromStream(reader));
    EXPECT_TRUE(reader.GetReferenceTable().m_TableFound);
    reader.FinishReferences();
    EXPECT_EQ(place, &copy);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(copy.m_Width, 77);
}

TEST(ObjectStreamBinary, RoundTripsAndRefusesAnotherVersion) {
    CTestBox box;
    box.SetDefaults();
    box.m_Count = 31;
    box.m_Speed = -2.25f;
    box.m_Visible = 0;
    CObjectStream writer;
    writer.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    box.WriteBinary(writer);
    auto* memory = static_cast<CMemFileBuf*>(writer.GetBuf());
    std::string bytes(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
    ASSERT_GE(bytes.size(), 8u);
    // The first four bytes are a fixed marker and the next four the class version as a native
    // float; the code below overwrites each to make the reader refuse.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\xD8\x41", 4));

    auto read = [](CObject& object, std::string& data) {
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(data.data(), data.size(), false), FILE_READ, true);
        return object.ReadBinary(stream);
    };
    CTestBox copy;
    copy.SetDefaults();
    ASSERT_TRUE(read(copy, bytes));
    EXPECT_TRUE(copy.IsEqual(box));

    // First the version alone is changed to one past the class's own, then the marker as well;
    // ReadBinary must return false both times.
    const float otherVersion = CTestBox::SGetClassInfo()->GetVersion() + 1;
    std::memcpy(bytes.data() + 4, &otherVersion, 4);
    EXPECT_FALSE(read(copy, bytes));
    const float oldMarker = 3.0f;
    std::memcpy(bytes.data(), &oldMarker, 4);
    EXPECT_FALSE(read(copy, bytes));
}

TEST(ObjectStreamTiming, BothReadersAreTimedSections) {
    CTestBox box;
    box.SetDefaults();
    CTestBox copy;
    ASSERT_TRUE(ReadFromText(copy, WriteToText(box)));
    CObjectStream out;
    out.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    box.WriteBinary(out);
    size_t size = 0;
    // The writer's block is detached and handed to the reader's buffer, so the binary reader works
    // on exactly the bytes written.
    uint8_t* block = out.GetBuf()->DetachBlock(&size);
    CObjectStream in;
    in.OpenMemory(new CMemFileBuf(block, size, true), FILE_READ, true);
    ASSERT_TRUE(copy.ReadBinary(in));
    // Reading the text and the binary form must each have registered its timed section under these
    // names.
    EXPECT_GE(GetPerformanceMonitorList().Find("Object_ReadAsciiNoReset"), 0);
    EXPECT_GE(GetPerformanceMonitorList().Find("CObject_ReadBin"), 0);
}

TEST(ObjectStreamTagged, WritesTagsWithReplacedCharacters) {
    CTestShape shape;
    shape.SetDefaults();
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    // One element per property, tab-indented, between tags named for the class; CTestShape writes
    // Count, Speed and Visible.
    shape.WriteTagged(stream);
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    const std::string text(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
    EXPECT_EQ(text, "<CTestShape>\r\n\t<Count>3</Count>\r\n"
                    "\t<Speed>1.5</Speed>\r\n\t<Visible>1</Visible>\r\n</CTestShape>\r\n");
}

} // namespace

namespace {

// Object files saved compressed or plain are read alike, whichever flags the reader passes.
TEST(ObjectStreamFiles, CompressedAndPlainFilesReadWhateverTheCallerPasses) {
    CTestFolder folder;
    CTestBox box;
    box.SetDefaults();
    box.m_Count = 77;
    const std::string compressed = folder.Path("packed.Object.txt"), plain = folder.Path("plain.Object.txt");
    ASSERT_TRUE(box.SaveToFile(compressed.c_str(), FILE_ABSOLUTE | FILE_COMPRESSED));
    ASSERT_TRUE(box.SaveToFile(plain.c_str(), FILE_ABSOLUTE));
    // The compressed file begins with the packed block's marker byte, 1.
    ASSERT_EQ('\x01', folder.ReadFile("packed.Object.txt")[0]);
    // Two files times two flag sets, each read by both CreateObjectFromFile and LoadFromFile: the
    // form on disk, not FILE_COMPRESSED in the flags, decides how a file is read.
    for (const std::string& path : {compressed, plain}) {
        for (uint32_t flags : {uint32_t{FILE_ABSOLUTE}, uint32_t{FILE_ABSOLUTE | FILE_COMPRESSED}}) {
            CObject* read = nullptr;
            ASSERT_NE(nullptr, CreateObjectFromFile(path.c_str(), flags, false, &read, false, false, nullptr))
                << path << " " << flags;
            EXPECT_TRUE(read->IsEqual(box));
            delete read;
            CTestBox loaded;
            EXPECT_TRUE(loaded.LoadFromFile(path.c_str(), flags)) << path << " " << flags;
            EXPECT_TRUE(loaded.IsEqual(box));
        }
    }
}

} // namespace
