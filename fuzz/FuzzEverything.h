// The class that the object-reader fuzz targets read into: it holds each property type the engine has (numbers
// with named values, bits, texts, a list entry, an embedded object with a blob, owned objects of a small class
// hierarchy, value and object arrays, dynamic properties), with the readers each target runs. Each target defines
// FUZZ_EVERYTHING_IMPLEMENTATION before including this once.
#pragma once

#ifdef FUZZ_EVERYTHING_IMPLEMENTATION
#define OBJECT_TEST_CLASSES_IMPLEMENTATION
#define PROPERTY_TEST_THING_IMPLEMENTATION
#endif

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "tests/engine/object/ObjectTestClasses.h"
#include "tests/engine/object/PropertyTestThing.h"

#include <cstddef>
#include <cstdint>

// The base of the owned objects: a value, and a child class that adds a size.
class CFuzzItem : public CObject {
public:
    CFuzzItem() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CFuzzItem() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Amount = 0;
};

class CFuzzBigItem : public CFuzzItem {
public:
    CFuzzBigItem() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CFuzzBigItem() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    float m_Size = 0;
};

class CFuzzEverything : public CObject {
public:
    CFuzzEverything() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CFuzzEverything() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Int = 0;
    int32_t m_Long = 0;
    uint32_t m_Uint = 0;
    float m_Float = 0;
    int64_t m_Wide = 0;
    uint8_t m_Bool = 0;
    uint32_t m_Flags = 0;
    CJString m_Text;
    CJString m_Caption[2];
    int32_t m_Sound = 0;
    CPropertyTestThing m_Thing;
    CObject* m_Item = nullptr;
    CObject* m_Spare = nullptr;
    CPropertyArray<int32_t> m_Levels;
    CPropertyArray<CJString> m_Words;
    CPropertyArray<int32_t> m_Volumes;
    CPropertyArray<CTestShape> m_Shapes;
    CPropertyArray<CTestShape> m_Corners;
};

// A read-only memory file over the fuzzer's bytes.
CMemFileBuf* ReadOnlyMemory(const uint8_t* data, size_t size);
// Writes the object back as text, so that odd values read must also write cleanly.
void WriteBack(CObject& object);

// The readers outside data can reach, one per target.
// Memory read without references, as object files inside other data are read; the class is named by the text.
void ReadTextForm(const uint8_t* data, size_t size);
// Text read into an object of the class, as a caller that knows what it reads does.
void LoadTextForm(const uint8_t* data, size_t size);
// The way object files are opened by name, with references: the file layer tells 8-bit from UTF-16 text by the
// byte-order mark.
void ReadNamedFile(const uint8_t* data, size_t size);
void ReadBinaryForm(const uint8_t* data, size_t size, bool references);
void ReadDifference(const uint8_t* data, size_t size);

#ifdef FUZZ_EVERYTHING_IMPLEMENTATION

