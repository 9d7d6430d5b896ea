// Integer and float point properties: text scans and forms, binary form, defaults, equality and setters.
#include "engine/object/PointProperty.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A test object whose property members are built and torn down through its class info. The class
// info is registered at the end of the file with RegisterPointThing.
class CPointThing : public CObject {
public:
    CPointThing() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CPointThing() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CIntPoint m_Cell;
    CFPoint m_Spot;
    CIntPoint m_Guarded;
    // Counts calls to SetGuarded, so tests can tell which operations go through the setter.
    static inline int s_SetterCalls = 0;
};

// Doubles both coordinates, so a value written by the setter can be told apart from one written
// straight into the member.
void SetGuarded(CObject* object, const CIntPoint* value) {
    ++CPointThing::s_SetterCalls;
    static_cast<CPointThing*>(object)->m_Guarded = CIntPoint{value->x * 2, value->y * 2};
}

// Cell's default is (3,-4) and Spot's default is (0.5,2.0). Guarded's default is passed by pointer
// to a local; the clone test still reads (7,8) after this function returns, so the property holds
// its own copy.
void RegisterPointThing() {
    CClassInfo* info = CPointThing::SGetClassInfo();
    info->AddProperty(
        new CPointProperty("Cell", PROPERTY_MEMBER(CPointThing, m_Cell), kPropertyNormal, 3, -4, nullptr));
    info->AddProperty(
        new CFPointProperty("Spot", PROPERTY_MEMBER(CPointThing, m_Spot), kPropertyNormal, 0.5f, 2.0f, nullptr));
    const CIntPoint guardedDefault{7, 8};
    info->AddProperty(new CPointProperty("Guarded", PROPERTY_MEMBER(CPointThing, m_Guarded), kPropertyNormal,
                                         &guardedDefault, &SetGuarded));
}

// Looks a property up by name and casts it to T without checking its type.
template <class T = CProperty> T* Find(const char* name) {
    return static_cast<T*>(CPointThing::SGetClassInfo()->FindProperty(CJString(name)));
}

std::string Format(CProperty* property, const CObject& object) {
    CJString text;
    property->FormatValue(&object, text);
    return text.GetText();
}

