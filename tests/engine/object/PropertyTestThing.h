// A class for the tests of the list, text, blob and embedded-object properties: one member of each kind, a small
// named list they refer to, and text and binary round trips over memory streams.
#pragma once

#include "engine/files/ObjectStream.h"
#include "engine/object/BlobProperty.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/Object.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "tests/engine/object/ObjectTestClasses.h"

#include <string>
#include <vector>

// Items named as object lists name them, with a record of the items whose references were loaded.
class CTestNameList : public CSimpleVirtualArray {
public:
    const char* GetItemName(int index) override { return m_Names[static_cast<size_t>(index)].c_str(); }
    CJString GetItemNameString(int index) override { return CJString(GetItemName(index)); }
    int GetCount() override { return static_cast<int>(m_Names.size()); }
    CJString GetListName() override { return CJString("Test Sounds"); }
    void LoadWithReferences(int index) override { m_Loaded.push_back(index); }

    std::vector<std::string> m_Names{"Sounds/Boom", "Ship", "Sub/Boat", "Bell"};
    std::vector<int> m_Loaded;
};

CTestNameList& GetTestNameList();

class CPropertyTestThing : public CObject {
public:
    CPropertyTestThing() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CPropertyTestThing() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Sound = 0;  // "Sound": no default name
    int32_t m_Vessel = 0; // "Vessel": default "Ship", falls back to it
    CJString m_Notes;     // "Notes"
    CJString m_Title[2];  // "Title": localised, default "Play"
    uint8_t* m_Thumbnail = nullptr;
    int32_t m_ThumbnailSize = 0;
    CTestShape m_Shape; // "Shape": embedded
};

// The property of the thing's class with that name.
template <class T = CProperty> T* ThingProperty(const char* name) {
    return static_cast<T*>(CPropertyTestThing::SGetClassInfo()->FindProperty(CJString(name)));
}

inline std::string WriteObjectText(CObject& object) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    object.WriteText(stream, true);
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

// Reads the text into the object; silent streams record errors instead of stopping the program.
inline bool ReadObjectText(CObject& object, const std::string& text, bool silent = true, std::string* error = nullptr) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    stream.SetSilent(silent);
    const bool result = object.LoadFromStream(stream);
    if (error != nullptr)
        *error = stream.GetErrorMessage().GetText();
    return result;
}

// The bytes one property writes in the binary form, and a read of such bytes.
inline std::string WritePropertyBinary(const CProperty& property, const CObject& object) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    property.WriteBinary(&object, stream);
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

inline bool ReadPropertyBinary(const CProperty& property, CObject& object, const std::string& bytes) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(bytes.data()), bytes.size(), false), FILE_READ, true);
    return property.ReadBinary(&object, stream);
}

#ifdef PROPERTY_TEST_THING_IMPLEMENTATION
CTestNameList& GetTestNameList() {
    static CTestNameList list;
    return list;
}

namespace {

void RegisterPropertyTestThing() {
    CClassInfo* info = CPropertyTestThing::SGetClassInfo();
    info->AddProperty(new CListProperty("Sound", PROPERTY_MEMBER(CPropertyTestThing, m_Sound), &GetTestNameList()));
    auto* vessel = new CListProperty("Vessel", PROPERTY_MEMBER(CPropertyTestThing, m_Vessel), &GetTestNameList(),
                                     kPropertyNormal, "Ship");
    vessel->SetFallBackToDefault(true);
    vessel->SetWriteEvenWhenDefault(false);
    info->AddProperty(vessel);
    info->AddProperty(new CJStringProperty("Notes", PROPERTY_MEMBER(CPropertyTestThing, m_Notes)));
    info->GetLastProperty()->SetWriteEvenWhenDefault(false);
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Title",
                                           PROPERTY_MEMBER(CPropertyTestThing, m_Title), kPropertyNormal, "Play"));
    info->AddProperty(new CBlobProperty("Thumbnail", PROPERTY_MEMBER(CPropertyTestThing, m_Thumbnail),
                                        PROPERTY_MEMBER(CPropertyTestThing, m_ThumbnailSize)));
    info->AddProperty(
        new CObjectProperty("Shape", PROPERTY_MEMBER(CPropertyTestThing, m_Shape), CTestShape::SGetClassInfo()));
}

} // namespace

IMPLEMENT_CLASS_INFO(CPropertyTestThing, nullptr, 1.0f, false, RegisterPropertyTestThing);
#endif
