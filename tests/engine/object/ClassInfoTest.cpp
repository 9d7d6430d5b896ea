// Tests of the class registry: stored versions, lookup by name, alias and 'C' retry, replacement by version,
// categories, inherited property clones, property lookup, user names, dynamic properties and the fatal report.
#include "engine/object/ClassInfo.h"

#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The test classes have virtual functions, like every registered class; their member offsets are still plain.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// A class registered in the process-wide registry. Its two int members are exposed as properties
// at their member offsets.
class CRegistryTestThing : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    static void RegisterProperties();

    int32_t m_Count = 0;
    int32_t m_Speed = 0;
};

void CRegistryTestThing::RegisterProperties() {
    CClassInfo* info = SGetClassInfo();
    // The name carries a "Counts/" path. Lookups find it as "Count" and not as "Counts", and
    // GetItemName returns "Count".
    info->AddProperty(
        new CIntProperty("Counts/Count", PROPERTY_MEMBER(CRegistryTestThing, m_Count), 1, 0, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Speed", PROPERTY_MEMBER(CRegistryTestThing, m_Speed), 1, 0, nullptr, 0, 0));
    // SetOldName acts on the property added last, so it has to follow the Speed registration to
    // make "Velocity" an old name of Speed.
    info->GetLastProperty()->SetOldName("Velocity");
    info->AddIgnoredProperty("Obsolete Setting");
    // The subcategory reaches the derived class's category path as "Miscellaneous/Bricks".
    info->SetSubCategory("Bricks");
}

// A null parent here still leaves CObject as the parent, as the IsKindOf and version checks show.
// That differs from kNoParent, which MakeRecord uses to give a record no parent at all.
IMPLEMENT_CLASS_INFO(CRegistryTestThing, nullptr, 2.0f, false, &CRegistryTestThing::RegisterProperties);

// Adds no properties and has no registration function. Its three properties are clones of the
// parent's.
class CRegistryTestDerived : public CRegistryTestThing {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

IMPLEMENT_CLASS_INFO(CRegistryTestDerived, CRegistryTestThing::SGetClassInfo(), 1.0f, false, nullptr);

CIntProperty* MakeIntProperty(const char* name) {
    return new CIntProperty(name, 0, 4, 0, 1, 0, nullptr, 0, 0);
}

// Records outside the process-wide registry: no parent, so nothing else keeps pointers to them.
CNormalClassInfo* MakeRecord(const char* name, float version, CClassInfo* parent = nullptr, bool abstract = false,
                             RegisterPropertiesFunction registration = nullptr) {
    // The constructor stores the record in the slot passed as &record, and the slot gives the
    // pointer back. Abstract records get no create function. Callers delete the record, children
    // before parents.
    CNormalClassInfo* record = nullptr;
    const CreateObjectFunction create = abstract ? nullptr : &CreateObjectOf<CRegistryTestThing>;
    if (parent)
        new CNormalClassInfo(&record, name, version, parent, sizeof(CObject), abstract, create, nullptr, registration);
    else
        new CNormalClassInfo(&record, name, version, kNoParent, sizeof(CObject), abstract, create, nullptr,
                             registration);
    return record;
}

// A captureless lambda cannot capture the record, so the registration function reaches it through
// this static slot.
CNormalClassInfo* s_TwoOwn = nullptr;

TEST(ClassInfoTest, StoredVersionCountsOwnPropertiesAndParent) {
    CNormalClassInfo* parent = MakeRecord("CVersionParent", 3.0f);
    EXPECT_FLOAT_EQ(parent->GetVersion(), 3.0f);
    CNormalClassInfo* child = MakeRecord("CVersionChild", 1.0f, parent);
    // The stored version is not the declared one. Declared 1 under a parent of 3 is stored as 10.
    EXPECT_FLOAT_EQ(child->GetVersion(), 10.0f);

    // The slot is written before the registration function runs, so that it can reach the record.
    CNormalClassInfo* twoOwn = nullptr;
    new CNormalClassInfo(&s_TwoOwn, "CVersionChild2", 1.0f, parent, sizeof(CObject), false, nullptr, nullptr, [] {
        ASSERT_NE(s_TwoOwn, nullptr);
        s_TwoOwn->AddProperty(MakeIntProperty("A"));
        s_TwoOwn->AddProperty(MakeIntProperty("B"));
    });
    twoOwn = s_TwoOwn;
    // Two own properties raise the stored version to 24, against 10 without them. The parent has
    // no properties, so none are inherited.
    EXPECT_FLOAT_EQ(twoOwn->GetVersion(), 24.0f);
    EXPECT_EQ(twoOwn->GetPropertyCount(), 2u);
    EXPECT_EQ(twoOwn->GetInheritedCount(), 0u);

    // A class of the program: declared 2, two own properties, parent CObject with one property of its own.
    EXPECT_FLOAT_EQ(CObject::SGetClassInfo()->GetVersion(), 7.0f);
    // 2, 14 and 21 add up to the 37 that the derived class's stored version is built from.
    EXPECT_FLOAT_EQ(CRegistryTestThing::SGetClassInfo()->GetVersion(), 2.0f + 14.0f + 21.0f);
    // With no own properties, both cases fit the declared version plus three times the parent's: 1
    // + 3 * 3 = 10 here and 1 + 3 * 37 for this class.
    EXPECT_FLOAT_EQ(CRegistryTestDerived::SGetClassInfo()->GetVersion(), 1.0f + 3.0f * 37.0f);
    delete twoOwn;
    delete child;
    delete parent;
}

TEST(ClassInfoTest, FindClassByNameAliasAndCRetry) {
    // Every lookup must give the same answer whether or not the list has been sorted.
    for (bool sorted : {false, true}) {
        CClassInfoList list;
        list.AddClass(MakeRecord("CZebra", 1.0f));
        list.AddClass(MakeRecord("CSprite", 1.0f));
        list.AddClass(MakeRecord("CCannon", 1.0f));
        CNormalClassInfo* ball = MakeRecord("CBall", 1.0f);
        ball->AddAlias("OldBall");
        list.AddClass(ball);
        if (sorted)
            list.Sort();
        EXPECT_EQ(list.IsSorted(), sorted);

        struct Case {
            const char* name;
            const char* found;
        } cases[] = {{"CSprite", "CSprite"}, {"csprite", "CSprite"}, {"Sprite", "CSprite"}, {"cannon", "CCannon"},
                     {"Cannon", nullptr},    {"oldball", "CBall"},   {"Ball", "CBall"},     {"Nothing", nullptr}};
        for (const Case& c : cases) {
            int index = 99;
            CClassInfo* record = list.FindClass(c.name, &index);
            if (c.found) {
                ASSERT_NE(record, nullptr) << c.name;
                EXPECT_STREQ(record->GetName(), c.found) << c.name;
                EXPECT_EQ(list.GetAt(index), record);
            } else {
                EXPECT_EQ(record, nullptr) << c.name;
                // A failed lookup writes -1 to the index, replacing the 99 preset by the test.
                EXPECT_EQ(index, -1);
            }
        }
        EXPECT_EQ(list.FindClass("OldBall"), ball);
        // An index past the end returns null.
        EXPECT_EQ(list.GetAt(99), nullptr);
    }
}

TEST(ClassInfoTest, SecondRegistrationNeedsHigherVersion) {
    CClassInfoList list;
    CNormalClassInfo* first = MakeRecord("CTwice", 2.0f);
    CNormalClassInfo* second = MakeRecord("CTwice", 1.0f);
    list.AddClass(first);
    // A second record of the same name with a lower version is not added. The first stays, the
    // count stays 1, and the test frees the rejected record itself.
    list.AddClass(second);
    EXPECT_EQ(list.FindClass("CTwice"), first);
    EXPECT_EQ(list.GetCount(), 1);
    delete second;

    CNormalClassInfo* older = MakeRecord("COnce", 1.0f);
    CNormalClassInfo* newer = MakeRecord("COnce", 2.0f);
    list.AddClass(older);
    list.Sort();
    // A higher version replaces the older record in place. The count stays 2, the old record is no
    // longer listed, and the list is marked unsorted.
    list.AddClass(newer);
    EXPECT_FALSE(list.IsSorted());
    EXPECT_EQ(list.FindClass("COnce"), newer);
    EXPECT_EQ(list.IndexOf(older), -1);
    EXPECT_EQ(list.GetCount(), 2);
    delete older;
}

TEST(ClassInfoTest, CategoriesFollowTheParentPathAtCreation) {
    CNormalClassInfo* root = MakeRecord("CCategoryRoot", 1.0f);
    // A record created without a category gets "Miscellaneous". The path joins category and
    // subcategory with '/' only when the subcategory is not empty.
    EXPECT_STREQ(root->GetCategory().GetText(), "Miscellaneous");
    EXPECT_STREQ(root->GetCategoryPath().GetText(), "Miscellaneous");
    root->SetSubCategory("Bricks");
    EXPECT_STREQ(root->GetCategoryPath().GetText(), "Miscellaneous/Bricks");
    CNormalClassInfo* child = MakeRecord("CCategoryChild", 1.0f, root);
    // A child takes its parent's full category path as its own category when it is created.
    EXPECT_STREQ(child->GetCategory().GetText(), "Miscellaneous/Bricks");
    EXPECT_STREQ(child->GetCategoryPath().GetText(), "Miscellaneous/Bricks");
    child->SetCategory("Power Ups");
    child->SetSubCategory("");
    EXPECT_STREQ(child->GetCategoryPath().GetText(), "Power Ups");
    EXPECT_STREQ(CRegistryTestDerived::SGetClassInfo()->GetCategoryPath().GetText(), "Miscellaneous/Bricks");
    delete child;
    delete root;
}

TEST(ClassInfoTest, InheritedPropertiesAreClones) {
    CClassInfo* parent = CRegistryTestThing::SGetClassInfo();
    CClassInfo* child = CRegistryTestDerived::SGetClassInfo();
    ASSERT_EQ(parent->GetPropertyCount(), 3u);
    ASSERT_EQ(child->GetPropertyCount(), 3u);
    EXPECT_EQ(child->GetInheritedCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Each inherited property is a separate object that keeps the parent's name and member
        // offset.
        EXPECT_NE(child->GetProperty(i), parent->GetProperty(i));
        EXPECT_EQ(child->GetProperty(i)->GetName().Compare(parent->GetProperty(i)->GetName()), 0);
        EXPECT_EQ(child->GetProperty(i)->GetMemberOffset(), parent->GetProperty(i)->GetMemberOffset());
    }
    EXPECT_STREQ(child->GetItemName(1), "Count");
    // Index 3 is past the three properties, so null is returned.
    EXPECT_EQ(child->GetItemName(3), nullptr);
    // IsKindOf follows the parent chain upward, through Thing to CObject, and never downward.
    EXPECT_TRUE(child->IsKindOf(parent));
    EXPECT_TRUE(child->IsKindOf(CObject::SGetClassInfo()));
    EXPECT_FALSE(parent->IsKindOf(child));
    EXPECT_EQ(child->GetProperty(1)->GetElementIndex(), -1);
}

TEST(ClassInfoTest, FindPropertyByNameOldNameAndOffset) {
    CClassInfo* info = CRegistryTestThing::SGetClassInfo();
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"Count", 1}, {"speed", 2}, {"Count", 1}, {"VELOCITY", 2}, {"Missing", -1}, {"Counts", -1}};
    for (const Case& c : cases) {
        int index = 99;
        CProperty* property = info->FindProperty(c.name, &index);
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(property, c.index >= 0 ? info->GetProperty(static_cast<size_t>(c.index)) : nullptr);
    }
    EXPECT_EQ(info->FindPropertyByOffset(PROPERTY_MEMBER_OFFSET(CRegistryTestThing, m_Speed)), info->GetProperty(2));
    // No property starts at offset 3, so the lookup by offset fails.
    EXPECT_EQ(info->FindPropertyByOffset(3), nullptr);
    // Ignored names compare without regard to case. The derived class sees its parent's ignored
    // names, and CObject does not.
    EXPECT_TRUE(info->IsIgnoredProperty("obsolete setting"));
    EXPECT_TRUE(CRegistryTestDerived::SGetClassInfo()->IsIgnoredProperty("OBSOLETE SETTING"));
    EXPECT_FALSE(CObject::SGetClassInfo()->IsIgnoredProperty("Obsolete Setting"));
}

TEST(ClassInfoTest, DisplayAndUserNames) {
    struct Case {
        const char* className;
        const char* override;
        const char* word;
        const char* display;
        const char* user;
    } cases[] = {
        {"CBrick", nullptr, nullptr, "Brick", "Brick"},
        {"Cannon", nullptr, nullptr, "Cannon", "Cannon"},
        {"CBrickPlugInOrbit", nullptr, nullptr, "BrickPlugInOrbit", "Brick Plug In Orbit"},
        {"CBrickPlugInOrbit", nullptr, "BrickPlugIn", "BrickPlugInOrbit", "Orbit"},
        {"COrbitPlugIn", nullptr, "plugin", "OrbitPlugIn", "Orbit"},
        {"CPowerUpExtraBall", nullptr, "PowerUp", "PowerUpExtraBall", "Extra Ball"},
        {"CPowerUp", nullptr, "PowerUp", "PowerUp", "Power Up"},
        {"CThing", "Fancy OrbitAction", "Action", "Thing", "Fancy Orbit"},
    };
    for (const Case& c : cases) {
        CNormalClassInfo* record = MakeRecord(c.className, 1.0f);
        // The override changes only the user name. GetDisplayName still reports "Thing", while the
        // user name comes from "Fancy OrbitAction" minus "Action".
        if (c.override)
            record->SetDisplayName(c.override);
        EXPECT_STREQ(record->GetDisplayName().GetText(), c.display) << c.className;
        CJString user;
        record->GetUserName(user, c.word);
        EXPECT_STREQ(user.GetText(), c.user) << c.className;
        delete record;
    }
}

TEST(ClassInfoTest, DynamicPropertiesReachEveryDerivedClass) {
    CNormalClassInfo* root = MakeRecord("CDynamicRoot", 1.0f);
    CNormalClassInfo* early = MakeRecord("CDynamicEarly", 1.0f, root);
    CProperty* glow = MakeIntProperty("Glow");
    glow->SetOldName("Shine");
    // Glow is registered on the root after Early already exists. Late is created only after both
    // registrations, so Early, Late and the root must all see both properties.
    root->RegisterDynamicProperty(glow, 2);
    CProperty* alpha = MakeIntProperty("Alpha");
    // The registrar registers Alpha on the root and also gives it its description.
    CDynamicPropertyRegistrar registrar(root, alpha, 1, "How opaque");
    EXPECT_STREQ(alpha->GetDescription().GetText(), "How opaque");
    CNormalClassInfo* late = MakeRecord("CDynamicLate", 1.0f, early);

    EXPECT_TRUE(glow->IsDynamic());
    for (CClassInfo* record :
         {static_cast<CClassInfo*>(root), static_cast<CClassInfo*>(early), static_cast<CClassInfo*>(late)}) {
        CDynamicPropertyRegistry* registry = record->GetDynamicPropertyRegistry();
        ASSERT_EQ(registry->GetCount(), 2);
        // Sorted by name.
        EXPECT_STREQ(registry->GetItemName(0), "Alpha");
        // Entry 1 is Glow, which carries the value 2 given at registration.
        EXPECT_EQ(registry->GetValueAt(1), 2);
        EXPECT_EQ(registry->FindByName("glow"), glow);
        EXPECT_EQ(registry->FindByName("Shine"), glow);
        EXPECT_EQ(registry->FindByName("Nothing"), nullptr);
    }
    CDynamicPropertyRegistry* global = GetGlobalDynamicPropertyRegistry();
    int occurrences = 0;
    for (int i = 0; i < global->GetCount(); ++i)
        occurrences += global->GetPropertyAt(i) == glow;
    EXPECT_EQ(occurrences, 1);
    EXPECT_EQ(global->FindByName("Glow"), glow);
    delete late;
    delete early;
    delete root;
}

TEST(ClassInfoTest, CreateObjectByNameFromTheRegistry) {
    CClassInfoList* list = GetClassInfoList();
    list->Sort();
    // The class is found without its leading 'C'. With the last argument false, a failed lookup
    // returns null instead of stopping the program.
    CObject* object = list->CreateObject("RegistryTestDerived", nullptr, -1, false);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassInfo(), CRegistryTestDerived::SGetClassInfo());
    EXPECT_TRUE(object->IsKindOf(CRegistryTestThing::SGetClassInfo()));
    delete object;
    // CObject is abstract, so it cannot be created.
    EXPECT_EQ(list->CreateObject("CObject", nullptr, -1, false), nullptr);
    EXPECT_EQ(list->CreateObject("NoSuchClassAnywhere", nullptr, -1, false), nullptr);

    CObject* many = CRegistryTestThing::SGetClassInfo()->CreateObjectArray(3);
    ASSERT_NE(many, nullptr);
    // The array holds CRegistryTestThing elements, so delete[] must use that type and not CObject.
    delete[] static_cast<CRegistryTestThing*>(many);
}