namespace {

const CCodeTableRow kVolumeNames[] = {
    {0, "Music", nullptr}, {1, "Effects", nullptr}, {2, "Voice", nullptr}, {0, nullptr, nullptr}};
CCodeTableList g_VolumeNames(kVolumeNames);

const CCodeTableRow kCornerNames[] = {{0, "Left", nullptr}, {1, "Right", nullptr}, {0, nullptr, nullptr}};
CCodeTableList g_CornerNames(kCornerNames);

void RegisterFuzzItem() {
    CFuzzItem::SGetClassInfo()->AddProperty(
        new CIntProperty("Amount", PROPERTY_MEMBER(CFuzzItem, m_Amount), kPropertyNormal, 1, nullptr, 0, 0));
}

void RegisterFuzzBigItem() {
    CFuzzBigItem::SGetClassInfo()->AddProperty(new CFloatProperty("Size", PROPERTY_MEMBER(CFuzzBigItem, m_Size),
                                                                  kPropertyNormal, 2.0f, nullptr, 0.0f, 100.0f, 0.5f));
}

void RegisterFuzzEverything() {
    CClassInfo* info = CFuzzEverything::SGetClassInfo();
    auto* number =
        new CIntProperty("Number", PROPERTY_MEMBER(CFuzzEverything, m_Int), kPropertyNormal, 5, nullptr, -50, 50);
    number->AddNamedValue(-1, "None");
    info->AddProperty(number);
    info->AddProperty(
        new CLongProperty("Long", PROPERTY_MEMBER(CFuzzEverything, m_Long), kPropertyNormal, -3, nullptr, -100, 100));
    auto* level =
        new CUintProperty("Rank", PROPERTY_MEMBER(CFuzzEverything, m_Uint), kPropertyNormal, 1, nullptr, 0, 255);
    level->AddNamedValue(static_cast<uint32_t>(-2), "Never");
    info->AddProperty(level);
    auto* limit = new CFloatProperty("Limits/Limit", PROPERTY_MEMBER(CFuzzEverything, m_Float), kPropertyNormal, 10.0f,
                                     nullptr, 5.0f, 9999999.0f, 1.0f);
    limit->AddNamedValue(0.0f, "Unlimited");
    info->AddProperty(limit);
    info->AddProperty(new CInt64Property("Score", PROPERTY_MEMBER(CFuzzEverything, m_Wide), kPropertyNormal, 0, nullptr,
                                         -10, 1000000000000, 1));
    info->AddProperty(
        new CBoolProperty("Enabled", PROPERTY_MEMBER(CFuzzEverything, m_Bool), kPropertyNormal, true, nullptr));
    info->AddProperty(
        new CBitProperty("Bits/Glow", PROPERTY_MEMBER(CFuzzEverything, m_Flags), 4, kPropertyNormal, true, nullptr));
    info->AddProperty(
        new CBitProperty("Bits/Fast", PROPERTY_MEMBER(CFuzzEverything, m_Flags), 1, kPropertyNormal, false, nullptr));
    info->AddProperty(new CJStringProperty("Story", PROPERTY_MEMBER(CFuzzEverything, m_Text)));
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Caption",
                                           PROPERTY_MEMBER(CFuzzEverything, m_Caption), kPropertyNormal, "Play"));
    info->AddProperty(new CListProperty("Noise", PROPERTY_MEMBER(CFuzzEverything, m_Sound), &GetTestNameList()));
    // The thing holds a blob, which has no binary form: binary reads stop there unless it is left out.
    info->AddProperty(
        new CObjectProperty("Thing", PROPERTY_MEMBER(CFuzzEverything, m_Thing), CPropertyTestThing::SGetClassInfo()));
    info->GetLastProperty()->SetSavedInBinary(false);
    info->AddProperty(new CPObjectProperty("Item", PROPERTY_MEMBER(CFuzzEverything, m_Item), CFuzzItem::SGetClassInfo(),
                                           kPropertyNormal, CFuzzItem::SGetClassInfo()));
    info->AddProperty(
        new CPObjectProperty("Spare", PROPERTY_MEMBER(CFuzzEverything, m_Spare), CFuzzItem::SGetClassInfo()));
    info->AddProperty(new CPropertyArrayProperty(
        "Levels", PROPERTY_ARRAY_PART_OFFSET(CFuzzEverything, m_Levels, m_Count), sizeof(int32_t), 0,
        PROPERTY_ARRAY_PART_OFFSET(CFuzzEverything, m_Levels, m_Data), sizeof(void*), 0,
        new CIntProperty("Level", 0, sizeof(int32_t), 0, kPropertyNormal, 1, nullptr, 0, 0), kPropertyNormal, nullptr));
    static_cast<CPropertyArrayProperty*>(info->GetLastProperty())->SetBlockForm(false);
    info->AddProperty(new CPropertyArrayProperty(
        "Words", PROPERTY_ARRAY_MEMBER(CFuzzEverything, m_Words), true,
        new CJStringProperty("Word", 0, sizeof(CJString), 0, kPropertyNormal, "None"), kPropertyNormal, nullptr));
    info->AddProperty(new CPropertyArrayProperty(
        "Volumes", PROPERTY_ARRAY_MEMBER(CFuzzEverything, m_Volumes), false,
        new CIntProperty("Volume", 0, sizeof(int32_t), 0, kPropertyNormal, 50, nullptr, 0, 100), kPropertyNormal,
        &g_VolumeNames));
    info->AddProperty(new CObjectArrayProperty("Shapes", PROPERTY_ARRAY_MEMBER(CFuzzEverything, m_Shapes), false,
                                               OBJECT_ARRAY_ELEMENT(CTestShape), kPropertyNormal, nullptr));
    info->AddProperty(new CObjectArrayProperty("Corners", PROPERTY_ARRAY_MEMBER(CFuzzEverything, m_Corners), false,
                                               OBJECT_ARRAY_ELEMENT(CTestShape), kPropertyNormal, &g_CornerNames));
    (new CIntProperty("Bonus", 0, sizeof(int32_t), 0, kPropertyNormal, 4, nullptr, 0, 0))->RegisterOn(info, 0);
    (new CJStringProperty("Motto", 0, sizeof(CJString), 0))->RegisterOn(info, 0);
    (new CPObjectProperty("Attachment", 0, sizeof(CObject*), 0, CFuzzItem::SGetClassInfo()))->RegisterOn(info, 0);
}

