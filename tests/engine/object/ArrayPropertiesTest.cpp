// Tests of the value and object array properties: resizing rules, the text block and flat forms, named elements,
// the binary form with its count checks, the block-stream difference form and the editor texts.
#include "engine/object/ArrayProperties.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "tests/engine/object/ObjectTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Test object whose constructor and destructor build and tear down the array members through the
// class info's property list, so each array used here needs a property added in
// RegisterArrayTestHolder.
class CArrayTestHolder : public CObject {
public:
    CArrayTestHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CArrayTestHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Block-form text array; elements inserted by SetCount start as the element property's default
    // "None".
    CPropertyArray<CJString> m_Powerups;
    // Registered with only count and data parts and no capacity part, so its capacity stays 0 and
    // the count alone sizes it; written in the flat form.
    CPropertyArray<int32_t> m_Levels;
    // Named by g_VolumeNames, so after SetDefaults it has one element per name, each 50.
    CPropertyArray<int32_t> m_Volumes;
    // Unnamed object array: it starts empty and grows only through SetCount or read data.
    CPropertyArray<CTestShape> m_Shapes;
    // Named by the two corner names, so defaults already give it two CTestShape elements.
    CPropertyArray<CTestShape> m_Corners;
};

namespace {

// The row with a null name ends the table, leaving four names; Volumes therefore always has four
// elements, and element 2 is "Voice".
const CCodeTableRow kVolumeNames[] = {{0, "Music", nullptr},
                                      {1, "Effects", nullptr},
                                      {2, "Voice", nullptr},
                                      {3, "Ambient", nullptr},
                                      {0, nullptr, nullptr}};
CCodeTableList g_VolumeNames(kVolumeNames);

const CCodeTableRow kCornerNames[] = {{0, "Left", nullptr}, {1, "Right", nullptr}, {0, nullptr, nullptr}};
CCodeTableList g_CornerNames(kCornerNames);

void RegisterArrayTestHolder() {
    CClassInfo* info = CArrayTestHolder::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        "Powerups", PROPERTY_ARRAY_MEMBER(CArrayTestHolder, m_Powerups), true,
        new CJStringProperty("Powerup", 0, sizeof(CJString), 0, kPropertyNormal, "None"), kPropertyNormal, nullptr));
    info->AddProperty(new CPropertyArrayProperty(
        "Levels", PROPERTY_ARRAY_PART_OFFSET(CArrayTestHolder, m_Levels, m_Count), sizeof(int32_t), 0,
        PROPERTY_ARRAY_PART_OFFSET(CArrayTestHolder, m_Levels, m_Data), sizeof(void*), 0,
        new CIntProperty("Level", 0, sizeof(int32_t), 0, kPropertyNormal, 1, nullptr, 0, 0), kPropertyNormal, nullptr));
    // GetLastProperty is the Levels property just added, so this must stay directly after it;
    // without it Levels would be written as a "Levels=Array" block instead of bare "Level=" lines.
    static_cast<CPropertyArrayProperty*>(info->GetLastProperty())->SetBlockForm(false);
    info->AddProperty(new CPropertyArrayProperty(
        "Volumes", PROPERTY_ARRAY_MEMBER(CArrayTestHolder, m_Volumes), false,
        new CIntProperty("Volume", 0, sizeof(int32_t), 0, kPropertyNormal, 50, nullptr, 0, 100), kPropertyNormal,
        &g_VolumeNames));
    info->AddProperty(new CObjectArrayProperty("Shapes", PROPERTY_ARRAY_MEMBER(CArrayTestHolder, m_Shapes), false,
                                               OBJECT_ARRAY_ELEMENT(CTestShape), kPropertyNormal, nullptr));
    info->AddProperty(new CObjectArrayProperty("Corners", PROPERTY_ARRAY_MEMBER(CArrayTestHolder, m_Corners), false,
                                               OBJECT_ARRAY_ELEMENT(CTestShape), kPropertyNormal, &g_CornerNames));
}

} // namespace

IMPLEMENT_CLASS_INFO(CArrayTestHolder, nullptr, 1.0f, false, RegisterArrayTestHolder);

namespace {

// Returns nullptr if no property has that name or the property is an object array, since
// dynamic_cast fails on the wrong type.
CPropertyArrayProperty* ValueArray(const char* name) {
    return dynamic_cast<CPropertyArrayProperty*>(CArrayTestHolder::SGetClassInfo()->FindProperty(name));
}

CObjectArrayProperty* ObjectArray(const char* name) {
    return dynamic_cast<CObjectArrayProperty*>(CArrayTestHolder::SGetClassInfo()->FindProperty(name));
}

std::vector<std::string> PowerupTexts(const CArrayTestHolder& holder) {
    std::vector<std::string> texts;
    for (const CJString& text : holder.m_Powerups)
        texts.emplace_back(text.GetText());
    return texts;
}

// Clears the array first so the result holds exactly `texts`; AppendElement returns the new
// element's storage, which is assigned as a CJString.
void SetPowerups(CArrayTestHolder& holder, const std::vector<const char*>& texts) {
    CPropertyArrayProperty* property = ValueArray("Powerups");
    property->SetCount(&holder, 0);
    for (const char* text : texts)
        *static_cast<CJString*>(property->AppendElement(&holder)) = text;
}

// The object's text form as lines without their indentation.
std::vector<std::string> SavedLines(CArrayTestHolder& holder) {
    // SaveToMemory hands back a block that must be released with FreeMemoryBlock, so the text is
    // copied into a string first.
    size_t size = 0;
    uint8_t* block = holder.SaveToMemory(size);
    std::string text(reinterpret_cast<char*>(block), size);
    FreeMemoryBlock(block);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Strips only leading tabs; a line of tabs alone becomes an empty string rather than being
        // dropped.
        line.erase(0, line.find_first_not_of('\t') == std::string::npos ? line.size() : line.find_first_not_of('\t'));
        lines.push_back(line);
        // Skips the two-byte CRLF; a last piece without CRLF ends the loop because start then
        // passes the text's end.
        start = end + 2;
    }
    return lines;
}