TEST(ClassInfoDeathTest, UnknownClassIsFatalWithTheReport) {
    // The threadsafe style runs the child in a fresh process, which lets each expected exit happen
    // on its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CurrentLoadSource = "Levels/Broken.txt";
    // The fatal report names the bad class and the file in CurrentLoadSource, and exits with code
    // 255.
    EXPECT_EXIT(GetClassInfoList()->CreateObject("CNoSuchBrick"), testing::ExitedWithCode(255),
                "FATAL ERROR!: Tried to use a class named \"CNoSuchBrick\" but there is no class with that name\\.  "
                "The bad class name is used in the file \"Levels/Broken.txt\"\r\n\r\nThis usually means");
    EXPECT_EXIT(GetClassInfoList()->CreateObject("CObject"), testing::ExitedWithCode(255),
                "Abstract Base Class \\(ABC\\) and can not be used.*accidentally typed \"CObject\"");
    CurrentLoadSource = "";
    // With an empty load source, the report says the location is unknown.
    EXPECT_EXIT(GetClassInfoList()->CreateObject("Nothing"), testing::ExitedWithCode(255),
                "with that name\\.  Problem originates in an unknown location\\.");
    CurrentLoadSource = "Program.EXE";
}

TEST(ClassInfoTest, StartupAndShutdownCalls) {
    static int s_Runs = 0;
    static CStartupCall* s_Self = nullptr;
    // The startup call runs its function at once during construction and passes the call object
    // itself.
    CStartupCall call([](CStartupCall* self) {
        ++s_Runs;
        s_Self = self;
    });
    EXPECT_EQ(s_Runs, 1);
    EXPECT_EQ(s_Self, &call);
    {
        // The shutdown call runs its function only when it is destroyed, so the count rises after
        // the block ends.
        CShutdownCall shutdown([] { ++s_Runs; });
        EXPECT_EQ(s_Runs, 1);
    }
    EXPECT_EQ(s_Runs, 2);
}

} // namespace