// Writes one property of the object into a fresh memory stream and returns the bytes written.
std::string BinaryOf(CProperty* property, const CObject& object) {
    CObjectStream writer;
    writer.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    property->WriteBinary(&object, writer);
    auto* memory = static_cast<CMemFileBuf*>(writer.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

void ReadBinaryInto(CProperty* property, CObject& object, std::string bytes) {
    CObjectStream reader;
    reader.OpenMemory(new CMemFileBuf(bytes.data(), bytes.size(), false), FILE_READ, true);
    EXPECT_TRUE(property->ReadBinary(&object, reader));
}

// Scan rules shown by the cases: a missing y becomes 0, and text that is not a number gives 0,0.
// Leading spaces are skipped, but a space before the comma ends the scan. Extra parts are ignored,
// a plus sign is accepted, and an overflowing x is clamped to INT32_MAX.
TEST(PointPropertyTest, IntegerTextScans) {
    struct Case {
        const char* text;
        int32_t x, y;
        const char* written;
    };
    const Case cases[] = {
        {"12,-7", 12, -7, "12,-7"}, {"5", 5, 0, "5,0"},
        {"abc", 0, 0, "0,0"},       {" 4, 9", 4, 9, "4,9"},
        {"4 ,9", 4, 0, "4,0"},      {"1,2,3", 1, 2, "1,2"},
        {"+3,x", 3, 0, "3,0"},      {"99999999999,1", INT32_MAX, 1, "2147483647,1"},
    };
    CPointThing thing;
    for (const Case& c : cases) {
        Find("Cell")->ParseValue(&thing, CJString(c.text), nullptr);
        EXPECT_EQ(thing.m_Cell.x, c.x) << c.text;
        EXPECT_EQ(thing.m_Cell.y, c.y) << c.text;
        EXPECT_EQ(Format(Find("Cell"), thing), c.written);
    }
}

TEST(PointPropertyTest, FloatTextForms) {
    CPointThing thing;
    thing.m_Spot = CFPoint(0.1f, 1.5f);
    // Floats are written with enough digits to show the float's own value, so 0.1f prints long
    // while 1.5 prints short.
    EXPECT_EQ(Format(Find("Spot"), thing), "0.10000000149,1.5");
    Find("Spot")->ParseValue(&thing, CJString("-2.25,1e2"), nullptr);
    EXPECT_EQ(thing.m_Spot.x, -2.25f);
    EXPECT_EQ(thing.m_Spot.y, 100.0f);
    // A single number sets x, and y falls back to 0.
    Find("Spot")->ParseValue(&thing, CJString("3"), nullptr);
    EXPECT_EQ(thing.m_Spot.x, 3.0f);
    EXPECT_EQ(thing.m_Spot.y, 0.0f);
}

TEST(PointPropertyTest, DefaultsEqualityAndSetters) {
    CPointThing thing;
    thing.SetDefaults();
    EXPECT_EQ(thing.m_Cell, (CIntPoint{3, -4}));
    EXPECT_EQ(thing.m_Guarded, (CIntPoint{7, 8}));
    EXPECT_TRUE(Find("Cell")->IsDefault(&thing));
    EXPECT_TRUE(Find("Spot")->IsDefault(&thing));
    thing.m_Spot.y = 2.5f;
    EXPECT_FALSE(Find("Spot")->IsDefault(&thing));

    CPointThing other;
    other.SetDefaults();
    // IsEqual compares only the one property, so the objects differ on Spot but match on Cell.
    EXPECT_FALSE(Find("Spot")->IsEqual(&thing, &other, Find("Spot")));
    EXPECT_TRUE(Find("Cell")->IsEqual(&thing, &other, Find("Cell")));

    // Text goes straight into the member; copies go through the setter.
    int calls = CPointThing::s_SetterCalls;
    // ParseValue stores (1,1) as written, while CopyValue goes through SetGuarded. That doubles
    // the value to (2,2) and adds exactly one setter call.
    Find("Guarded")->ParseValue(&thing, CJString("1,1"), nullptr);
    EXPECT_EQ(thing.m_Guarded, (CIntPoint{1, 1}));
    Find("Guarded")->CopyValue(&other, &thing, Find("Guarded"));
    EXPECT_EQ(other.m_Guarded, (CIntPoint{2, 2}));
    EXPECT_EQ(CPointThing::s_SetterCalls, calls + 1);

    // The clone keeps the default given at registration.
    auto* clone = static_cast<CPointProperty*>(Find("Guarded")->Clone());
    EXPECT_EQ(clone->GetDefault(), (CIntPoint{7, 8}));
    delete clone;
}

TEST(PointPropertyTest, BinaryForms) {
    CPointThing thing;
    thing.m_Cell = CIntPoint{-2, 0x01020304};
    thing.m_Spot = CFPoint(1.0f, -0.5f);
    // Each point takes eight bytes, x before y. The reads below confirm that these bytes restore
    // both members.
    EXPECT_EQ(BinaryOf(Find("Cell"), thing), std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01", 8));
    EXPECT_EQ(BinaryOf(Find("Spot"), thing), std::string("\x00\x00\x80\x3F\x00\x00\x00\xBF", 8));
    CPointThing copy;
    ReadBinaryInto(Find("Cell"), copy, BinaryOf(Find("Cell"), thing));
    ReadBinaryInto(Find("Spot"), copy, BinaryOf(Find("Spot"), thing));
    EXPECT_EQ(copy.m_Cell, thing.m_Cell);
    EXPECT_EQ(copy.m_Spot.y, -0.5f);
}

} // namespace

// Registers CPointThing's class info, with RegisterPointThing as the function that adds its three
// properties.
IMPLEMENT_CLASS_INFO(CPointThing, nullptr, 1.0f, false, RegisterPointThing);