// Wraps the body in the class header and braces; the result is nullptr when reading fails, and the
// cast assumes the text names CArrayTestHolder.
std::unique_ptr<CArrayTestHolder> Parse(const std::string& body, CJString* error = nullptr) {
    const std::string text = "CArrayTestHolder\r\n{\r\n" + body + "}\r\n";
    // The buffer reads `text` in place, so `text` must outlive `memory`, which both locals do
    // until the function returns.
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    CObject* object = CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, error);
    return std::unique_ptr<CArrayTestHolder>(static_cast<CArrayTestHolder*>(object));
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ValueArrayText, WritesTheItemCountOnlyForMoreThanOneElement) {
    CArrayTestHolder holder;
    holder.SetDefaults();
    // With one element, the array is expected to be written as a single "Powerup=" line, with no
    // count line.
    SetPowerups(holder, {"Fire Ball"});
    std::vector<std::string> lines = SavedLines(holder);
    EXPECT_FALSE(Contains(lines, "Item Count=1"));
    EXPECT_TRUE(Contains(lines, "Powerup=Fire Ball"));

    // With three elements, the block and its count line appear; the seven expected lines must
    // follow each other in this order.
    SetPowerups(holder, {"Fire Ball", "Slow", "Laser"});
    lines = SavedLines(holder);
    const std::vector<std::string> expected = {
        "Powerups=Array", "{", "Item Count=3", "Powerup=Fire Ball", "Powerup=Slow", "Powerup=Laser", "}"};
    auto first = std::find(lines.begin(), lines.end(), "Powerups=Array");
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(std::vector<std::string>(first, first + expected.size()), expected);

    // Reading the same block back gives the three texts in file order.
    std::unique_ptr<CArrayTestHolder> copy = Parse("Powerups=Array\r\n{\r\nItem Count=3\r\nPowerup=Fire Ball\r\n"
                                                   "Powerup=Slow\r\nPowerup=Laser\r\n}\r\n");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PowerupTexts(*copy), (std::vector<std::string>{"Fire Ball", "Slow", "Laser"}));
}

TEST(ValueArrayText, FlatFormLinesAppendElementsAndAreWrittenWithoutABlock) {
    // Each bare "Level=" line appends one element, so two lines give count 2 in file order.
    std::unique_ptr<CArrayTestHolder> holder = Parse("Level=4\r\nLevel=9\r\n");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->m_Levels.GetCount(), 2);
    EXPECT_EQ(holder->m_Levels[0], 4);
    EXPECT_EQ(holder->m_Levels[1], 9);

    const std::vector<std::string> lines = SavedLines(*holder);
    // The flat form still writes a count line, but with no block around it.
    EXPECT_TRUE(Contains(lines, "Item Count=2"));
    EXPECT_TRUE(Contains(lines, "Level=4"));
    EXPECT_TRUE(Contains(lines, "Level=9"));
    EXPECT_FALSE(Contains(lines, "Levels=Array"));

    // The count line of the flat form is no property of the class: reading skips it.
    size_t size = 0;
    uint8_t* block = holder->SaveToMemory(size);
    std::unique_ptr<CObject> copy(CreateObjectFromMemory(block, size));
    FreeMemoryBlock(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(*holder));
}

TEST(ValueArrayText, BlockCountsAndUnknownKeys) {
    struct Case {
        const char* body;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A declared count above the elements listed leaves only the elements read.
        {"Powerups=Array\r\n{\r\nItem Count=5\r\nPowerup=A\r\nPowerup=B\r\nPowerup=C\r\n}\r\n", {"A", "B", "C"}},
        // Without a count every element grows the array; other keys and nested blocks are ignored.
        {"Powerups=Array\r\n{\r\nPowerup=A\r\nOther=1\r\n{\r\n}\r\nPowerup=B\r\n}\r\n", {"A", "B"}},
        // A count declared after some elements cannot leave the next element outside the array.
        {"Powerups=Array\r\n{\r\nPowerup=A\r\nPowerup=B\r\nArray Count=1\r\nPowerup=C\r\n}\r\n", {"A", "None", "C"}},
        {"Powerups=Array\r\n{\r\n}\r\n", {}},
    };
    // Each case is parsed into a fresh object; the body is streamed with any failure so the
    // failing case can be seen.
    for (const Case& c : cases) {
        std::unique_ptr<CArrayTestHolder> holder = Parse(c.body);
        ASSERT_NE(holder, nullptr) << c.body;
        EXPECT_EQ(PowerupTexts(*holder), c.expected) << c.body;
    }
}

