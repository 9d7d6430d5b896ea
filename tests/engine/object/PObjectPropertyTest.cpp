// Tests of the owned-object property: text (named and embedded), class-only, binary, tagged and difference forms,
// the "Invalid class type" reports, defaults, copies, object-valued dynamic properties and the editor's data side.
#include "engine/object/PObjectProperty.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// An abstract base of owned values; its first own property ("Amount") is what embedded forms are found by.
class CObjPropValueBase : public CObject {
public:
    CObjPropValueBase() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CObjPropValueBase() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Counts the calls and records the class that the owner pointer requires, or null when no
    // owner is passed.
    void AfterLoad(CUntypedCObjectPointer* owner) override {
        m_AfterLoadCalls++;
        m_OwnerClass = owner != nullptr ? owner->GetRequiredClass() : nullptr;
    }

    int32_t m_Amount = 0;
    int m_AfterLoadCalls = 0;
    CClassInfo* m_OwnerClass = nullptr;
};

class CObjPropNumber : public CObjPropValueBase {
public:
    CObjPropNumber() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CObjPropNumber() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Reporting a simple value is what GetDefaultIsSimple picks up when an object of this class is
    // the default model.
    bool IsSimpleValue() const override { return true; }

    int32_t m_Scale = 0;
};

class CObjPropSize : public CObjPropValueBase {
public:
    CObjPropSize() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CObjPropSize() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Size = 0;
};

// The class has neither a constructor nor registered properties; it serves as a class outside
// CObjPropValueBase.
class CObjPropUnrelated : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

// Owns an "Item" (default: a number) and an "Extra" (no default), then an integer.
class CObjPropHolder : public CObject {
public:
    CObjPropHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CObjPropHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The holder owns these objects. Item is filled by SetDefaults, while Extra stays null because
    // its property has no default class.
    CObject* m_Item = nullptr;
    CObject* m_Extra = nullptr;
    int32_t m_Count = 0;
};

// Owns "Inner" written as plain lines of its own block, then an integer "Tail".
class CObjPropEmbedHolder : public CObject {
public:
    CObjPropEmbedHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CObjPropEmbedHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CObject* m_Inner = nullptr;
    int32_t m_Tail = 0;
};

// The same with a concrete base class, so that reading creates the owned object.
class CObjPropSizeEmbedHolder : public CObject {
public:
    CObjPropSizeEmbedHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CObjPropSizeEmbedHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CObject* m_Inner = nullptr;
    int32_t m_Tail = 0;
};

// Keeps only the class named by "Kind"; "Flavour" stores through a setter.
class CObjPropClassOnlyHolder : public CObject {
public:
    CObjPropClassOnlyHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CObjPropClassOnlyHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CObject* m_Kind = nullptr;
    CObject* m_Flavour = nullptr;
    int32_t m_After = 0;
    // Counts how many times SetFlavour is called.
    int m_SetterCalls = 0;
};