TEST(FoldedNameIndex, FindsNamesWithoutRegardToCaseAndSeparators) {
    CFoldedNameIndex names;
    // Passing true makes backslash and slash equal in lookups. The plain index treats them as
    // different, as the two lookups of "CClass1999\\Sub" show.
    CFoldedNameIndex paths(true);
    std::vector<std::string> stored;
    for (int i = 0; i < 2000; ++i)
        stored.push_back("CClass" + std::to_string(i) + "/Sub");
    for (int i = 0; i < 2000; ++i) {
        names.Add(stored[i].c_str(), i);
        paths.Add(stored[i].c_str(), i);
    }
    // Adding an equal name keeps the first value, 5, and the count stays at 2000.
    names.Add(stored[5].c_str(), 99); // the first of equal names stays
    EXPECT_EQ(names.GetCount(), 2000u);
    EXPECT_EQ(names.Find("cclass5/SUB"), 5);
    EXPECT_EQ(names.Find("CClass1999/Sub"), 1999);
    EXPECT_EQ(names.Find("CClass1999\\Sub"), -1);
    EXPECT_EQ(paths.Find("cclass1999\\sub"), 1999);
    EXPECT_EQ(names.Find("CClass2000/Sub"), -1);
    // An empty name and a null name are both misses.
    EXPECT_EQ(names.Find(""), -1);
    EXPECT_EQ(names.Find(nullptr), -1);
}