TEST(ValueArrayText, ImpossibleCountsAreReportedNamingTheFile) {
    // The text goes to a real file because the error message is expected to contain the file's
    // path.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ArrayCountTest.txt";
    // A count far larger than the file and a negative count must both fail the whole read.
    for (const char* count : {"2000000000", "-3"}) {
        {
            std::ofstream file(path, std::ios::binary);
            file << "CArrayTestHolder\r\n{\r\nPowerups=Array\r\n{\r\nItem Count=" << count
                 << "\r\nPowerup=A\r\n}\r\n}\r\n";
        }
        CJString error;
        // The error must name both the file and the array property "Powerups".
        CObject* object = CreateObjectFromFile(path.c_str(), FILE_ABSOLUTE, false, nullptr, false, false, &error);
        EXPECT_EQ(object, nullptr) << count;
        EXPECT_GE(error.Find(path.c_str()), 0) << error.GetText();
        EXPECT_GE(error.Find("Powerups"), 0) << error.GetText();
        // Deleting nullptr does nothing; this only frees an object if one was created despite the
        // failed expectation.
        delete object;
    }
    // The temporary file is removed once, after both counts were tried.
    std::filesystem::remove(path);
}

TEST(NamedValueArray, HasOneElementPerNameAndWritesThemByName) {
    CArrayTestHolder holder;
    // SetDefaults gives one element per name, each at the element default 50.
    holder.SetDefaults();
    ASSERT_EQ(holder.m_Volumes.GetCount(), 4);
    EXPECT_EQ(holder.m_Volumes[3], 50);
    holder.m_Volumes[1] = 80;

    const std::vector<std::string> lines = SavedLines(holder);
    EXPECT_TRUE(Contains(lines, "Volumes=Array"));
    // Named elements are written under their own names ("Effects" is index 1), so no count line is
    // needed.
    EXPECT_TRUE(Contains(lines, "Effects=80"));
    EXPECT_TRUE(Contains(lines, "Music=50"));
    EXPECT_FALSE(Contains(lines, "Item Count=4"));
    // Setting seven elements and then restoring the default brings the array back to one element
    // per name.
    ValueArray("Volumes")->SetCount(&holder, 7);
    ValueArray("Volumes")->SetDefault(&holder);
    EXPECT_EQ(holder.m_Volumes.GetCount(), 4);

    // "Voice" inside the block sets index 2 and "NoSuchName" is ignored; the flat "Ambient=20"
    // line after the block also reaches index 3 by name; "Music" keeps its default.
    std::unique_ptr<CArrayTestHolder> copy =
        Parse("Volumes=Array\r\n{\r\nVoice=10\r\nNoSuchName=3\r\n}\r\nAmbient=20\r\n");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_Volumes.GetCount(), 4);
    EXPECT_EQ(copy->m_Volumes[0], 50);
    EXPECT_EQ(copy->m_Volumes[2], 10);
    EXPECT_EQ(copy->m_Volumes[3], 20);
}

// Damaged files: a count line inside the block (even a nested one) and a flat line under the array's own name
// must not give the array more or fewer elements than it has names.
TEST(NamedValueArray, KeepsOneElementPerNameWhateverTheFileDeclares) {
    const char* const bodies[] = {
        "Volumes=Array\r\n\t{\r\n\t\tMusic=50\r\n\t\tEffes=Array\r\n\t{\r\n\t\tArray Count=23.5\r\n\t}\r\n\t}\r\n",
        "Volumes=Array\r\n{\r\nItem Count=2\r\nVoice=10\r\n}\r\n",
        "Volumes=5\r\nVolumes=6\r\n",
    };
    // Whatever each body declares, the array must end with four elements, and the untouched last
    // one must still be written as "Ambient=50".
    for (const char* body : bodies) {
        std::unique_ptr<CArrayTestHolder> holder = Parse(body);
        ASSERT_NE(holder, nullptr) << body;
        EXPECT_EQ(holder->m_Volumes.GetCount(), 4) << body;
        EXPECT_TRUE(Contains(SavedLines(*holder), "Ambient=50")) << body;
    }
}