namespace {

// Set by RegisterHolder; this dynamic property has no member and is stored among the holder's
// dynamic values.
CPObjectProperty* g_AttachmentProperty = nullptr;

// The setter deletes the previous Flavour before taking the new one, so the holder never owns more
// than one.
void SetFlavour(CObject* object, CObject* value) {
    auto* holder = static_cast<CObjPropClassOnlyHolder*>(object);
    holder->m_SetterCalls++;
    delete holder->m_Flavour;
    holder->m_Flavour = value;
}

void RegisterValueBase() {
    CClassInfo* info = CObjPropValueBase::SGetClassInfo();
    info->AddProperty(
        new CIntProperty("Amount", PROPERTY_MEMBER(CObjPropValueBase, m_Amount), kPropertyNormal, 1, nullptr, 0, 0));
}

void RegisterNumber() {
    CObjPropNumber::SGetClassInfo()->AddProperty(
        new CIntProperty("Scale", PROPERTY_MEMBER(CObjPropNumber, m_Scale), kPropertyNormal, 2, nullptr, 0, 0));
}

void RegisterSize() {
    CObjPropSize::SGetClassInfo()->AddProperty(
        new CIntProperty("Size", PROPERTY_MEMBER(CObjPropSize, m_Size), kPropertyNormal, 4, nullptr, 0, 0));
}

void RegisterHolder() {
    CClassInfo* info = CObjPropHolder::SGetClassInfo();
    // Item accepts CObjPropValueBase or its descendants and defaults to a new CObjPropNumber.
    info->AddProperty(new CPObjectProperty("Item", PROPERTY_MEMBER(CObjPropHolder, m_Item),
                                           CObjPropValueBase::SGetClassInfo(), kPropertyNormal,
                                           CObjPropNumber::SGetClassInfo()));
    info->AddProperty(
        new CPObjectProperty("Extra", PROPERTY_MEMBER(CObjPropHolder, m_Extra), CObjPropValueBase::SGetClassInfo()));
    // "Spare" is the old name, so older text can still fill Extra.
    info->GetLastProperty()->SetOldName("Spare");
    info->AddProperty(
        new CIntProperty("Count", PROPERTY_MEMBER(CObjPropHolder, m_Count), kPropertyNormal, 0, nullptr, 0, 0));
    // Offset 0 and the size of an object pointer describe the value's place in the dynamic value
    // block, not in the holder.
    g_AttachmentProperty =
        new CPObjectProperty("Attachment", 0, sizeof(CObject*), 0, CObjPropValueBase::SGetClassInfo(), kPropertyNormal);
    g_AttachmentProperty->RegisterOn(info, 0);
}

void RegisterEmbedHolder() {
    CClassInfo* info = CObjPropEmbedHolder::SGetClassInfo();
    auto* inner = new CPObjectProperty("Inner", PROPERTY_MEMBER(CObjPropEmbedHolder, m_Inner),
                                       CObjPropValueBase::SGetClassInfo());
    // With the name not written, Inner's properties appear as plain lines of the holder's own
    // block.
    inner->SetWriteName(false);
    info->AddProperty(inner);
    info->AddProperty(
        new CIntProperty("Tail", PROPERTY_MEMBER(CObjPropEmbedHolder, m_Tail), kPropertyNormal, 0, nullptr, 0, 0));
}

void RegisterSizeEmbedHolder() {
    CClassInfo* info = CObjPropSizeEmbedHolder::SGetClassInfo();
    auto* inner =
        new CPObjectProperty("Inner", PROPERTY_MEMBER(CObjPropSizeEmbedHolder, m_Inner), CObjPropSize::SGetClassInfo());
    inner->SetWriteName(false);
    info->AddProperty(inner);
    info->AddProperty(
        new CIntProperty("Tail", PROPERTY_MEMBER(CObjPropSizeEmbedHolder, m_Tail), kPropertyNormal, 0, nullptr, 0, 0));
}

void RegisterClassOnlyHolder() {
    CClassInfo* info = CObjPropClassOnlyHolder::SGetClassInfo();
    auto* kind = new CPObjectProperty("Kind", PROPERTY_MEMBER(CObjPropClassOnlyHolder, m_Kind),
                                      CObjPropValueBase::SGetClassInfo());
    // In class-only mode the property remembers the class it reads, skips the nested block and
    // keeps no object.
    kind->SetClassOnlyMode(true);
    info->AddProperty(kind);
    info->AddProperty(new CPObjectProperty("Flavour", PROPERTY_MEMBER(CObjPropClassOnlyHolder, m_Flavour),
                                           CObjPropValueBase::SGetClassInfo(), kPropertyNormal,
                                           CObjPropSize::SGetClassInfo(), &SetFlavour));
    info->AddProperty(new CIntProperty("After", PROPERTY_MEMBER(CObjPropClassOnlyHolder, m_After), kPropertyNormal, 0,
                                       nullptr, 0, 0));
}

} // namespace

// CObjPropValueBase is the only class registered with true here, and the reads below report it as
// abstract.
IMPLEMENT_CLASS_INFO(CObjPropValueBase, nullptr, 1.0f, true, RegisterValueBase);
IMPLEMENT_CLASS_INFO(CObjPropNumber, CObjPropValueBase::SGetClassInfo(), 1.0f, false, RegisterNumber);
IMPLEMENT_CLASS_INFO(CObjPropSize, CObjPropValueBase::SGetClassInfo(), 1.0f, false, RegisterSize);
// With no registration function, CObjPropUnrelated has no properties of its own.
IMPLEMENT_CLASS_INFO(CObjPropUnrelated, nullptr, 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CObjPropHolder, nullptr, 1.0f, false, RegisterHolder);
IMPLEMENT_CLASS_INFO(CObjPropEmbedHolder, nullptr, 1.0f, false, RegisterEmbedHolder);
IMPLEMENT_CLASS_INFO(CObjPropSizeEmbedHolder, nullptr, 1.0f, false, RegisterSizeEmbedHolder);
IMPLEMENT_CLASS_INFO(CObjPropClassOnlyHolder, nullptr, 1.0f, false, RegisterClassOnlyHolder);

