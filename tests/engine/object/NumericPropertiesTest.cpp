// Tests of the numeric and flag property types: text parsing and formatting per type, ranges and named values,
// the editor path, setters, defaults, copies and comparisons, and the text, binary, tagged and block forms.
#include "engine/object/NumericProperties.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One member of every numeric type, with and without ranges and named values.
class CNumericTestRecord : public CObject {
public:
    // Members are set up and torn down through the class's registered properties. Registered
    // defaults are applied only by a separate SetDefaults call, as NewRecord and the defaults test
    // do.
    CNumericTestRecord() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CNumericTestRecord() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Angle = 0;
    int32_t m_Offset = 0;
    int32_t m_Long = 0;
    uint32_t m_UnitsUint = 0;
    uint32_t m_PlainUint = 0;
    uint32_t m_Level = 0;
    float m_Limit = 0;
    float m_Delay = 0;
    int64_t m_Score = 0;
    int64_t m_Total = 0;
    // Stored as a byte, so it can hold values other than 0 and 1. A stored 2 formats as "2".
    uint8_t m_Enabled = 0;
    // Holds two bit properties, Glow at mask 4 and Fast at mask 1. The other bits belong to no
    // property.
    uint32_t m_Flags = 0;
};

// Bits of the same names as the record's, kept at other places of the word.
class CNumericTestFlags : public CObject {
public:
    CNumericTestFlags() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CNumericTestFlags() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Glow lives at mask 8 here, against mask 4 in the record, so copies and comparisons between
    // the classes must go by bit state.
    uint32_t m_Flags = 0;
};

// A member written only through a setter that doubles what it is given.
class CNumericTestSetter : public CObject {
public:
    CNumericTestSetter() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CNumericTestSetter() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Stores twice the value, so a parsed 30 leaves 60. Every call is counted in s_Calls.
    static void SetDoubled(CObject* object, int32_t value) {
        ++s_Calls;
        static_cast<CNumericTestSetter*>(object)->m_Value = value * 2;
    }
    // Inverts its input: true clears mask 2 and false sets it. Parsing "1" therefore leaves
    // m_Flags at 0.
    static void SetInverted(CObject* object, bool value) {
        ++s_Calls;
        uint32_t& flags = static_cast<CNumericTestSetter*>(object)->m_Flags;
        flags = value ? (flags & ~2u) : (flags | 2u);
    }

    // Shared by all instances. It is reset before counting, so the setter test sees only its own
    // calls.
    static inline int s_Calls = 0;
    int32_t m_Value = 0;
    uint32_t m_Flags = 0;
};