TEST(NamedValueArray, OmittingDefaultsSkipsDefaultElements) {
    CArrayTestHolder holder;
    holder.SetDefaults();
    // Only Voice (index 2) moves off its default of 50.
    holder.m_Volumes[2] = 7;
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    // With defaults omitted, WriteValue writes only elements that differ from the default:
    // "Voice=7" appears and "Music=" does not.
    stream.SetOmitDefaults(true);
    ValueArray("Volumes")->WriteValue(&holder, stream);
    auto* buffer = static_cast<CMemFileBuf*>(stream.GetBuf());
    const std::string text(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    EXPECT_NE(text.find("Voice=7"), std::string::npos);
    EXPECT_EQ(text.find("Music="), std::string::npos);
}

TEST(ValueArraySetCount, FollowsTheCapacityRules) {
    // The holder skips SetDefaults, so the Volumes array starts with count and capacity 0.
    CArrayTestHolder holder;
    CPropertyArrayProperty* property = ValueArray("Volumes");
    // One SetCount call and the count and capacity it must leave; the steps run in order, each
    // starting from the previous capacity.
    struct Step {
        int32_t count;
        bool exact;
        int32_t capacity;
    };
    const Step steps[] = {
        {3, false, 6},                   // too small: twice the count
        {5, false, 6},                   // fits: unchanged
        {40, false, 80}, {6, false, 80}, // not below a sixteenth
        {4, false, 4},                   // below a sixteenth of a capacity above 20: count + count / 16
        {2, false, 4},                   // capacity 4 is not above 20
        {3, true, 3},                    // exact
        {0, false, 3},
    };
    for (const Step& step : steps) {
        // Passes -1 as the position argument; the other calls in this file that pass a position
        // use it as the place where elements are inserted or removed.
        property->SetCount(&holder, step.count, -1, step.exact);
        EXPECT_EQ(holder.m_Volumes.m_Count, step.count);
        EXPECT_EQ(holder.m_Volumes.m_Capacity, step.capacity) << step.count;
    }
    // Count 40 exceeds capacity 3, so the capacity grows to 80.
    property->SetCount(&holder, 40);
    // Count 1 is below a sixteenth of 80 (which is 5), so the capacity becomes 1 + 1 / 16 = 1.
    property->SetCount(&holder, 1);
    EXPECT_EQ(holder.m_Volumes.m_Capacity, 1);

    // Arrays without a capacity member always hold exactly their count.
    ValueArray("Levels")->SetCount(&holder, 5);
    EXPECT_EQ(holder.m_Levels.m_Capacity, 0);
    EXPECT_EQ(holder.m_Levels.m_Count, 5);
    EXPECT_EQ(holder.m_Levels[4], 1);
}

TEST(ValueArraySetCount, InsertsAndRemovesInPlace) {
    CArrayTestHolder holder;
    SetPowerups(holder, {"A", "B", "C", "D"});
    CPropertyArrayProperty* property = ValueArray("Powerups");
    // Position 1 inserts two default elements before "B": A, None, None, B, C, D.
    property->SetCount(&holder, 6, 1);
    EXPECT_EQ(PowerupTexts(holder), (std::vector<std::string>{"A", "None", "None", "B", "C", "D"}));
    // Shrinking from 6 to 3 at position 2 removes the three elements from index 2 on (None, B, C),
    // leaving A, None, D.
    property->SetCount(&holder, 3, 2);
    EXPECT_EQ(PowerupTexts(holder), (std::vector<std::string>{"A", "None", "D"}));
    // Shrinking to 2 at position 0 removes "A" from the front.
    property->SetCount(&holder, 2, 0);
    EXPECT_EQ(PowerupTexts(holder), (std::vector<std::string>{"None", "D"}));
    // After DestroyMember the data pointer and count are zero, so the member holds no storage.
    property->DestroyMember(&holder);
    EXPECT_EQ(holder.m_Powerups.m_Data, nullptr);
    EXPECT_EQ(holder.m_Powerups.m_Count, 0);
}

TEST(ValueArrayCopy, CopiesAndComparesElementByElement) {
    CArrayTestHolder a;
    a.SetDefaults();
    SetPowerups(a, {"X", "Y"});
    a.m_Volumes[0] = 1;
    // Duplicate copies every array, so the duplicate compares equal element by element.
    std::unique_ptr<CObject> b(a.Duplicate());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsEqual(a));
    // Changing only the second text is enough for IsEqual to report a difference.
    SetPowerups(a, {"X", "Z"});
    EXPECT_FALSE(b->IsEqual(a));
    // Levels gets no elements after SetDefaults, so it still counts as default.
    EXPECT_TRUE(ValueArray("Levels")->IsDefault(&a));
}