namespace {

CPObjectProperty* PropertyOf(CClassInfo* info, const char* name) {
    // The cast relies on the named property being a CPObjectProperty, and every caller below
    // passes such a name.
    return static_cast<CPObjectProperty*>(info->FindProperty(name));
}

std::string SaveText(CObject& object) {
    size_t size = 0;
    uint8_t* block = object.SaveToMemory(size);
    // The text is copied out before the block is freed.
    std::string text(reinterpret_cast<const char*>(block), size);
    FreeMemoryBlock(block);
    return text;
}

// Reads one object from text; a silent read records its error into *error.
CObject* ReadObject(const std::string& text, bool silent = true, CJString* error = nullptr) {
    CObjectStream stream;
    // The string must outlive the stream, which closes when this function returns.
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    stream.SetSilent(silent);
    CObject* object = ReadObjectFromStream(stream);
    if (error != nullptr)
        *error = stream.GetErrorMessage();
    return object;
}

template <class T> T* As(CObject* object) {
    return static_cast<T*>(object);
}

CObjPropHolder* MakeHolder() {
    auto* holder = new CObjPropHolder();
    holder->SetDefaults();
    return holder;
}

TEST(PObjectPropertyTest, DefaultsCreateTheDefaultClassOnly) {
    std::unique_ptr<CObjPropHolder> holder(MakeHolder());
    ASSERT_NE(holder->m_Item, nullptr);
    EXPECT_EQ(holder->m_Item->GetClassInfo(), CObjPropNumber::SGetClassInfo());
    // Scale holds its registered default of 2, so SetDefaults also defaults the newly created
    // object.
    EXPECT_EQ(As<CObjPropNumber>(holder->m_Item)->m_Scale, 2);
    EXPECT_EQ(holder->m_Extra, nullptr);

    CClassInfo* info = CObjPropHolder::SGetClassInfo();
    // Item holding its default object still does not count as default, while Extra, being null,
    // does.
    EXPECT_FALSE(PropertyOf(info, "Item")->IsDefault(holder.get()));
    EXPECT_TRUE(PropertyOf(info, "Extra")->IsDefault(holder.get()));
    CJString text;
    PropertyOf(info, "Item")->FormatValue(holder.get(), text);
    // FormatValue gives the owned object's class name, and empty text when there is no object.
    EXPECT_STREQ(text.GetText(), "CObjPropNumber");
    PropertyOf(info, "Extra")->FormatValue(holder.get(), text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(PObjectPropertyTest, TextRoundTripsAndResavesIdentically) {
    std::unique_ptr<CObjPropHolder> holder(MakeHolder());
    auto* size = new CObjPropSize();
    size->SetDefaults();
    size->m_Amount = 9;
    size->m_Size = 12;
    // StoreValue hands the new object to the holder, which owns it from then on.
    PropertyOf(CObjPropHolder::SGetClassInfo(), "Extra")->StoreValue(holder.get(), size);
    As<CObjPropNumber>(holder->m_Item)->m_Scale = 5;

    const std::string text = SaveText(*holder);
    // The owned object is written with its class name and a nested block. Its inherited Amount
    // comes first, and it is written even at its default of 1.
    EXPECT_NE(text.find("\tItem=CObjPropNumber\r\n\t{\r\n\t\tAmount=1\r\n\t\tScale=5\r\n\t}\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tExtra=CObjPropSize\r\n\t{\r\n"), std::string::npos) << text;

    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsEqual(*holder));
    EXPECT_EQ(As<CObjPropSize>(As<CObjPropHolder>(read.get())->m_Extra)->m_Size, 12);
    // Saving the read holder must reproduce the original text exactly.
    EXPECT_EQ(SaveText(*read), text);
}

TEST(PObjectPropertyTest, LineCases) {
    struct Case {
        const char* body;
        const char* itemClass; // null: no owned object
        int amount;
    };
    const Case cases[] = {
        {"Item=\r\n", nullptr, 0},
        {"Item=CObjPropSize\r\n{\r\nAmount=6\r\n}\r\n", "CObjPropSize", 6},
        {"item=cobjpropnumber\r\n{\r\nAmount=8\r\n}\r\n", "CObjPropNumber", 8},
        // A nested block under an unknown property name is skipped with it.
        {"Unknown=CObjPropSize\r\n{\r\nAmount=6\r\n}\r\n", "CObjPropNumber", 1},
        // The old name is accepted.
        {"Item=\r\nSpare=CObjPropSize\r\n{\r\nAmount=3\r\n}\r\n", nullptr, 0},
    };
    for (const Case& c : cases) {
        // Each body is followed by Count=4, which must always be read, proving that skipped or
        // nested blocks leave the stream in step.
        const std::string text = std::string("CObjPropHolder\r\n{\r\n") + c.body + "Count=4\r\n}\r\n";
        std::unique_ptr<CObject> read(ReadObject(text));
        ASSERT_NE(read, nullptr) << c.body;
        auto* holder = As<CObjPropHolder>(read.get());
        EXPECT_EQ(holder->m_Count, 4) << c.body;
        if (c.itemClass == nullptr) {
            EXPECT_EQ(holder->m_Item, nullptr) << c.body;
            continue;
        }
        ASSERT_NE(holder->m_Item, nullptr) << c.body;
        EXPECT_STREQ(holder->m_Item->GetClassInfo()->GetName(), c.itemClass);
        EXPECT_EQ(As<CObjPropValueBase>(holder->m_Item)->m_Amount, c.amount) << c.body;
    }
    // The old name Spare fills Extra with a CObjPropSize whose Size is 3.
    std::unique_ptr<CObject> read(ReadObject("CObjPropHolder\r\n{\r\nSpare=CObjPropSize\r\n{\r\nSize=3\r\n}\r\n}\r\n"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(As<CObjPropSize>(As<CObjPropHolder>(read.get())->m_Extra)->m_Size, 3);
}

TEST(PObjectPropertyTest, EmptyLineLeavesDefaultOnlyWithoutDefaultClass) {
    std::unique_ptr<CObject> read(ReadObject("CObjPropHolder\r\n{\r\nItem=\r\nExtra=\r\n}\r\n"));
    ASSERT_NE(read, nullptr);
    CClassInfo* info = CObjPropHolder::SGetClassInfo();
    // "Item=" empties a property that has a default class, so it is no longer default; Extra,
    // which has none, stays default.
    EXPECT_FALSE(PropertyOf(info, "Item")->IsDefault(read.get()));
    EXPECT_TRUE(PropertyOf(info, "Extra")->IsDefault(read.get()));
    // Written back as a name with nothing after it.
    EXPECT_NE(SaveText(*read).find("\tItem=\r\n"), std::string::npos);
}

TEST(PObjectPropertyTest, SameClassLineReusesTheObject) {
    std::unique_ptr<CObjPropHolder> holder(MakeHolder());
    CObject* before = holder->m_Item;
    const std::string text = "CObjPropHolder\r\n{\r\nItem=CObjPropNumber\r\n{\r\nScale=7\r\n}\r\n}\r\n";
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    ASSERT_TRUE(holder->ReadText(stream, false));
    // A line naming the class the holder already has keeps the existing object and reads the block
    // into it.
    EXPECT_EQ(holder->m_Item, before);
    EXPECT_EQ(As<CObjPropNumber>(holder->m_Item)->m_Scale, 7);
    // Loading hands the owned object a pointer checked against the base class.
    EXPECT_EQ(As<CObjPropValueBase>(holder->m_Item)->m_OwnerClass, CObjPropValueBase::SGetClassInfo());
    EXPECT_EQ(As<CObjPropValueBase>(holder->m_Item)->m_AfterLoadCalls, 1);
}

TEST(PObjectPropertyTest, OwnedObjectsLearnTheStreamsReferenceSetting) {
    for (bool referencesOff : {true, false}) {
        std::unique_ptr<CObjPropHolder> holder(MakeHolder());
        const std::string text = "CObjPropHolder\r\n{\r\nItem=CObjPropSize\r\n{\r\nSize=9\r\n}\r\n}\r\n";
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ,
                          referencesOff);
        stream.SetSilent(true);
        ASSERT_TRUE(holder->ReadText(stream, false)) << stream.GetErrorMessage().GetText();
        auto* item = As<CObjPropSize>(holder->m_Item);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(9, item->m_Size);
        EXPECT_EQ(1, item->m_AfterLoadCalls);
        // With references on the owner pointer is left out, as the stream's own AfterLoad does.
        EXPECT_EQ(referencesOff ? CObjPropValueBase::SGetClassInfo() : nullptr, item->m_OwnerClass) << referencesOff;
    }
}

TEST(PObjectPropertyTest, InvalidClassesAreRecordedBySilentStreams) {
    struct Case {
        const char* value;
        const char* message;
    };
    // The three cases cover an unknown name, a known class outside the base, and the abstract base
    // itself.
    const Case cases[] = {
        {"CNoSuchThing", "Tried to use an unknown class CNoSuchThing"},
        {"CObjPropUnrelated",
         "Tried to use a CObjPropUnrelated for a Item when a CObjPropValueBase is expected. Last file opened = "},
        {"CObjPropValueBase", "Tried to use the abstract class \"CObjPropValueBase\" for a \"Item\" "
                              "(CObjPropValueBase). Last file opened = "},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("CObjPropHolder\r\n{\r\nItem=") + c.value + "\r\n{\r\n}\r\n}\r\n";
        CJString error;
        EXPECT_EQ(ReadObject(text, true, &error), nullptr) << c.value;
        // rfind with position 0 tests only that the error starts with the expected message; the
        // file name that follows can vary.
        EXPECT_EQ(std::string(error.GetText()).rfind(c.message, 0), 0u) << error.GetText();
    }
}

TEST(PObjectPropertyDeathTest, InvalidClassInOwnDataEndsTheProgram) {
    const char* values[] = {"CNoSuchThing", "CObjPropUnrelated", "CObjPropValueBase"};
    for (const char* value : values) {
        const std::string text = std::string("CObjPropHolder\r\n{\r\nItem=") + value + "\r\n{\r\n}\r\n}\r\n";
        // Without silent mode, each invalid class ends the program with code 255 and "Invalid
        // class type" in its message.
        EXPECT_EXIT(ReadObject(text, false), testing::ExitedWithCode(255), "Invalid class type");
    }
}

TEST(PObjectPropertyTest, EmbeddedFormWritesPlainLinesAndReadsThemBack) {
    CObjPropEmbedHolder holder;
    holder.SetDefaults();
    auto* size = new CObjPropSize();
    size->SetDefaults();
    size->m_Amount = 5;
    size->m_Size = 8;
    PropertyOf(CObjPropEmbedHolder::SGetClassInfo(), "Inner")->StoreValue(&holder, size);
    holder.m_Tail = 3;

    const std::string text = SaveText(holder);
    // No "Inner=" line is written; Amount and Size appear as the holder's own lines before Tail.
    EXPECT_EQ(text, "CObjPropEmbedHolder\r\n{\r\n\tAmount=5\r\n\tSize=8\r\n\tTail=3\r\n}\r\n");

    // Claimed lines are read into an object of the base class; here that class is abstract, so nothing is kept.
    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr);
    auto* embed = As<CObjPropEmbedHolder>(read.get());
    // Tail is still read, because the lines claimed for the abstract base are dropped without
    // losing the stream's place.
    EXPECT_EQ(embed->m_Inner, nullptr);
    EXPECT_EQ(embed->m_Tail, 3);

    // An existing owned object receives the lines until a name it does not know.
    CObjPropEmbedHolder target;
    target.SetDefaults();
    auto* existing = new CObjPropSize();
    target.m_Inner = existing;
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    ASSERT_TRUE(target.ReadText(stream, false));
    // The existing object is kept, and its values are replaced by the claimed lines.
    ASSERT_EQ(target.m_Inner, existing);
    EXPECT_EQ(existing->m_Amount, 5);
    EXPECT_EQ(existing->m_Size, 8);
    EXPECT_EQ(target.m_Tail, 3);
    EXPECT_TRUE(target.IsEqual(holder));
}

TEST(PObjectPropertyTest, EmbeddedLinesCreateAnObjectOfTheBaseClass) {
    struct Case {
        const char* body;
        int amount;
        int size;
        int tail;
    };
    const Case cases[] = {
        {"Amount=5\r\nSize=8\r\nTail=3\r\n", 5, 8, 3},
        {"Tail=3\r\nAmount=5\r\n", 5, 4, 3},
        // A repeated first property begins the object again.
        {"Amount=5\r\nSize=8\r\nAmount=6\r\n", 6, 4, 0},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("CObjPropSizeEmbedHolder\r\n{\r\n") + c.body + "}\r\n";
        std::unique_ptr<CObject> read(ReadObject(text));
        ASSERT_NE(read, nullptr) << c.body;
        auto* holder = As<CObjPropSizeEmbedHolder>(read.get());
        ASSERT_NE(holder->m_Inner, nullptr) << c.body;
        EXPECT_EQ(As<CObjPropSize>(holder->m_Inner)->m_Amount, c.amount) << c.body;
        EXPECT_EQ(As<CObjPropSize>(holder->m_Inner)->m_Size, c.size) << c.body;
        EXPECT_EQ(holder->m_Tail, c.tail) << c.body;
        // Reading the saved text again and saving once more must give the same text, so the
        // embedded form is stable.
        std::unique_ptr<CObject> again(ReadObject(SaveText(*read)));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(SaveText(*again), SaveText(*read));
    }
}

TEST(PObjectPropertyTest, ClaimsTheBaseClassFirstPropertyName) {
    CPObjectProperty* inner = PropertyOf(CObjPropEmbedHolder::SGetClassInfo(), "Inner");
    // Matching ignores case, and only the base class's first property is claimed, not another
    // property like Size.
    EXPECT_TRUE(inner->ClaimsName(CJString("amount")));
    EXPECT_FALSE(inner->ClaimsName(CJString("Size")));
    CPObjectProperty bare("Bare", 0, sizeof(CObject*), 0, CObjPropUnrelated::SGetClassInfo());
    // A base with no own properties claims no name, not even the "Dynamic Properties" block.
    EXPECT_FALSE(bare.ClaimsName(CJString("Dynamic Properties")));
}

TEST(PObjectPropertyTest, ClassOnlyModeKeepsTheClassAndSkipsTheBlock) {
    const std::string text =
        "CObjPropClassOnlyHolder\r\n{\r\nKind=CObjPropSize\r\n{\r\nSize=99\r\n}\r\nAfter=6\r\n}\r\n";
    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr);
    auto* holder = As<CObjPropClassOnlyHolder>(read.get());
    // No object is kept, and After=6, read after the skipped block, still arrives.
    EXPECT_EQ(holder->m_Kind, nullptr);
    EXPECT_EQ(holder->m_After, 6);
    // GetClassRead gives back the class named on the Kind line.
    EXPECT_EQ(PropertyOf(CObjPropClassOnlyHolder::SGetClassInfo(), "Kind")->GetClassRead(),
              CObjPropSize::SGetClassInfo());
}

TEST(PObjectPropertyTest, SetDefaultStoresThroughTheSetter) {
    CObjPropClassOnlyHolder holder;
    holder.SetDefaults();
    // SetDefaults calls the setter exactly once, passing a new object of the default class.
    EXPECT_EQ(holder.m_SetterCalls, 1);
    ASSERT_NE(holder.m_Flavour, nullptr);
    EXPECT_EQ(holder.m_Flavour->GetClassInfo(), CObjPropSize::SGetClassInfo());
}

TEST(PObjectPropertyTest, BinaryAndTaggedForms) {
    std::unique_ptr<CObjPropHolder> holder(MakeHolder());
    As<CObjPropNumber>(holder->m_Item)->m_Scale = 11;

    CObjectStream out;
    out.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    holder->WriteBinary(out);
    size_t size = 0;
    uint8_t* block = out.GetBuf()->DetachBlock(&size);
    out.Close();

    CObjPropHolder read;
    read.SetDefaults();
    // An Extra object is set before reading, to check that the binary form, written with Extra
    // null, clears it.
    read.m_Extra = new CObjPropSize();
    CObjectStream in;
    in.OpenMemory(new CMemFileBuf(block, size, true), FILE_READ, true);
    ASSERT_TRUE(read.ReadBinary(in));
    EXPECT_TRUE(read.IsEqual(*holder));
    EXPECT_EQ(read.m_Extra, nullptr);

    CObjectStream tagged;
    tagged.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    holder->WriteTagged(tagged);
    auto* memory = static_cast<CMemFileBuf*>(tagged.GetBuf());
    const std::string text(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
    // In the tagged form the class tag is nested inside the property tag.
    EXPECT_NE(text.find("<Item><CObjPropNumber>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Scale>11</Scale>"), std::string::npos) << text;
}

TEST(PObjectPropertyTest, BinaryRecordOfAnUnknownOrUnfitClassFailsSilently) {
    // An unknown name, and a known class outside the property's base class.
    for (const char* className : {"CNoSuchThing", "CObjPropUnrelated"}) {
        SCOPED_TRACE(className);
        CObjectStream out;
        out.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
        // The record is built by hand: the class name as a counted string, then a body.
        out.WriteCountedString(className);
        CObjPropUnrelated().WriteBinary(out);
        size_t size = 0;
        uint8_t* block = out.GetBuf()->DetachBlock(&size);
        out.Close();

        CObjPropHolder holder;
        CObjectStream in;
        in.OpenMemory(new CMemFileBuf(block, size, true), FILE_READ, true);
        in.SetSilent(true);
        // ReadBinary reports failure and stores nothing, even in silent mode.
        EXPECT_FALSE(PropertyOf(CObjPropHolder::SGetClassInfo(), "Extra")->ReadBinary(&holder, in));
        EXPECT_EQ(holder.m_Extra, nullptr);
    }
}

TEST(PObjectPropertyTest, DifferencesRoundTrip) {
    struct Case {
        CClassInfo* itemClass; // null: no owned object
        int scale;
    };
    const Case cases[] = {
        {CObjPropNumber::SGetClassInfo(), 2},  // nothing changed
        {CObjPropNumber::SGetClassInfo(), 30}, // same class, changed value
        {CObjPropSize::SGetClassInfo(), 0},    // another class
        {nullptr, 0},                          // removed
    };
    for (const Case& c : cases) {
        std::unique_ptr<CObjPropHolder> reference(MakeHolder());
        std::unique_ptr<CObjPropHolder> changed(MakeHolder());
        CPObjectProperty* item = PropertyOf(CObjPropHolder::SGetClassInfo(), "Item");
        // Each case changes the copy in a different way: removing the object, changing its class,
        // or changing a value in place.
        if (c.itemClass == nullptr)
            item->StoreValue(changed.get(), nullptr);
        else if (c.itemClass != CObjPropNumber::SGetClassInfo())
            item->ChangeClass(changed.get(), c.itemClass);
        else
            As<CObjPropNumber>(changed->m_Item)->m_Scale = c.scale;

        CBlockStream stream;
        changed->WriteDelta(stream, reference.get());
        std::unique_ptr<CObject> copy(reference->Duplicate());
        // The difference is read into a duplicate of the reference, so applying it must rebuild
        // the changed holder.
        copy->ReadDelta(stream);
        EXPECT_TRUE(copy->IsEqual(*changed)) << c.scale;
    }
}

TEST(PObjectPropertyTest, CopyKeepsSameClassObjectsAndDuplicatesOthers) {
    std::unique_ptr<CObjPropHolder> source(MakeHolder());
    std::unique_ptr<CObjPropHolder> target(MakeHolder());
    As<CObjPropNumber>(source->m_Item)->m_Scale = 40;
    CObject* kept = target->m_Item;
    target->CopyFrom(*source);
    // When the classes match, the target's own object is kept and only its values are copied.
    EXPECT_EQ(target->m_Item, kept);
    EXPECT_TRUE(target->IsEqual(*source));

    PropertyOf(CObjPropHolder::SGetClassInfo(), "Item")->ChangeClass(source.get(), CObjPropSize::SGetClassInfo());
    target->CopyFrom(*source);
    // When the classes differ, the target receives a new object, not the source's own object.
    ASSERT_NE(target->m_Item, source->m_Item);
    EXPECT_EQ(target->m_Item->GetClassInfo(), CObjPropSize::SGetClassInfo());
    EXPECT_TRUE(target->IsEqual(*source));

    PropertyOf(CObjPropHolder::SGetClassInfo(), "Item")->StoreValue(source.get(), nullptr);
    EXPECT_FALSE(target->IsEqual(*source));
    target->CopyFrom(*source);
    // A null source value makes the copy clear the target's object.
    EXPECT_EQ(target->m_Item, nullptr);
    EXPECT_TRUE(target->IsEqual(*source));
}

TEST(PObjectPropertyTest, DefaultTextGivesTheDefaultObject) {
    CPObjectProperty property("Value", 0, sizeof(CObject*), 0, CObjPropValueBase::SGetClassInfo(), kPropertyNormal,
                              CObjPropSize::SGetClassInfo());
    CObjPropNumber model;
    model.SetDefaults();
    model.m_Scale = 17;
    property.SetDefaultObject(&model);
    // Setting a default object clears the default class, which was CObjPropSize.
    EXPECT_EQ(property.GetDefaultClass(), nullptr);
    EXPECT_TRUE(property.HasDefaultText());
    EXPECT_TRUE(property.GetDefaultIsSimple());

    // The created object is a new copy of the model, with Scale 17, and is owned by the caller.
    std::unique_ptr<CObject> made(property.CreateDefaultObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsEqual(model));

    // A clone of the property keeps the default object.
    std::unique_ptr<CProperty> clone(property.Clone());
    std::unique_ptr<CObject> fromClone(static_cast<CPObjectProperty*>(clone.get())->CreateDefaultObject());
    ASSERT_NE(fromClone, nullptr);
    EXPECT_TRUE(fromClone->IsEqual(model));
}

TEST(PObjectPropertyTest, InlineModes) {
    CPObjectProperty property("Value", 0, sizeof(CObject*), 0, CObjPropValueBase::SGetClassInfo());
    // A dynamic value block stands in for the owner: the member is at its start.
    CObject* slot = nullptr;
    auto* owner = reinterpret_cast<CObject*>(&slot);
    // A null slot does not count as inline.
    EXPECT_FALSE(property.IsInline(owner));
    property.SetInlineMode(7);
    // The mode reads back as kInlineAlways, after which even the null slot counts as inline.
    EXPECT_EQ(property.GetInlineMode(), CPObjectProperty::kInlineAlways);
    EXPECT_TRUE(property.IsInline(owner));
}

TEST(PObjectPropertyTest, EditorChoicesAndActions) {
    CPObjectProperty* item = PropertyOf(CObjPropHolder::SGetClassInfo(), "Item");
    EXPECT_EQ(item->GetEditorRootClass(false), CObjPropValueBase::SGetClassInfo());
    item->SetAlternativeClass(CObjPropSize::SGetClassInfo());
    // With an alternative class set, the editor's root becomes that class unless true is passed to
    // ignore it.
    EXPECT_EQ(item->GetEditorRootClass(false), CObjPropSize::SGetClassInfo());
    EXPECT_EQ(item->GetEditorRootClass(true), CObjPropValueBase::SGetClassInfo());
    // The property is shared by every test through the class info, so the alternative is cleared
    // again here.
    item->SetAlternativeClass(nullptr);

    // The stripped word is "ObjPropValue", taken from "CObjPropValueBase".
    EXPECT_STREQ(CPObjectProperty::GetStrippedClassWord(CObjPropValueBase::SGetClassInfo()).GetText(), "ObjPropValue");
    CDynamicArray<CClassInfo*> offered;
    CPObjectProperty::CollectOfferedClasses(CObjPropValueBase::SGetClassInfo(), offered);
    // Only the two concrete descendants are offered; the abstract base itself is not.
    ASSERT_EQ(offered.GetCount(), 2u);
    EXPECT_TRUE(offered.Contains(CObjPropNumber::SGetClassInfo()));
    EXPECT_TRUE(offered.Contains(CObjPropSize::SGetClassInfo()));

    // Words that match without regard to case are written once; different words are joined with a
    // space.
    EXPECT_STREQ(CPObjectProperty::MakeInlineLabel(CJString("Speed"), CJString("speed")).GetText(), "Speed");
    EXPECT_STREQ(CPObjectProperty::MakeInlineLabel(CJString("Speed"), CJString("Amount")).GetText(), "Speed Amount");

    std::unique_ptr<CObjPropHolder> holder(MakeHolder());
    As<CObjPropValueBase>(holder->m_Item)->m_Amount = 12;
    // Changing the class makes a new object that keeps the shared Amount of 12 and gives Size its
    // default of 4.
    CObject* changed = item->ChangeClass(holder.get(), CObjPropSize::SGetClassInfo());
    ASSERT_EQ(holder->m_Item, changed);
    EXPECT_EQ(As<CObjPropSize>(changed)->m_Amount, 12);
    EXPECT_EQ(As<CObjPropSize>(changed)->m_Size, 4);

    // With true, the deleted value is replaced by a new object of the default class; with false,
    // the property is left null.
    item->DeleteValue(holder.get(), true);
    ASSERT_NE(holder->m_Item, nullptr);
    EXPECT_EQ(holder->m_Item->GetClassInfo(), CObjPropNumber::SGetClassInfo());
    item->DeleteValue(holder.get(), false);
    EXPECT_EQ(holder->m_Item, nullptr);
}

TEST(PObjectPropertyTest, DeletedObjectsAreAnnounced) {
    static int s_Announced = 0;
    // The listener counts announcements; destroying one defaulted holder produces exactly one.
    SetObjectDeletedListener([](CObject*) { ++s_Announced; });
    { std::unique_ptr<CObjPropHolder> holder(MakeHolder()); }
    // The listener is removed so that deletions in later tests are not counted.
    SetObjectDeletedListener(nullptr);
    EXPECT_EQ(s_Announced, 1);
}

TEST(PObjectPropertyTest, DynamicObjectIsStoredOnlyOnceSet) {
    std::unique_ptr<CObjPropHolder> holder(MakeHolder());
    EXPECT_FALSE(holder->HasDynamicValue(g_AttachmentProperty));
    // Before any set, both Get and Take return null, and no "Dynamic Properties" block is written.
    EXPECT_EQ(g_AttachmentProperty->GetDynamicObject(holder.get()), nullptr);
    EXPECT_EQ(g_AttachmentProperty->TakeDynamicObject(holder.get()), nullptr);
    EXPECT_EQ(SaveText(*holder).find("Dynamic Properties"), std::string::npos);

    auto* size = new CObjPropSize();
    size->SetDefaults();
    size->m_Size = 21;
    g_AttachmentProperty->SetDynamicObject(holder.get(), size);
    EXPECT_EQ(g_AttachmentProperty->GetDynamicObject(holder.get()), size);

    const std::string text = SaveText(*holder);
    // The object is written inside the "Dynamic Properties" block, under its name and class, like
    // an ordinary owned object.
    EXPECT_NE(text.find("\tDynamic Properties=1\r\n\t{\r\n\t\tAttachment=CObjPropSize\r\n"), std::string::npos) << text;
    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr);
    CObject* attached = g_AttachmentProperty->GetDynamicObject(read.get());
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(As<CObjPropSize>(attached)->m_Size, 21);
    EXPECT_TRUE(read->IsEqual(*holder));

    // Take hands the object to the caller and removes it from the holder, so a later Get returns
    // null.
    std::unique_ptr<CObject> taken(g_AttachmentProperty->TakeDynamicObject(holder.get()));
    EXPECT_EQ(taken.get(), size);
    EXPECT_EQ(g_AttachmentProperty->GetDynamicObject(holder.get()), nullptr);
}

} // namespace