// An index emptied for an expected count forgets its old names, whether its table is kept or replaced, and still
// takes more names than it expected.
TEST(FoldedNameIndex, ClearedForAnExpectedCountHoldsOnlyTheNewNames) {
    CFoldedNameIndex names;
    std::vector<std::string> stored;
    for (int i = 0; i < 300; ++i)
        stored.push_back("Name" + std::to_string(i));
    for (int i = 0; i < 100; ++i)
        names.Add(stored[i].c_str(), i);
    // The expected counts 100, 100 and 3 are each below the 200 names added afterwards, so the
    // index must grow beyond the count it was cleared for.
    for (const size_t expected : {size_t{100}, size_t{100}, size_t{3}}) {
        names.Clear(expected);
        EXPECT_EQ(names.GetCount(), 0u);
        EXPECT_EQ(names.Find("name5"), -1);
        for (int i = 100; i < 300; ++i)
            names.Add(stored[i].c_str(), i);
        EXPECT_EQ(names.GetCount(), 200u);
        EXPECT_EQ(names.Find("NAME299"), 299);
        EXPECT_EQ(names.Find("Name99"), -1);
    }
}

TEST(ClassInfoList, AliasesAddedAfterALookupAreFound) {
    CClassInfoList* list = GetClassInfoList();
    CClassInfo* record = CObject::SGetClassInfo();
    // The first lookup runs before the alias exists. The later case-insensitive lookup still has
    // to see the alias added afterwards.
    ASSERT_EQ(list->FindClass("CObject"), record);
    EXPECT_EQ(list->FindClass("ClassInfoListLateAlias"), nullptr);
    record->AddAlias("ClassInfoListLateAlias");
    EXPECT_EQ(list->FindClass("classinfolistlatealias"), record);
    int index = -1;
    // "object" does not start with capital 'C', so the retry as "Cobject" matches "CObject". The
    // index written matches IndexOf.
    EXPECT_EQ(list->FindClass("object", &index), record); // "C" + name
    EXPECT_EQ(list->GetAt(index), record);
    EXPECT_EQ(list->IndexOf(record), index);
}