// Writes the holder's binary form and reads it into a fresh holder.
// The bytes that `write` puts into a memory stream.
std::string WrittenBytes(const std::function<void(CObjectStream&)>& write) {
    // The buffer's bytes are copied into the returned string before `out` goes out of scope.
    CObjectStream out;
    out.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    write(out);
    auto* buffer = static_cast<CMemFileBuf*>(out.GetBuf());
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

// Opens a stream reading the bytes, which must outlive it.
void OpenBytes(CObjectStream& in, const std::string& data) {
    in.OpenMemory(new CMemFileBuf(const_cast<char*>(data.data()), data.size(), false), FILE_READ, true);
}

// Writes the holder's binary form and reads it into a fresh holder.
bool BinaryRoundTrip(CArrayTestHolder& from, CArrayTestHolder& to, std::string* bytes = nullptr) {
    const std::string data = WrittenBytes([&from](CObjectStream& out) { from.WriteBinary(out); });
    if (bytes != nullptr)
        *bytes = data;
    CObjectStream in;
    OpenBytes(in, data);
    return to.ReadBinary(in);
}

TEST(ArrayBinary, RoundTripsValuesNamesAndObjects) {
    CArrayTestHolder holder;
    holder.SetDefaults();
    SetPowerups(holder, {"Fire Ball", "Slow"});
    // Levels has no capacity member, so this gives exactly three elements, each starting at 1.
    ValueArray("Levels")->SetCount(&holder, 3);
    holder.m_Levels[2] = 12;
    holder.m_Volumes[3] = 99;
    // Shapes starts empty and needs SetCount, while Corners already has its two named elements
    // from SetDefaults.
    ObjectArray("Shapes")->SetCount(&holder, 2);
    holder.m_Shapes[1].m_Count = 42;
    holder.m_Corners[1].m_Speed = 9.5f;

    CArrayTestHolder copy;
    // The target gets defaults first, so the check shows that the stored data, not the defaults,
    // sets every array.
    copy.SetDefaults();
    ASSERT_TRUE(BinaryRoundTrip(holder, copy));
    EXPECT_TRUE(copy.IsEqual(holder));
    EXPECT_EQ(copy.m_Shapes[1].m_Count, 42);
    EXPECT_EQ(copy.m_Corners[1].m_Speed, 9.5f);
}

TEST(ArrayBinary, RefusesCountsTheDataCannotHold) {
    CArrayTestHolder holder;
    holder.SetDefaults();
    SetPowerups(holder, {"A"});
    std::string bytes;
    CArrayTestHolder copy;
    ASSERT_TRUE(BinaryRoundTrip(holder, copy, &bytes));
    // The powerup count stands before the counted string of its one element.
    const size_t at = bytes.find(std::string("\x01\0\0\0\x01\0\0\0A", 9));
    ASSERT_NE(at, std::string::npos);
    // Both the largest int32 and -1 are written over the count; the read must fail and name the
    // array in the stream's error.
    for (int32_t bad : {0x7FFFFFFF, -1}) {
        // Each pass damages a fresh copy of the good bytes, so the second count is tested alone.
        std::string broken = bytes;
        std::memcpy(broken.data() + at, &bad, sizeof bad);
        CObjectStream in;
        in.OpenMemory(new CMemFileBuf(broken.data(), broken.size(), false), FILE_READ, true);
        CArrayTestHolder target;
        EXPECT_FALSE(target.ReadBinary(in)) << bad;
        EXPECT_TRUE(in.HasError());
        EXPECT_GE(in.GetErrorMessage().Find("Powerups"), 0);
    }
}

TEST(ArrayBinary, ObjectElementCountsAreCheckedAgainstTheSmallestObjectRecord) {
    // Four objects need at least 32 bytes: 16 bytes after the count can not hold them.
    const std::string data = WrittenBytes([](CObjectStream& out) {
        // A count of 4 followed by four zero int32 values is 16 bytes in total.
        for (int32_t value : {4, 0, 0, 0, 0})
            out.WriteInt32(value);
    });
    CObjectStream in;
    OpenBytes(in, data);
    CArrayTestHolder holder;
    // Reads the property on its own, not through the holder, so the refusal must come from the
    // count check; the array stays empty.
    EXPECT_FALSE(ObjectArray("Shapes")->ReadBinary(&holder, in));
    EXPECT_TRUE(in.HasError());
    EXPECT_GE(in.GetErrorMessage().Find("\"Shapes\""), 0) << in.GetErrorMessage().GetText();
    EXPECT_EQ(holder.m_Shapes.GetCount(), 0);
}

TEST(ArrayBinary, NamedElementsAreFoundByNameAndUnknownNamesFailTheRead) {
    struct Case {
        std::string name;
        bool read;
    };
    // Each case stores one entry under the given name with value 7; "voice" succeeding shows the
    // name match ignores case, while an unknown name or a 300-character name fails.
    const Case cases[] = {{"Voice", true}, {"voice", true}, {"Nowhere", false}, {std::string(300, 'x'), false}};
    for (const Case& c : cases) {
        const std::string data = WrittenBytes([&c](CObjectStream& out) {
            out.WriteInt32(1);
            out.WriteCountedString(c.name.c_str());
            out.WriteInt32(7);
        });
        CObjectStream in;
        OpenBytes(in, data);
        CArrayTestHolder holder;
        EXPECT_EQ(ValueArray("Volumes")->ReadBinary(&holder, in), c.read) << c.name.size();
        // Whatever the stored entries, the array keeps one element per name; the unlisted ones keep defaults.
        ASSERT_EQ(holder.m_Volumes.GetCount(), 4);
        // Element 0 is not in the stored data and reads 50, although this holder skipped
        // SetDefaults.
        EXPECT_EQ(holder.m_Volumes[0], 50);
        if (c.read) {
            // "Voice" is the third name, so its value lands at index 2.
            EXPECT_EQ(holder.m_Volumes[2], 7);
        }
    }

    // An object array's element name that the table lacks fails the read as well.
    CArrayTestHolder holder;
    holder.SetDefaults();
    std::string bytes;
    CArrayTestHolder copy;
    // The default holder's two corners are written under their names, so "Right" appears in the
    // bytes.
    ASSERT_TRUE(BinaryRoundTrip(holder, copy, &bytes));
    const size_t at = bytes.find("Right");
    ASSERT_NE(at, std::string::npos);
    // Replacing the first letter makes the name "Night", which the corner table lacks.
    bytes[at] = 'N';
    CObjectStream in;
    in.OpenMemory(new CMemFileBuf(bytes.data(), bytes.size(), false), FILE_READ, true);
    CArrayTestHolder target;
    EXPECT_FALSE(target.ReadBinary(in));
}

TEST(ArrayBlockStream, WritesDifferencesAgainstAReferenceAndAgainstNone) {
    CArrayTestHolder reference;
    reference.SetDefaults();
    // The reference has three powerups, and the changed object alters the middle one and adds a
    // fourth.
    SetPowerups(reference, {"A", "B", "C"});
    CArrayTestHolder changed;
    changed.SetDefaults();
    SetPowerups(changed, {"A", "X", "C", "D"});
    changed.m_Volumes[2] = 5;

    // The first pass writes differences against `reference`; the second writes against no
    // reference.
    for (const CArrayTestHolder* against : {&reference, static_cast<CArrayTestHolder*>(nullptr)}) {
        CBlockStream stream;
        changed.WriteDelta(stream, against);
        CArrayTestHolder copy;
        copy.SetDefaults();
        // The reading side stands for the writer's reference: against none its arrays start empty.
        if (against != nullptr)
            copy.CopyFrom(reference);
        else
            ValueArray("Volumes")->SetCount(&copy, 0);
        // After either pass, the copy must match the changed powerups and Voice.
        copy.ReadDelta(stream);
        EXPECT_EQ(PowerupTexts(copy), PowerupTexts(changed));
        EXPECT_EQ(copy.m_Volumes[2], 5);
    }

    // Equal elements cost one bit each: an unchanged count, then 1, 0 + element, 1 for the changed middle.
    CPropertyArrayProperty* property = ValueArray("Volumes");
    CArrayTestHolder base;
    base.SetDefaults();
    CBlockStream stream;
    // Writes only the Volumes property against a default base; only index 2 differs there.
    property->WriteToBlockStream(&changed, stream, &base);
    CArrayTestHolder copy;
    copy.SetDefaults();
    // The reading side starts from defaults, the same state as the writer's base, so applying the
    // record reproduces `changed`.
    property->ReadFromBlockStream(&copy, stream);
    EXPECT_TRUE(property->IsEqual(&copy, &changed, property));
}

// A difference record of the powerup array that replaces the count; without a count it ends where one belongs.
void WriteCountRecord(CBlockStream& stream, bool withCount, int32_t count) {
    stream.WriteBool(false);
    if (withCount)
        stream.WriteInt(count);
}

TEST(ArrayBlockStream, RecordsCountsTheDataCannotHoldInASilentStream) {
    struct Case {
        bool withCount;
        int32_t count;
        const char* report;
    };
    // Each case names the text its error message must contain: the two impossible counts are
    // reported, as is a record that stops before the count.
    const Case cases[] = {
        {true, 0x7FFFFFFF, "declares 2147483647 elements"},
        {true, -5, "declares -5 elements"},
        {false, 0, "ends where the element count"},
        // Texts take a byte each: a few bytes cannot hold tens of thousands of them.
        {true, 40000, "declares 40000 elements"},
    };
    for (const Case& c : cases) {
        CArrayTestHolder holder;
        SetPowerups(holder, {"A"});
        CBlockStream stream;
        // A silent stream records the error and returns rather than ending the process; the death
        // test below shows the non-silent case.
        stream.SetSilent(true);
        WriteCountRecord(stream, c.withCount, c.count);
        ValueArray("Powerups")->ReadFromBlockStream(&holder, stream);
        // A refused record leaves the array exactly as it was before the read.
        EXPECT_EQ(PowerupTexts(holder), std::vector<std::string>{"A"}) << c.report;
        ASSERT_TRUE(stream.HasError()) << c.report;
        EXPECT_STREQ(stream.GetErrorCaption().GetText(), "Improperly formatted network message");
        EXPECT_GE(stream.GetErrorMessage().Find(c.report), 0) << stream.GetErrorMessage().GetText();
        EXPECT_GE(stream.GetErrorMessage().Find("\"Powerups\""), 0) << stream.GetErrorMessage().GetText();
    }

    // Every text takes at least its terminating byte: as many texts as bytes are left is data, not damage.
    CBlockStream stream;
    stream.SetSilent(true);
    // A count of 8 followed by 64 zero bits gives 8 bytes, which is exactly one terminating byte
    // per text, so eight empty texts are read without error.
    WriteCountRecord(stream, true, 8);
    stream.WriteBits(0, 64);
    CArrayTestHolder target;
    CPropertyArrayProperty* property = ValueArray("Powerups");
    property->ReadFromBlockStream(&target, stream);
    EXPECT_FALSE(stream.HasError()) << stream.GetErrorMessage().GetText();
    EXPECT_EQ(target.m_Powerups.GetCount(), 8);
}

TEST(ArrayBlockStream, NamedArraysRefuseACountOtherThanTheirNameCount) {
    // The counts 6, 2 and 0 all differ from the four volume names, and each must be refused.
    for (int32_t count : {6, 2, 0}) {
        CArrayTestHolder holder;
        holder.SetDefaults();
        CBlockStream stream;
        stream.SetSilent(true);
        WriteCountRecord(stream, true, count);
        stream.WriteBits(0, 8);
        ValueArray("Volumes")->ReadFromBlockStream(&holder, stream);
        ASSERT_TRUE(stream.HasError()) << count;
        EXPECT_GE(stream.GetErrorMessage().Find("has 4 named elements"), 0) << stream.GetErrorMessage().GetText();
        // After the refusal, the four named elements and their defaults remain as before.
        EXPECT_EQ(holder.m_Volumes.GetCount(), 4);
        EXPECT_TRUE(Contains(SavedLines(holder), "Ambient=50"));
    }
}

TEST(ArrayBlockStreamDeathTest, AMalformedCountInTheProgramsOwnDataIsFatal) {
    CArrayTestHolder holder;
    CBlockStream stream;
    // The stream is not silent here, so the same damaged count must end the process with code 255
    // and print the error caption.
    WriteCountRecord(stream, true, 0x7FFFFFFF);
    EXPECT_EXIT(ValueArray("Powerups")->ReadFromBlockStream(&holder, stream), testing::ExitedWithCode(255),
                "Improperly formatted network message");
}

TEST(ObjectArrayText, WritesCountAndItemsAndReadsThemBack) {
    CArrayTestHolder holder;
    holder.SetDefaults();
    CObjectArrayProperty* shapes = ObjectArray("Shapes");
    shapes->SetCount(&holder, 2);
    holder.m_Shapes[0].m_Count = 11;
    holder.m_Shapes[1].m_Count = 22;
    // Corners already has element 0 from SetDefaults, so no SetCount is needed before writing to
    // it.
    holder.m_Corners[0].m_Visible = 0;

    const std::vector<std::string> lines = SavedLines(holder);
    EXPECT_TRUE(Contains(lines, "Shapes=Array"));
    // The unnamed object array writes a count line and one "Array Item=" entry per element; the
    // named Corners array writes each element under its name instead ("Left=CTestShape").
    EXPECT_TRUE(Contains(lines, "Array Count=2"));
    EXPECT_TRUE(Contains(lines, "Array Item=CTestShape"));
    EXPECT_TRUE(Contains(lines, "Left=CTestShape"));
    EXPECT_TRUE(Contains(lines, "Count=22"));

    size_t size = 0;
    uint8_t* block = holder.SaveToMemory(size);
    std::unique_ptr<CObject> copy(CreateObjectFromMemory(block, size));
    FreeMemoryBlock(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(holder));
}

TEST(ObjectArrayText, SkipsElementsWithoutAPlace) {
    const char* item = "CTestShape\r\n{\r\nCount=5\r\n}\r\n";
    std::string body = "Shapes=Array\r\n{\r\nArray Count=1\r\nArray Item=";
    body += item;
    body += "Array Item=";
    body += item;
    // Shapes declares one element but lists two items, so the second has no place; Corners lists
    // "Middle", which is not one of its names, and "Right", which is.
    body += "}\r\nCorners=Array\r\n{\r\nMiddle=";
    body += item;
    body += "Right=";
    body += item;
    body += "}\r\n";
    std::unique_ptr<CArrayTestHolder> holder = Parse(body);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->m_Shapes.GetCount(), 1);
    EXPECT_EQ(holder->m_Shapes[0].m_Count, 5);
    ASSERT_EQ(holder->m_Corners.GetCount(), 2);
    // Corner 0 is not read and keeps CTestShape's default Count of 3; "Right" fills index 1 with
    // Count 5.
    EXPECT_EQ(holder->m_Corners[0].m_Count, 3);
    EXPECT_EQ(holder->m_Corners[1].m_Count, 5);

    // Without a count each item appends one element.
    std::unique_ptr<CArrayTestHolder> grown =
        Parse(std::string("Shapes=Array\r\n{\r\nArray Item=") + item + "Array Item=" + item + "}\r\n");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->m_Shapes.GetCount(), 2);
}

