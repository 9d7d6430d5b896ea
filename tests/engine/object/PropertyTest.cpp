// Tests of the property base: group and name splitting, the kind rules of saving and showing, tag names, named
// values added through the base, and the dynamic-property access that every property offers.
#include "engine/object/Property.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"
#include "tests/engine/object/ObjectTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Each case gives the name as registered, the kind, and the expected group, name and flags. The
// name splits at the first slash only, so "A/B/C" gives group "A" and name "B/C". A debug-kind
// name without a slash is placed in group "Debug". The hidden kind is saved but not shown.
TEST(PropertyBase, NameGroupAndKindRules) {
    struct Case {
        const char* registered;
        int32_t kind;
        const char* group;
        const char* name;
        bool shown;
        bool saved;
    };
    const Case cases[] = {
        {"Layers/Show Scoreboard", kPropertyNormal, "Layers", "Show Scoreboard", true, true},
        {"Debug/Next Action Index", kPropertyShown3, "Debug", "Next Action Index", true, true},
        {"Counter", kPropertyDebug, "Debug", "Counter", false, false},
        {"Group/Counter", kPropertyDebug, "Group", "Counter", false, false},
        {"A/B/C", kPropertyShown2, "A", "B/C", true, true},
        {"Plain", kPropertyHidden, "", "Plain", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered);
        CIntProperty property(c.registered, 0, sizeof(int32_t), 0, c.kind, 0, nullptr, 0, 0);
        EXPECT_STREQ(property.GetGroup().GetText(), c.group);
        EXPECT_STREQ(property.GetName().GetText(), c.name);
        // GetNameCopy must give the same text as GetName.
        EXPECT_STREQ(property.GetNameCopy().GetText(), c.name);
        EXPECT_EQ(property.IsVisibleInEditor(), c.shown);
        EXPECT_EQ(property.IsSavedInText(), c.saved);
        EXPECT_EQ(property.IsSavedInBinary(), c.saved);
        // Clone returns a new property that the unique_ptr owns. The clone must keep the split
        // group and the save rule.
        std::unique_ptr<CProperty> clone(property.Clone());
        EXPECT_STREQ(clone->GetGroup().GetText(), c.group);
        EXPECT_EQ(clone->IsSavedInText(), c.saved);
    }
}

// Whether this kind is shown depends only on the installed feature query. With no query installed,
// every feature counts as off.
TEST(PropertyBase, MakerOnlyKindFollowsTheGamesFeatureQuery) {
    CIntProperty property("Secret", 0, sizeof(int32_t), 0, kPropertyHarveltonOnly, 0, nullptr, 0, 0);
    EXPECT_FALSE(property.IsVisibleInEditor()) << "no game object: every feature is off";
    // This query answers true only for the one feature name it compares against, so the property
    // becomes visible.
    SetGameFeatureQuery([](const char* feature) { return std::strcmp(feature, "Harvelton Only Property") == 0; });
    EXPECT_TRUE(property.IsVisibleInEditor());
    SetGameFeatureQuery([](const char*) { return false; });
    EXPECT_FALSE(property.IsVisibleInEditor());
    // Clearing the query restores the state the other tests expect. Saving in text never depended
    // on the query.
    SetGameFeatureQuery(nullptr);
    EXPECT_TRUE(property.IsSavedInText());
}

// Each space, apostrophe, question mark and ampersand becomes one underscore. "Salt & Pepper" has
// a space, an ampersand and a space, so it gets three underscores in a row.
TEST(PropertyBase, TagNamesReplaceSpacesAndMarks) {
    EXPECT_STREQ(CProperty::MakeTagName("What's New?").GetText(), "What_s_New_");
    EXPECT_STREQ(CProperty::MakeTagName("Salt & Pepper").GetText(), "Salt___Pepper");
    EXPECT_STREQ(CProperty::MakeTagName("Plain").GetText(), "Plain");
}

// One member of each numeric type that the next test's properties point at through
// PROPERTY_MEMBER.
struct CNamedValueMembers : public CObject {
    uint32_t m_Uint = 0;
    float m_Float = 0;
    int32_t m_Int = 0;
};

// Registration code reaches every type through the base; types without named values ignore the call.
TEST(PropertyBase, NamedValuesAddedThroughTheBase) {
    // Each case pairs a property with a numeric value, the label that names that value, and the
    // text expected after the label is parsed and formatted again.
    struct Case {
        std::unique_ptr<CProperty> property;
        double value;
        const char* label;
        const char* expected; // the text of the member after the label was read back
    };
    // The unsigned property names -2, and the float property names 0.0. The int property ignores
    // AddNamedValue, so parsing "Seven" leaves its member at 0 and formatting gives "0".
    Case cases[] = {
        {std::make_unique<CUintProperty>("Uses", PROPERTY_MEMBER(CNamedValueMembers, m_Uint), kPropertyNormal, 5u,
                                         nullptr, 0u, 99u),
         -2.0, "Never", "Never"},
        {std::make_unique<CFloatProperty>("Limit", PROPERTY_MEMBER(CNamedValueMembers, m_Float), kPropertyNormal, 5.0f,
                                          nullptr, 5.0f, 9999999.0f, 1.0),
         0.0, "Unlimited", "Unlimited"},
        {std::make_unique<CIntProperty>("Count", PROPERTY_MEMBER(CNamedValueMembers, m_Int), kPropertyNormal, 3,
                                        nullptr, 0, 10),
         7.0, "Seven", "0"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        CProperty* property = c.property.get();
        // The call is made through the CProperty base pointer, so the override of each type
        // decides whether the name is kept.
        property->AddNamedValue(c.value, c.label);
        CNamedValueMembers object;
        property->ParseValue(&object, CJString(c.label), nullptr);
        CJString text;
        property->FormatValue(&object, text);
        EXPECT_STREQ(text.GetText(), c.expected);
    }
    CNamedValueMembers object;
    cases[0].property->ParseValue(&object, CJString("Never"), nullptr);
    // -2 stored in 32 unsigned bits is 4294967296 - 2 = 4294967294.
    EXPECT_EQ(object.m_Uint, 4294967294u) << "-2 names the unsigned value it wraps to";
}

TEST(PropertyBase, DynamicValueAccessThroughTheProperty) {
    // The static makes the property and registers it on CTestOther's class only once per process,
    // even if the test is run again.
    static CIntProperty* const level = [] {
        auto* property = new CIntProperty("Level", 0, sizeof(int32_t), 0, kPropertyNormal, 2, nullptr, 0, 0);
        property->RegisterOn(CTestOther::SGetClassInfo(), 0);
        return property;
    }();
    EXPECT_TRUE(level->IsDynamic());
    CTestOther other;
    other.SetDefaults();
    EXPECT_FALSE(level->HasValueIn(&other));
    // RemoveFrom answers false when the object holds no value for the property.
    EXPECT_FALSE(level->RemoveFrom(&other));
    // The new dynamic value takes the property's default, 2, which GetDynamicInt then reads back.
    other.AddDynamicValueWithDefault(level);
    EXPECT_TRUE(level->HasValueIn(&other));
    EXPECT_EQ(level->GetDynamicInt(&other), 2);
    EXPECT_TRUE(level->RemoveFrom(&other));
    EXPECT_FALSE(level->HasValueIn(&other));
    // Removing the only dynamic value leaves the object with none.
    EXPECT_EQ(other.GetDynamicValueCount(), 0u);
}

} // namespace
