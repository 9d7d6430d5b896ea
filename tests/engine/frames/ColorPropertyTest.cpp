// The colour property: text forms with and without alpha, binary forms, defaults and equality.
#include "engine/frames/ColorProperty.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CColorThing : public CObject {
public:
    // Construction and destruction hand the object to the class info's property list, which
    // RegisterColorThing fills.
    CColorThing() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CColorThing() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CColor m_Plain;
    CColor m_Tint;
    CColor m_Black;
};

void RegisterColorThing() {
    CClassInfo* info = CColorThing::SGetClassInfo();
    // Plain defaults to white with alpha 80 and has no alpha flag, so its text and binary forms
    // drop the alpha.
    info->AddProperty(new CColorProperty("Plain", PROPERTY_MEMBER(CColorThing, m_Plain), kPropertyNormal, 255, 255, 255,
                                         80, nullptr));
    // Tint's red default 0x110 is kept as its low byte 0x10, and SetUseAlpha on the last added
    // property gives Tint a fourth component.
    info->AddProperty(
        new CColorProperty("Tint", PROPERTY_MEMBER(CColorThing, m_Tint), kPropertyNormal, 0x110, 2, 3, 4, nullptr));
    static_cast<CColorProperty*>(info->GetLastProperty())->SetUseAlpha(1);
    // Black is given no default colour; the defaults test expects opaque black.
    info->AddProperty(
        new CColorProperty("Black", PROPERTY_MEMBER(CColorThing, m_Black), kPropertyNormal, nullptr, nullptr));
}

CColorProperty* Find(const char* name) {
    return static_cast<CColorProperty*>(CColorThing::SGetClassInfo()->FindProperty(CJString(name)));
}

std::string Format(CProperty* property, const CObject& object) {
    CJString text;
    property->FormatValue(&object, text);
    return text.GetText();
}

// Writes one property into a fresh memory stream and copies out GetLength bytes, so zero bytes
// inside survive.
std::string BinaryOf(CProperty* property, const CObject& object) {
    CObjectStream writer;
    writer.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    property->WriteBinary(&object, writer);
    auto* memory = static_cast<CMemFileBuf*>(writer.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

void ReadBinaryInto(CProperty* property, CObject& object, std::string bytes) {
    CObjectStream reader;
    // The bytes string is taken by value and outlives the reader, which reads from its data.
    reader.OpenMemory(new CMemFileBuf(bytes.data(), bytes.size(), false), FILE_READ, true);
    EXPECT_TRUE(property->ReadBinary(&object, reader));
}

TEST(ColorPropertyTest, DefaultsKeepTheirLowBytes) {
    CColorThing thing;
    thing.SetDefaults();
    EXPECT_EQ(thing.m_Plain, CColor(255, 255, 255, 80));
    EXPECT_EQ(thing.m_Tint, CColor(0x10, 2, 3, 4));
    // Tint's flags must not carry kScreenColor after the defaults.
    EXPECT_EQ(thing.m_Tint.m_Flags & CColor::kScreenColor, 0u);
    EXPECT_EQ(thing.m_Black, CColor(0, 0, 0, 255));
    EXPECT_FALSE(Find("Plain")->IsDefault(&thing));
}

TEST(ColorPropertyTest, TextForms) {
    CColorThing thing;
    thing.SetDefaults();
    // Without the alpha flag the text form has three numbers; a fourth parsed number is ignored
    // and alpha becomes 255, and a missing blue reads as 0, so 10,20 gives 10,20,0.
    EXPECT_EQ(Format(Find("Plain"), thing), "255,255,255");
    Find("Plain")->ParseValue(&thing, CJString("255,255,255"), nullptr);
    EXPECT_EQ(thing.m_Plain.m_Alpha, 255) << "alpha does not survive without the flag";
    Find("Plain")->ParseValue(&thing, CJString("10,20"), nullptr);
    EXPECT_EQ(thing.m_Plain, CColor(10, 20, 0, 255));
    Find("Plain")->ParseValue(&thing, CJString("1,2,3,4"), nullptr);
    EXPECT_EQ(thing.m_Plain.m_Alpha, 255);

    struct Case {
        const char* text;
        CColor expected;
        const char* written;
    };
    // With the alpha flag, three numbers parse to alpha 255 and format with four; unparsable text
    // gives opaque black; numbers keep their low byte, so 300 becomes 44 (300 - 256) and -1
    // becomes 255.
    const Case cases[] = {
        {"10,20,30", CColor(10, 20, 30, 255), "10,20,30,255"},
        {"10,20,30,40", CColor(10, 20, 30, 40), "10,20,30,40"},
        {"x", CColor(0, 0, 0, 255), "0,0,0,255"},
        {"300,-1,2,3", CColor(44, 255, 2, 3), "44,255,2,3"},
    };
    for (const Case& c : cases) {
        Find("Tint")->ParseValue(&thing, CJString(c.text), nullptr);
        EXPECT_EQ(thing.m_Tint, c.expected) << c.text;
        // m_Value16 is compared as well, so a parse must leave it as a constructed colour has it.
        EXPECT_EQ(thing.m_Tint.m_Value16, c.expected.m_Value16);
        EXPECT_EQ(Format(Find("Tint"), thing), c.written);
    }
}

TEST(ColorPropertyTest, BinaryFormsAndEquality) {
    CColorThing thing;
    thing.m_Plain.SetRGBA(1, 2, 3, 80);
    thing.m_Tint.SetRGBA(5, 6, 7, 8);
    // The binary form stores blue, green, red, so 1,2,3 is written 03 02 01, and only Tint adds
    // its alpha as a fourth byte.
    EXPECT_EQ(BinaryOf(Find("Plain"), thing), std::string("\x03\x02\x01", 3));
    EXPECT_EQ(BinaryOf(Find("Tint"), thing), std::string("\x07\x06\x05\x08", 4));
    CColorThing copy;
    ReadBinaryInto(Find("Plain"), copy, BinaryOf(Find("Plain"), thing));
    ReadBinaryInto(Find("Tint"), copy, BinaryOf(Find("Tint"), thing));
    // Plain reads back with alpha 255, since its 80 was never written.
    EXPECT_EQ(copy.m_Plain, CColor(1, 2, 3, 255));
    EXPECT_EQ(copy.m_Tint, CColor(5, 6, 7, 8));
    // IsEqual matches alpha 80 against 255, so only the colour channels count; one changed green
    // breaks it.
    EXPECT_TRUE(Find("Plain")->IsEqual(&thing, &copy, Find("Plain"))) << "alpha is not compared";
    copy.m_Plain.m_Green = 9;
    EXPECT_FALSE(Find("Plain")->IsEqual(&thing, &copy, Find("Plain")));

    // CopyValue carries the flags, and a clone keeps both the alpha flag and the trimmed default;
    // the test owns the clone and deletes it.
    Find("Tint")->CopyValue(&copy, &thing, Find("Tint"));
    EXPECT_EQ(copy.m_Tint.m_Flags, thing.m_Tint.m_Flags);
    auto* clone = static_cast<CColorProperty*>(Find("Tint")->Clone());
    EXPECT_TRUE(clone->GetUseAlpha());
    EXPECT_EQ(clone->GetDefault(), CColor(0x10, 2, 3, 4));
    delete clone;
}

} // namespace

// Builds the class info for CColorThing and names RegisterColorThing, which adds the three
// properties.
IMPLEMENT_CLASS_INFO(CColorThing, nullptr, 1.0f, false, RegisterColorThing);