TEST(ObjectArraySetCount, KeepsElementsAcrossGrowthAndRemoval) {
    CArrayTestHolder holder;
    CObjectArrayProperty* shapes = ObjectArray("Shapes");
    // Growing from empty to 3 doubles the count, giving capacity 6.
    shapes->SetCount(&holder, 3);
    EXPECT_EQ(holder.m_Shapes.m_Capacity, 6);
    for (int32_t i = 0; i < 3; ++i)
        holder.m_Shapes[i].m_Count = 10 + i;
    // Inserting one element at position 1 fits within capacity 6; the new element has the default
    // Count 3, and the old elements 1 and 2 move to indexes 2 and 3.
    shapes->SetCount(&holder, 4, 1);
    EXPECT_EQ(holder.m_Shapes.m_Capacity, 6);
    EXPECT_EQ(holder.m_Shapes[0].m_Count, 10);
    EXPECT_EQ(holder.m_Shapes[1].m_Count, 3);
    EXPECT_EQ(holder.m_Shapes[2].m_Count, 11);
    // Count 10 exceeds capacity 6, so the capacity becomes twice the count, 20; the six new
    // elements at the end have default values.
    shapes->SetCount(&holder, 10);
    EXPECT_EQ(holder.m_Shapes.m_Capacity, 20);
    EXPECT_EQ(holder.m_Shapes[3].m_Count, 12);
    // Shrinking to 1 at position 0 removes indexes 0 to 8, so the survivor is the last default
    // element (Count 3); the capacity stays 20.
    shapes->SetCount(&holder, 1, 0);
    EXPECT_EQ(holder.m_Shapes.m_Capacity, 20);
    EXPECT_EQ(holder.m_Shapes[0].m_Count, 3);
    // SetDefault releases the storage of this unnamed array.
    shapes->SetDefault(&holder);
    EXPECT_EQ(holder.m_Shapes.m_Data, nullptr);
}