// A few bits of a difference message can declare tens of thousands of array elements; writing those back would
// only slow the run without reaching anything new.
bool IsSmall(const CFuzzEverything& everything) {
    constexpr int32_t kMostElements = 256;
    return everything.m_Levels.GetCount() <= kMostElements && everything.m_Words.GetCount() <= kMostElements &&
           everything.m_Volumes.GetCount() <= kMostElements && everything.m_Shapes.GetCount() <= kMostElements &&
           everything.m_Corners.GetCount() <= kMostElements;
}

} // namespace

IMPLEMENT_CLASS_INFO(CFuzzItem, nullptr, 1.0f, false, RegisterFuzzItem);
IMPLEMENT_CLASS_INFO(CFuzzBigItem, CFuzzItem::SGetClassInfo(), 1.0f, false, RegisterFuzzBigItem);
IMPLEMENT_CLASS_INFO(CFuzzEverything, nullptr, 1.0f, false, RegisterFuzzEverything);

CMemFileBuf* ReadOnlyMemory(const uint8_t* data, size_t size) {
    return new CMemFileBuf(const_cast<uint8_t*>(data), size, false);
}

void WriteBack(CObject& object) {
    CObjectStream out;
    out.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, false);
    object.WriteText(out, true);
}

void ReadTextForm(const uint8_t* data, size_t size) {
    CObjectStream stream;
    stream.OpenMemory(ReadOnlyMemory(data, size), FILE_READ, true);
    stream.SetSilent(true);
    CObject* object = ReadObjectFromStream(stream);
    if (object != nullptr) {
        WriteBack(*object);
        delete object;
    }
}

void ReadNamedFile(const uint8_t* data, size_t size) {
    const CJString name = MakeMemoryFileName(ReadOnlyMemory(data, size), "Fuzz.txt");
    if (CObject* object = CreateObjectFromFile(name.GetText(), 0, false, nullptr, true, false, nullptr)) {
        WriteBack(*object);
        delete object;
    }
}

void LoadTextForm(const uint8_t* data, size_t size) {
    CFuzzEverything everything;
    CObjectStream stream;
    stream.OpenMemory(ReadOnlyMemory(data, size), FILE_READ, true);
    stream.SetSilent(true);
    everything.LoadFromStream(stream);
}

void ReadBinaryForm(const uint8_t* data, size_t size, bool references) {
    CFuzzEverything everything;
    everything.SetDefaults();
    CObjectStream stream;
    stream.OpenMemory(ReadOnlyMemory(data, size), FILE_READ, !references);
    stream.SetSilent(true);
    if (everything.ReadBinary(stream))
        WriteBack(everything);
}

void ReadDifference(const uint8_t* data, size_t size) {
    CFuzzEverything everything;
    everything.SetDefaults();
    CBlockStream stream;
    stream.SetSilent(true);
    stream.AppendBytes(data, size);
    everything.ReadDelta(stream);
    if (IsSmall(everything))
        WriteBack(everything);
}

#endif // FUZZ_EVERYTHING_IMPLEMENTATION