// Constructor arguments are name, member, flags, default, setter and then min and max. Floats and
// 64-bit integers also take a step. Equal min and max, as in Offset's 0 and 0, mean no range. Text
// output lists the properties in the order they are registered here.
void RegisterRecord() {
    CClassInfo* info = CNumericTestRecord::SGetClassInfo();
    info->AddProperty(
        new CIntProperty("Angle", PROPERTY_MEMBER(CNumericTestRecord, m_Angle), kPropertyNormal, 90, nullptr, 0, 360));
    info->AddProperty(
        new CIntProperty("Offset", PROPERTY_MEMBER(CNumericTestRecord, m_Offset), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CLongProperty("Long", PROPERTY_MEMBER(CNumericTestRecord, m_Long), kPropertyNormal, -3,
                                        nullptr, -100, 100));
    // "0 Based" is the units text. With no range, this form's maximum becomes 4294967294, one
    // below the top of the type. The clone test checks this through GetMax.
    info->AddProperty(new CUintProperty("Units Uint", "0 Based", PROPERTY_MEMBER(CNumericTestRecord, m_UnitsUint),
                                        kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CUintProperty("Plain Uint", PROPERTY_MEMBER(CNumericTestRecord, m_PlainUint), kPropertyNormal,
                                        7, nullptr, 0, 0));
    // The name "Never" sits at 4294967294, far outside 0..255. It is still parsed and formatted by
    // name.
    auto* level =
        new CUintProperty("Level", PROPERTY_MEMBER(CNumericTestRecord, m_Level), kPropertyNormal, 1, nullptr, 0, 255);
    level->AddNamedValue(static_cast<uint32_t>(-2), "Never");
    info->AddProperty(level);
    // The part before the slash becomes the group ("Limits"), and the property is named "Limit".
    // SetDefaultValue replaces the 10 given to the constructor, so SetDefaults stores 0, which
    // formats as "Unlimited".
    auto* limit = new CFloatProperty("Limits/Limit", PROPERTY_MEMBER(CNumericTestRecord, m_Limit), kPropertyNormal,
                                     10.0f, nullptr, 5.0f, 9999999.0f, 1.0f);
    limit->AddNamedValue(0.0f, "Unlimited");
    limit->SetDefaultValue(0.0f);
    info->AddProperty(limit);
    // Range 0..0 leaves values unclamped. A step of 0 makes the editor spin by 0.5.
    auto* delay = new CFloatProperty("Delay", PROPERTY_MEMBER(CNumericTestRecord, m_Delay), kPropertyNormal, 0.5f,
                                     nullptr, 0.0f, 0.0f, 0.0f);
    delay->AddNamedValue(-1.0f, "Forever");
    info->AddProperty(delay);
    info->AddProperty(new CInt64Property("Score", PROPERTY_MEMBER(CNumericTestRecord, m_Score), kPropertyNormal, 0,
                                         nullptr, -10, 1000000000000, 1));
    info->AddProperty(new CInt64Property("Total", PROPERTY_MEMBER(CNumericTestRecord, m_Total), kPropertyNormal, 0,
                                         nullptr, 0, 0, 0));
    info->AddProperty(
        new CBoolProperty("Enabled", PROPERTY_MEMBER(CNumericTestRecord, m_Enabled), kPropertyNormal, true, nullptr));
    // Glow and Fast share m_Flags with different masks. Glow defaults on and Fast off.
    info->AddProperty(
        new CBitProperty("Bits/Glow", PROPERTY_MEMBER(CNumericTestRecord, m_Flags), 4, kPropertyNormal, true, nullptr));
    info->AddProperty(new CBitProperty("Bits/Fast", PROPERTY_MEMBER(CNumericTestRecord, m_Flags), 1, kPropertyNormal,
                                       false, nullptr));
}

void RegisterFlags() {
    CClassInfo* info = CNumericTestFlags::SGetClassInfo();
    // Same property name as the record's Glow but a different bit, used by the cross-class copy
    // and compare test.
    info->AddProperty(
        new CBitProperty("Glow", PROPERTY_MEMBER(CNumericTestFlags, m_Flags), 8, kPropertyNormal, false, nullptr));
}

void RegisterSetter() {
    CClassInfo* info = CNumericTestSetter::SGetClassInfo();
    // Both properties write only through their setters, which lets the setter test tell which
    // paths call them.
    info->AddProperty(new CIntProperty("Value", PROPERTY_MEMBER(CNumericTestSetter, m_Value), kPropertyNormal, 1,
                                       &CNumericTestSetter::SetDoubled, 0, 100));
    info->AddProperty(new CBitProperty("Inverted", PROPERTY_MEMBER(CNumericTestSetter, m_Flags), 2, kPropertyNormal,
                                       false, &CNumericTestSetter::SetInverted));
}

} // namespace

// Each class is tied to its registration function, which fills its class info with the properties
// above.
IMPLEMENT_CLASS_INFO(CNumericTestRecord, nullptr, 1.0f, false, RegisterRecord);
IMPLEMENT_CLASS_INFO(CNumericTestFlags, nullptr, 1.0f, false, RegisterFlags);
IMPLEMENT_CLASS_INFO(CNumericTestSetter, nullptr, 1.0f, false, RegisterSetter);

namespace {

// A missing name fails the test, but the null is still returned to the caller.
CProperty* PropertyOf(CClassInfo* info, const char* name) {
    int index = -1;
    CProperty* property = info->FindProperty(name, &index);
    EXPECT_NE(property, nullptr) << name;
    return property;
}

// Takes the name without its group, so "Limit" finds the property registered as "Limits/Limit".
CProperty* FieldOf(const char* name) {
    return PropertyOf(CNumericTestRecord::SGetClassInfo(), name);
}

std::string FormatOf(const CProperty* property, const CObject& object) {
    CJString text;
    property->FormatValue(&object, text);
    return text.GetText();
}

// Every stream here is opened on a CMemFileBuf, which makes the cast hold. GetLength bytes are
// copied so that zero bytes in binary output survive.
std::string MemoryText(CObjectStream& stream) {
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

std::string WriteText(CObject& object) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    object.WriteText(stream, true);
    return MemoryText(stream);
}

bool ReadText(CObject& object, const std::string& text) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    stream.SetSilent(true);
    return object.LoadFromStream(stream);
}

// Each record starts from the registered defaults: Angle 90, Long -3, Plain Uint 7, Level 1, Limit
// 0, Delay 0.5, Enabled 1 and Glow set.
std::unique_ptr<CNumericTestRecord> NewRecord() {
    auto record = std::make_unique<CNumericTestRecord>();
    record->SetDefaults();
    return record;
}

TEST(NumericPropertyText, ParsesAndFormatsEachTypeAsFilesExpect) {
    struct Case {
        const char* property;
        const char* text;
        const char* stored;
    };
    // Worked cases: Limit "6.5e-1x" reads 0.65, which is below the minimum of 5 and stores 5.
    // Delay "0.15" is widened to double and printed to twelve digits as 0.15000000596. Delay
    // "123456789" has no exact float, and its nearest float is 123456792. Level "Sometimes" is
    // neither a name nor a number and stores 0.
    const Case cases[] = {
        // Signed integers: clamped within a range, equal bounds mean none.
        {"Angle", "400", "360"},
        {"Angle", "-1", "0"},
        {"Angle", " 42xyz", "42"},
        {"Offset", "-5", "-5"},
        {"Offset", "abc", "0"},
        {"Offset", "2147483647", "2147483647"},
        {"Long", "500", "100"},
        {"Long", "-2147483648", "-100"},
        // Unsigned: no range becomes the whole range, one less at the top in the form with units.
        {"Units Uint", "4294967295", "4294967294"},
        {"Units Uint", "-1", "4294967294"},
        {"Units Uint", "abc", "0"},
        {"Plain Uint", "4294967295", "4294967295"},
        {"Plain Uint", "99999999999", "4294967295"},
        {"Level", "300", "255"},
        {"Level", "Never", "Never"},
        {"Level", "never", "Never"},
        {"Level", "4294967294", "Never"},
        {"Level", "-2", "Never"},
        {"Level", "Sometimes", "0"},
        // Floats: twelve significant digits of the double widening; named values by name or number.
        {"Limit", "Unlimited", "Unlimited"},
        {"Limit", "0", "Unlimited"},
        {"Limit", "3", "5"},
        {"Limit", "12.5", "12.5"},
        {"Limit", "1e9", "9999999"},
        {"Limit", "1e999", "9999999"},
        {"Limit", "6.5e-1x", "5"},
        {"Delay", "0.15", "0.15000000596"},
        {"Delay", "-1", "Forever"},
        {"Delay", "Forever", "0"},
        {"Delay", "+2.5", "2.5"},
        {"Delay", "0x10", "16"},
        {"Delay", "1e-999", "0"},
        {"Delay", "-1e999", "-inf"},
        {"Delay", "123456789", "123456792"},
        // 64-bit integers.
        {"Score", "123456789012", "123456789012"},
        {"Score", "99999999999999", "1000000000000"},
        {"Score", "-11", "-10"},
        {"Total", "-9223372036854775808", "-9223372036854775808"},
        {"Total", "99999999999999999999", "9223372036854775807"},
        {"Total", "abc", "0"},
        // Bools keep 0 or 1; bits set or clear their mask.
        {"Enabled", "2", "1"},
        {"Enabled", "-1", "1"},
        {"Enabled", "abc", "0"},
        {"Glow", "7", "1"},
        {"Glow", "0", "0"},
    };
    for (const Case& c : cases) {
        // A fresh record for every case keeps one parse from affecting the next.
        auto record = NewRecord();
        CProperty* property = FieldOf(c.property);
        property->ParseValue(record.get(), CJString(c.text), nullptr);
        EXPECT_EQ(FormatOf(property, *record), c.stored) << c.property << " <- " << c.text;
    }
}

// The C library in the "C" locale is the reference for "%.12g" and for atof's reading of a number's prefix.
TEST(NumericPropertyText, FloatTextMatchesTheCLibrary) {
    // A linear congruential step walks a fixed sequence of 4000 bit patterns. Each finite float's
    // formatting is checked against "%.12g" of its double widening, and parsing that text against
    // strtod.
    uint32_t bits = 0x3E19999A;
    for (int i = 0; i < 4000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.12g", static_cast<double>(value));
        CJString text;
        FormatFloatText(value, text);
        // ASSERT stops at the first mismatch instead of reporting every later pattern.
        ASSERT_STREQ(text.GetText(), expected);
        ASSERT_EQ(ParseFloatText(expected), std::strtod(expected, nullptr)) << expected;
    }
    // Edge inputs include empty and sign-only text, hex forms, infinities, a comma (which ends the
    // number in the "C" locale), overflow to infinity and underflow toward zero. Each must parse
    // exactly as atof does.
    for (const char* text : {" 1.5e3x", "-.5", "+.5e-2", "1e", "e5", ".", "-", "", "0x1p-2", "0X1.8", "inf",
                             "-Infinity", "12,5", "\t7", "1e308", "2e308", "-4.9e-324", "1e-400", "00012"})
        EXPECT_EQ(ParseFloatText(text), std::atof(text)) << text;
    // NaN is checked on its own because it never compares equal, even to itself.
    EXPECT_TRUE(std::isnan(ParseFloatText("nan")));
}

TEST(NumericPropertyText, WideTextReadsLikeNarrowText) {
    auto record = NewRecord();
    CJString text("Unlimited");
    text.MakeWide();
    // The value starts at 50, so reaching 0 shows that the wide name "Unlimited" was recognised.
    record->m_Limit = 50.0f;
    FieldOf("Limit")->ParseValue(record.get(), text, nullptr);
    EXPECT_EQ(record->m_Limit, 0.0f);
    CJString number("2.5");
    number.MakeWide();
    FieldOf("Delay")->ParseValue(record.get(), number, nullptr);
    EXPECT_EQ(record->m_Delay, 2.5f);
}

TEST(NumericPropertyText, BoolPrintsTheStoredByteAndBitsShareTheirWord) {
    auto record = NewRecord();
    // Formatting prints the raw byte, so a stored 2 shows as "2" even though parsing only ever
    // stores 0 or 1.
    record->m_Enabled = 2;
    EXPECT_EQ(FormatOf(FieldOf("Enabled"), *record), "2");

    // With flags 5, both Glow (4) and Fast (1) are set. Parsing "0" into Glow clears only mask 4,
    // leaving 1, so Fast still reads "1".
    record->m_Flags = 5;
    CProperty* glow = FieldOf("Glow");
    EXPECT_EQ(FormatOf(glow, *record), "1");
    glow->ParseValue(record.get(), CJString("0"), nullptr);
    EXPECT_EQ(record->m_Flags, 1u);
    EXPECT_EQ(FormatOf(FieldOf("Fast"), *record), "1");
    ASSERT_NE(glow->GetBitMask(), nullptr);
    EXPECT_EQ(*glow->GetBitMask(), 4u);
    // Only bit properties expose a mask. Other properties return null.
    EXPECT_EQ(FieldOf("Angle")->GetBitMask(), nullptr);
}

TEST(NumericPropertyDefaults, SetDefaultsAndIsDefaultFollowEachType) {
    CNumericTestRecord record;
    // The bits outside both masks are set first to show that SetDefaults touches only mask 4 (set)
    // and mask 1 (clear). 0xFF00 becomes 0xFF04.
    record.m_Flags = 0xFF00;
    record.SetDefaults();
    EXPECT_EQ(record.m_Angle, 90);
    EXPECT_EQ(record.m_Long, -3);
    EXPECT_EQ(record.m_PlainUint, 7u);
    EXPECT_EQ(record.m_Level, 1u);
    EXPECT_EQ(record.m_Limit, 0.0f);
    EXPECT_EQ(record.m_Delay, 0.5f);
    EXPECT_EQ(record.m_Enabled, 1);
    EXPECT_EQ(record.m_Flags, 0xFF04u);
    EXPECT_TRUE(record.AreAllDefaults());
    // Setting Fast makes only Fast non-default; Glow still matches its default.
    record.m_Flags |= 1;
    EXPECT_FALSE(FieldOf("Fast")->IsDefault(&record));
    EXPECT_TRUE(FieldOf("Glow")->IsDefault(&record));
}

TEST(NumericPropertyDefaults, OnlyBoolLeavesItsDefaultOutUnlessAskedToWriteIt) {
    auto record = NewRecord();
    CProperty* enabled = FieldOf("Enabled");
    // A clone is changed so that the registered property shared by the other tests stays as it
    // was.
    std::unique_ptr<CProperty> quiet(enabled->Clone());
    quiet->SetWriteEvenWhenDefault(false);
    EXPECT_TRUE(enabled->ShouldWrite(record.get()));
    // At its default of 1, the quiet bool is left out. After the change to 0 it is written.
    EXPECT_FALSE(quiet->ShouldWrite(record.get()));
    record->m_Enabled = 0;
    EXPECT_TRUE(quiet->ShouldWrite(record.get()));
    // The other types are written even at their defaults.
    for (const char* name : {"Angle", "Level", "Limit", "Score", "Glow"})
        EXPECT_TRUE(FieldOf(name)->ShouldWrite(record.get())) << name;
}

TEST(NumericPropertyEditor, TypedTextGoesThroughTheFormulaAndIsNotClamped) {
    auto record = NewRecord();
    auto* angle = static_cast<CIntProperty*>(FieldOf("Angle"));
    // Editor text is stored as typed: 400 passes the 0..360 range unclamped.
    angle->SetFromEditorText(record.get(), CJString("400"));
    EXPECT_EQ(record->m_Angle, 400);

    std::unique_ptr<CUintProperty> level(static_cast<CUintProperty*>(FieldOf("Level")->Clone()));
    // The plus-one formula shows the stored value plus one. Typing 1 stores 0, and typing 0 stores
    // 0 - 1, which wraps to 4294967295.
    level->SetFormula(&g_PlusOneFormula);
    level->SetFromEditorText(record.get(), CJString("1"));
    EXPECT_EQ(record->m_Level, 0u);
    EXPECT_EQ(level->GetShownValue(record.get()), 1.0);
    level->SetFromEditorText(record.get(), CJString("0"));
    EXPECT_EQ(record->m_Level, 4294967295u);
    EXPECT_EQ(level->GetShownValue(record.get()), 0.0);
    // The spin range is shown through the formula, so 0..255 becomes 1..256.
    const CSpinSettings levelSpin = level->GetSpinSettings();
    EXPECT_EQ(levelSpin.m_Min, 1.0f);
    EXPECT_EQ(levelSpin.m_Max, 256.0f);
    EXPECT_EQ(levelSpin.m_Step, 1.0f);

    std::unique_ptr<CFloatProperty> delay(static_cast<CFloatProperty*>(FieldOf("Delay")->Clone()));
    // The percent formula shows a fraction as a percent, so typing 50 stores 0.5.
    delay->SetFormula(&g_FractionToPercentFormula);
    delay->SetFromEditorText(record.get(), CJString("50"));
    EXPECT_EQ(record->m_Delay, 0.5f);
    EXPECT_EQ(delay->GetShownValue(record.get()), 50.0);
    EXPECT_EQ(delay->GetSpinSettings().m_Step, 0.5f) << "a step of 0 clicks by halves";

    auto* score = static_cast<CInt64Property*>(FieldOf("Score"));
    // Editor text for a 64-bit integer reads an exponent form, and 2.9e12 is kept even though the
    // maximum is 1e12.
    score->SetFromEditorText(record.get(), CJString("2.9e12"));
    EXPECT_EQ(record->m_Score, 2900000000000);
}

TEST(NumericPropertyEditor, NamedValuesAreOfferedInInsertionOrder) {
    auto record = NewRecord();
    auto* limit = static_cast<CFloatProperty*>(FieldOf("Limit"));
    ASSERT_NE(limit->GetNamedValues(), nullptr);
    EXPECT_EQ(limit->GetNamedValues()->GetCount(), 1);
    // FindNamedValue gives the named value's index, or -1 when no name matches. StoreNamedValue
    // writes the value at an index.
    EXPECT_EQ(limit->FindNamedValue(0.0f), 0);
    EXPECT_EQ(limit->FindNamedValue(5.0f), -1);
    record->m_Limit = 40.0f;
    limit->StoreNamedValue(record.get(), 0);
    EXPECT_EQ(record->m_Limit, 0.0f);
    // A property with no names added returns a null list rather than an empty one.
    EXPECT_EQ(static_cast<CInt64Property*>(FieldOf("Score"))->GetNamedValues(), nullptr);
}

TEST(NumericPropertySetter, TextCopyAndEditorGoThroughItButBinaryAndBlockReadsDoNot) {
    CNumericTestSetter object;
    object.SetDefaults();
    // Defaults go straight to the member: 1 is stored, not doubled to 2.
    EXPECT_EQ(object.m_Value, 1) << "defaults are stored directly";
    CProperty* value = PropertyOf(CNumericTestSetter::SGetClassInfo(), "Value");
    CProperty* inverted = PropertyOf(CNumericTestSetter::SGetClassInfo(), "Inverted");
    CNumericTestSetter::s_Calls = 0;

    // Parsing, editor text and CopyValue each go through the setter: 30 becomes 60, 7 becomes 14
    // and the copied 5 becomes 10. The Inverted parse makes four calls.
    value->ParseValue(&object, CJString("30"), nullptr);
    EXPECT_EQ(object.m_Value, 60);
    static_cast<CIntProperty*>(value)->SetFromEditorText(&object, CJString("7"));
    EXPECT_EQ(object.m_Value, 14);
    CNumericTestSetter source;
    source.SetDefaults();
    source.m_Value = 5;
    value->CopyValue(&object, &source, value);
    EXPECT_EQ(object.m_Value, 10);
    inverted->ParseValue(&object, CJString("1"), nullptr);
    EXPECT_EQ(object.m_Flags, 0u);
    EXPECT_EQ(CNumericTestSetter::s_Calls, 4);

    // A binary read stores the written 5 as is, without doubling and without a setter call.
    CObjectStream writer;
    writer.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    value->WriteBinary(&source, writer);
    std::string bytes = MemoryText(writer);
    CObjectStream reader;
    reader.OpenMemory(new CMemFileBuf(bytes.data(), bytes.size(), false), FILE_READ, true);
    EXPECT_TRUE(value->ReadBinary(&object, reader));
    EXPECT_EQ(object.m_Value, 5);

    CBlockStream block;
    source.m_Value = 9;
    value->WriteToBlockStream(&source, block, nullptr);
    source.m_Flags = 2;
    inverted->WriteToBlockStream(&source, block, nullptr);
    // Block reads must come in the same order as the writes. They store 9 and mask 2 directly, so
    // the count stays at 4.
    value->ReadFromBlockStream(&object, block);
    inverted->ReadFromBlockStream(&object, block);
    EXPECT_EQ(object.m_Value, 9);
    EXPECT_EQ(object.m_Flags, 2u);
    EXPECT_EQ(CNumericTestSetter::s_Calls, 4);
}

TEST(NumericPropertyCopy, DuplicatesCompareEqualAndEveryMemberCounts) {
    auto record = NewRecord();
    record->m_Angle = 12;
    record->m_Level = static_cast<uint32_t>(-2);
    record->m_Delay = 0.15f;
    record->m_Score = -7;
    record->m_Flags = 1;
    // The duplicate carries non-default values, including a named value and a set Fast bit, so
    // equality covers more than defaults.
    std::unique_ptr<CObject> copy(record->Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(*record));

    using Change = void (*)(CNumericTestRecord&);
    const Change changes[] = {
        [](CNumericTestRecord& r) { r.m_Angle++; },      [](CNumericTestRecord& r) { r.m_Offset++; },
        [](CNumericTestRecord& r) { r.m_Long++; },       [](CNumericTestRecord& r) { r.m_UnitsUint++; },
        [](CNumericTestRecord& r) { r.m_PlainUint++; },  [](CNumericTestRecord& r) { r.m_Level++; },
        [](CNumericTestRecord& r) { r.m_Limit += 1; },   [](CNumericTestRecord& r) { r.m_Delay += 1; },
        [](CNumericTestRecord& r) { r.m_Score++; },      [](CNumericTestRecord& r) { r.m_Total++; },
        [](CNumericTestRecord& r) { r.m_Enabled ^= 1; }, [](CNumericTestRecord& r) { r.m_Flags ^= 4; },
        [](CNumericTestRecord& r) { r.m_Flags ^= 1; },
    };
    // Each change alters one property's value on a fresh equal copy. Each must make the objects
    // differ, which shows every property takes part in the comparison.
    for (size_t i = 0; i < std::size(changes); ++i) {
        CNumericTestRecord changed;
        changed.CopyFrom(*record);
        EXPECT_TRUE(changed.IsEqual(*record)) << i;
        changes[i](changed);
        EXPECT_TRUE(changed.IsDifferent(*record)) << i;
    }
    // Bits outside every property's mask are no property's business.
    CNumericTestRecord unrelatedBits;
    unrelatedBits.CopyFrom(*record);
    unrelatedBits.m_Flags |= 0x100;
    EXPECT_TRUE(unrelatedBits.IsEqual(*record));
}

TEST(NumericPropertyCopy, BitsCopyAndCompareByStateAcrossDifferentMasks) {
    auto record = NewRecord();
    CNumericTestFlags flags;
    flags.SetDefaults();
    CProperty* recordGlow = FieldOf("Glow");
    CProperty* flagsGlow = PropertyOf(CNumericTestFlags::SGetClassInfo(), "Glow");

    // Both objects have Glow on, at masks 4 and 8, so they compare equal in both directions.
    record->m_Flags = 4;
    flags.m_Flags = 8;
    EXPECT_TRUE(recordGlow->IsEqual(record.get(), &flags, flagsGlow));
    EXPECT_TRUE(flagsGlow->IsEqual(&flags, record.get(), recordGlow));
    // Mask 8 is now clear, so the flags' Glow is off while the record's is on.
    flags.m_Flags = 4;
    EXPECT_FALSE(recordGlow->IsEqual(record.get(), &flags, flagsGlow));

    // The flags' Glow is on, so the record gets its own mask 4. Bit 1 in the flags belongs to no
    // copied property and is not carried over.
    flags.m_Flags = 0x8 | 0x1;
    record->m_Flags = 0;
    recordGlow->CopyValue(record.get(), &flags, flagsGlow);
    EXPECT_EQ(record->m_Flags, 4u);
    flags.m_Flags = 0;
    recordGlow->CopyValue(record.get(), &flags, flagsGlow);
    EXPECT_EQ(record->m_Flags, 0u);
}

TEST(NumericPropertyCopy, ClonesOwnTheirNamedValues) {
    std::unique_ptr<CProperty> first(FieldOf("Limit")->Clone());
    std::unique_ptr<CProperty> second(first->Clone());
    // Adding to the first clone and destroying it leaves the second with its single named value,
    // so each clone has its own copy.
    static_cast<CFloatProperty*>(first.get())->AddNamedValue(1.0f, "One");
    first.reset();
    auto* clone = static_cast<CFloatProperty*>(second.get());
    ASSERT_NE(clone->GetNamedValues(), nullptr);
    EXPECT_EQ(clone->GetNamedValues()->GetCount(), 1);
    auto record = NewRecord();
    EXPECT_EQ(FormatOf(clone, *record), "Unlimited");
    // A clone keeps the name without the group, the group itself, the range, the step, and a bit
    // property's mask and a uint's units.
    EXPECT_EQ(clone->GetName().Compare("Limit"), 0);
    EXPECT_EQ(clone->GetGroup().Compare("Limits"), 0);
    EXPECT_EQ(clone->GetMin(), 5.0f);
    EXPECT_EQ(clone->GetStep(), 1.0f);

    std::unique_ptr<CProperty> bit(FieldOf("Fast")->Clone());
    EXPECT_EQ(static_cast<CBitProperty*>(bit.get())->GetMask(), 1u);
    std::unique_ptr<CProperty> uint(FieldOf("Units Uint")->Clone());
    EXPECT_EQ(static_cast<CUintProperty*>(uint.get())->GetMax(), 4294967294u);
    EXPECT_STREQ(uint->GetUnitsText().GetText(), "0 Based");
}

TEST(NumericPropertyForms, TextWritesNamesAndReadsBackIntoAnEqualObject) {
    auto record = NewRecord();
    record->m_Angle = 360;
    record->m_Offset = -5;
    record->m_UnitsUint = 4294967294u;
    record->m_Level = static_cast<uint32_t>(-2);
    record->m_Delay = 0.15f;
    record->m_Score = 1000000000000;
    record->m_Total = INT64_MIN;
    record->m_Enabled = 0;
    record->m_Flags = 1;
    // Each property is written as a tab-indented "Name=value" line with CRLF, in registration
    // order and without the group. Named values appear by name, and a bool at 0 is written too.
    const std::string text = WriteText(*record);
    EXPECT_EQ(text, "CNumericTestRecord\r\n{\r\n\tAngle=360\r\n\tOffset=-5\r\n\tLong=-3\r\n\tUnits Uint=4294967294\r\n"
                    "\tPlain Uint=7\r\n\tLevel=Never\r\n\tLimit=Unlimited\r\n\tDelay=0.15000000596\r\n"
                    "\tScore=1000000000000\r\n\tTotal=-9223372036854775808\r\n\tEnabled=0\r\n\tGlow=0\r\n"
                    "\tFast=1\r\n}\r\n");
    CNumericTestRecord copy;
    copy.SetDefaults();
    ASSERT_TRUE(ReadText(copy, text));
    EXPECT_TRUE(copy.IsEqual(*record));
    // Writing the read copy again must give the same text byte for byte.
    EXPECT_EQ(WriteText(copy), text);
}

TEST(NumericPropertyForms, BinaryRoundTripsWithTheFilesWidths) {
    auto record = NewRecord();
    record->m_Angle = 359;
    record->m_Level = 4294967294u;
    record->m_Limit = 6.25f;
    record->m_Score = -123456789012;
    record->m_Enabled = 0;
    record->m_Flags = 1;

    CObjectStream writer;
    writer.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    const size_t count = CNumericTestRecord::SGetClassInfo()->GetPropertyCount();
    // Only the bit properties and Limit, Score and Enabled are written, so the expected bytes
    // cover exactly those five in registration order.
    for (size_t i = 0; i < count; ++i) {
        CProperty* property = CNumericTestRecord::SGetClassInfo()->GetProperty(i);
        if (property->GetBitMask() != nullptr || std::strcmp(property->GetName().GetText(), "Score") == 0 ||
            std::strcmp(property->GetName().GetText(), "Enabled") == 0 ||
            std::strcmp(property->GetName().GetText(), "Limit") == 0)
            property->WriteBinary(record.get(), writer);
    }
    // Limit 4, Score 8, Enabled 1, Glow 1, Fast 1: little-endian, bits as 0 or 1.
    EXPECT_EQ(MemoryText(writer), std::string("\x00\x00\xC8\x40"
                                              "\xEC\xE5\x66\x41\xE3\xFF\xFF\xFF"
                                              "\x00\x00\x01",
                                              15));

    CObjectStream objectWriter;
    objectWriter.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    // The whole object is then written and read back onto a default record, and the result must
    // compare equal.
    record->WriteBinary(objectWriter);
    std::string bytes = MemoryText(objectWriter);
    CObjectStream reader;
    reader.OpenMemory(new CMemFileBuf(bytes.data(), bytes.size(), false), FILE_READ, true);
    CNumericTestRecord copy;
    copy.SetDefaults();
    ASSERT_TRUE(copy.ReadBinary(reader));
    EXPECT_TRUE(copy.IsEqual(*record));
}

TEST(NumericPropertyForms, TaggedFormShowsTheTextValues) {
    auto record = NewRecord();
    record->m_Delay = -1.0f;
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    record->WriteTagged(stream);
    const std::string text = MemoryText(stream);
    // Spaces in names become underscores in tags, and named values show by name. Other lines may
    // sit between these, so each is only searched for.
    for (const char* line : {"<Units_Uint>0</Units_Uint>\r\n", "<Limit>Unlimited</Limit>\r\n",
                             "<Delay>Forever</Delay>\r\n", "<Glow>1</Glow>\r\n", "<Enabled>1</Enabled>\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
}

TEST(NumericPropertyForms, BlockStreamUsesRangedBitsOnlyWithinSignedRanges) {
    struct Case {
        const char* property;
        size_t bytes;
    };
    // Angle 0..360 in 9 bits, Long -100..100 in 8, Level 0..255 in 8; the rest full width.
    const Case cases[] = {{"Angle", 2}, {"Offset", 4}, {"Long", 1},  {"Units Uint", 4}, {"Plain Uint", 4}, {"Level", 1},
                          {"Limit", 4}, {"Score", 8},  {"Total", 8}, {"Enabled", 1},    {"Glow", 1}};
    for (const Case& c : cases) {
        CBlockStream stream;
        auto record = NewRecord();
        FieldOf(c.property)->WriteToBlockStream(record.get(), stream, nullptr);
        EXPECT_EQ(stream.GetLength(), c.bytes) << c.property;
    }

    auto record = NewRecord();
    record->m_Angle = 300;
    record->m_Long = -100;
    record->m_UnitsUint = 4000000000u;
    record->m_Level = 200;
    record->m_Limit = 1e6f;
    record->m_Delay = -1.0f;
    record->m_Score = -9;
    record->m_Total = INT64_MAX;
    record->m_Enabled = 0;
    record->m_Flags = 1;
    // The delta is written once against no object and once against a default record. Both must
    // read back onto defaults as an equal copy. The released record is deleted at the end of each
    // pass, and deleting the null is harmless.
    for (CObject* against : {static_cast<CObject*>(nullptr), static_cast<CObject*>(NewRecord().release())}) {
        CBlockStream stream;
        record->WriteDelta(stream, against);
        CNumericTestRecord copy;
        copy.SetDefaults();
        copy.ReadDelta(stream);
        EXPECT_TRUE(copy.IsEqual(*record));
        delete against;
    }
}

TEST(NumericPropertyDynamic, ValuesComeFromTheObjectsStoreOrTheDefault) {
    // Static locals register each dynamic property only once, even if the test body runs more than
    // once in one process.
    static CBoolProperty* const shiny = [] {
        auto* property = new CBoolProperty("Shiny", 0, sizeof(uint8_t), 0, kPropertyNormal, true, nullptr);
        CNumericTestFlags::SGetClassInfo()->RegisterDynamicProperty(property, 0);
        return property;
    }();
    static CIntProperty* const weight = [] {
        auto* property = new CIntProperty("Weight", 0, sizeof(int32_t), 0, kPropertyNormal, 12, nullptr, 0, 0);
        CNumericTestFlags::SGetClassInfo()->RegisterDynamicProperty(property, 0);
        return property;
    }();
    CNumericTestFlags flags;
    flags.SetDefaults();
    // Before any value is set, the registered default (true) is returned and the object holds no
    // value of its own.
    EXPECT_TRUE(shiny->GetDynamicValue(&flags));
    EXPECT_FALSE(flags.HasDynamicValue(shiny));
    shiny->SetDynamicValue(&flags, false);
    ASSERT_TRUE(flags.HasDynamicValue(shiny));
    EXPECT_FALSE(shiny->GetDynamicValue(&flags));
    EXPECT_EQ(flags.m_Flags, 0u) << "the object's own members are untouched";

    EXPECT_EQ(weight->GetDynamicInt(&flags), 12);
    *static_cast<int32_t*>(flags.GetOrCreateDynamicValue(weight)) = 40;
    EXPECT_EQ(weight->GetDynamicInt(&flags), 40);
}

TEST(NumericPropertyDeathTest, BitPropertiesRefuseElementArrays) {
    // Asking a bit property for an element array ends the process with code 255 and a message
    // containing "array".
    EXPECT_EXIT(FieldOf("Glow")->AllocateValueArray(3), testing::ExitedWithCode(255), "array");
}

TEST(NumericPropertyArrays, ValueArraysHaveTheMembersWidth) {
    struct Case {
        const char* property;
        size_t width;
    };
    const Case cases[] = {{"Angle", 4}, {"Long", 4}, {"Level", 4}, {"Limit", 4}, {"Score", 8}, {"Enabled", 1}};
    for (const Case& c : cases) {
        CProperty* property = FieldOf(c.property);
        // The block must be zero-filled over three times the member's width and must be released
        // through the same property.
        void* block = property->AllocateValueArray(3);
        const std::string zeros(3 * c.width, '\0');
        EXPECT_EQ(std::memcmp(block, zeros.data(), zeros.size()), 0) << c.property;
        property->FreeValueArray(block);
        EXPECT_TRUE(property->IsSimple());
    }
}

} // namespace