TEST(ObjectArrayCopy, CopiesElementsAndSurvivesCopyingOntoItself) {
    CArrayTestHolder holder;
    CObjectArrayProperty* shapes = ObjectArray("Shapes");
    shapes->SetCount(&holder, 2);
    holder.m_Shapes[1].m_Count = 7;
    // Copying the array onto itself must leave both elements and their values unchanged.
    shapes->CopyValue(&holder, &holder, shapes);
    ASSERT_EQ(holder.m_Shapes.GetCount(), 2);
    EXPECT_EQ(holder.m_Shapes[1].m_Count, 7);

    CArrayTestHolder copy;
    shapes->SetCount(&copy, 5);
    // Copying onto a longer array shrinks it to the source's two elements.
    shapes->CopyValue(&copy, &holder, shapes);
    ASSERT_EQ(copy.m_Shapes.GetCount(), 2);
    EXPECT_EQ(copy.m_Shapes[1].m_Count, 7);
    EXPECT_TRUE(shapes->IsEqual(&copy, &holder, shapes));
    copy.m_Shapes[0].m_Count = 1;
    EXPECT_FALSE(shapes->IsEqual(&copy, &holder, shapes));
}

TEST(ArrayEditorTexts, LabelsAndButtonTitles) {
    CPropertyArrayProperty* powerups = ValueArray("Powerups");
    // Element labels count from one, so index 1 gives "Powerups 2"; the add-new title uses the
    // element name in lower case.
    EXPECT_STREQ(powerups->MakeElementLabel(1).GetText(), "Powerups 2");
    EXPECT_STREQ(powerups->MakeAddNewTitle().GetText(), "<new powerup slot>");
    EXPECT_TRUE(powerups->HasEditorControls());
    CPropertyArrayProperty* volumes = ValueArray("Volumes");
    // A named element is labelled by the element property name plus its table name; named arrays
    // report no editor controls.
    EXPECT_STREQ(volumes->MakeElementLabel(1).GetText(), "Volume Effects");
    EXPECT_FALSE(volumes->HasEditorControls());
    CObjectArrayProperty* corners = ObjectArray("Corners");
    const CProperty* count = CTestShape::SGetClassInfo()->FindProperty("Count");
    // Object element labels add the field's name: the element's table name comes before it ("Left
    // Count"), and an unnamed element's one-based number comes after it ("Count 3").
    EXPECT_STREQ(corners->MakeElementLabel(0, count).GetText(), "Left Count");
    EXPECT_STREQ(ObjectArray("Shapes")->MakeElementLabel(2, count).GetText(), "Count 3");
    EXPECT_STREQ(corners->MakeAddNewTitle().GetText(), "<new ctestshape slot>");
    EXPECT_STREQ(CArrayPropertyBase::MakeCountLabel(CJString("Shapes")).GetText(), "Shapes Count");
}

TEST(ArrayProperty, ClaimsItsElementNames) {
    // Name matching ignores case: "powerup" matches the element name "Powerup".
    EXPECT_TRUE(ValueArray("Powerups")->ClaimsName(CJString("powerup")));
    EXPECT_FALSE(ValueArray("Powerups")->ClaimsName(CJString("Other")));
    EXPECT_TRUE(ValueArray("Volumes")->ClaimsName(CJString("Voice")));
    // A named array claims its table names but not its element property's own name "Volume".
    EXPECT_FALSE(ValueArray("Volumes")->ClaimsName(CJString("Volume")));
    EXPECT_TRUE(ValueArray("Powerups")->PrepareElementProperty(CArrayTestHolder::SGetClassInfo()));
}

TEST(ArrayProperty, ClonesOwnTheirElementProperty) {
    std::unique_ptr<CProperty> clone(ValueArray("Powerups")->Clone());
    auto* copy = dynamic_cast<CPropertyArrayProperty*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone gets its own element property object, not a pointer shared with the original.
    EXPECT_NE(copy->GetElementProperty(), ValueArray("Powerups")->GetElementProperty());
    EXPECT_FALSE(copy->GetElementProperty()->GetElementFlag());
    EXPECT_STREQ(copy->GetMemberName().GetText(), "m_Powerups");
}

TEST(ArrayPropertyDeathTest, ArraysOfArraysAreAProgrammingError) {
    // An array property cannot be the element of another array, so AllocateValueArray ends the
    // process with code 255.
    EXPECT_EXIT(ValueArray("Powerups")->AllocateValueArray(2), testing::ExitedWithCode(255), "Programming BUG");
}

} // namespace

// A value array whose element is an embedded object: the elements are real objects of the element class.
class CEmbeddedArrayHolder : public CObject {
public:
    CEmbeddedArrayHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CEmbeddedArrayHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // A value array whose element property is a CObjectProperty of CTestBox, so each element is
    // constructed as a CTestBox with its defaults.
    CPropertyArray<CTestBox> m_Boxes;
};

namespace {
void RegisterEmbeddedArrayHolder() {
    CEmbeddedArrayHolder::SGetClassInfo()->AddProperty(new CPropertyArrayProperty(
        "Boxes", PROPERTY_ARRAY_MEMBER(CEmbeddedArrayHolder, m_Boxes), false,
        new CObjectProperty("Box", 0, sizeof(CTestBox), 0, CTestBox::SGetClassInfo()), kPropertyNormal, nullptr));
}
} // namespace

IMPLEMENT_CLASS_INFO(CEmbeddedArrayHolder, nullptr, 1.0f, false, RegisterEmbeddedArrayHolder);

namespace {

TEST(EmbeddedObjectValueArray, ElementsAreRealObjectsThroughResizeCopyAndFiles) {
    auto* property =
        dynamic_cast<CPropertyArrayProperty*>(CEmbeddedArrayHolder::SGetClassInfo()->FindProperty("Boxes"));
    ASSERT_NE(nullptr, property);
    CEmbeddedArrayHolder holder;
    holder.SetDefaults();
    for (int32_t i = 0; i < 5; ++i) {
        // AppendElement returns a constructed CTestBox with its class info and default width 10;
        // the widths then become 100 to 104.
        auto* box = static_cast<CTestBox*>(property->AppendElement(&holder));
        ASSERT_EQ(CTestBox::SGetClassInfo(), box->GetClassInfo()); // a constructed object, with its class
        EXPECT_EQ(10, box->m_Width);                               // and its defaults
        box->m_Width = 100 + i;
    }
    property->SetCount(&holder, 3, 1); // removes elements 1 and 2 by destroying them
    ASSERT_EQ(3, property->GetCount(&holder));
    // After the removal, the widths left are 100, 103 and 104.
    EXPECT_EQ(100, static_cast<CTestBox*>(property->GetElement(&holder, 0))->m_Width);
    EXPECT_EQ(103, static_cast<CTestBox*>(property->GetElement(&holder, 1))->m_Width);

    size_t size = 0;
    uint8_t* block = holder.SaveToMemory(size);
    std::string text(reinterpret_cast<char*>(block), size);
    FreeMemoryBlock(block);
    // Text written by SaveToMemory is read back through a buffer over the string, and the result
    // must equal the original.
    CMemFileBuf memory(text.data(), text.size(), false);
    std::unique_ptr<CObject> read(CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr));
    ASSERT_NE(nullptr, read) << text;
    EXPECT_TRUE(read->IsEqual(holder)) << text;

    CEmbeddedArrayHolder copy;
    copy.CopyFrom(holder);
    EXPECT_TRUE(copy.IsEqual(holder));
    // SetDefaults empties this unnamed array, destroying its three boxes.
    copy.SetDefaults();
    EXPECT_EQ(0, property->GetCount(&copy));
}

} // namespace
