// A list property over a code table: the default name and the names stored in files are found in the table
// (code tables answer only the character search), and the number texts of the float reader stop where they end.
#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/Object.h"
#include "engine/object/VirtualArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Each row holds a code, a name and an optional second name; the table ends with a row whose names
// are null. Code 1 can be found either as "Sweet" or as "Sugary", and the test below relies on
// both.
const CCodeTableRow kFlavours[] = {
    {0, "Plain", nullptr}, {1, "Sweet", "Sugary"}, {2, "Sour", nullptr}, {0, nullptr, nullptr}};
// The list property looks up its names through this list, which wraps the rows above.
CCodeTableList g_Flavours(kFlavours);
} // namespace

// A minimal object with one property, the list property that RegisterHolder adds to its class
// info.
class CCodeTableHolder : public CObject {
public:
    // Property members are built from the class info here and torn down from the same class info
    // in the destructor, so the two calls stay paired.
    CCodeTableHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CCodeTableHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // -1 is not a code in the table, so reading 1 after SetDefaults shows that the default name
    // "Sweet" was found and turned into its code.
    int32_t m_Flavour = -1;
};

namespace {
void RegisterHolder() {
    // The last argument, "Sweet", is the default name that SetDefaults looks up.
    // IMPLEMENT_CLASS_INFO below hands this function over for registration.
    CCodeTableHolder::SGetClassInfo()->AddProperty(new CListProperty(
        "Flavour", PROPERTY_MEMBER(CCodeTableHolder, m_Flavour), &g_Flavours, kPropertyNormal, "Sweet"));
}
} // namespace

IMPLEMENT_CLASS_INFO(CCodeTableHolder, nullptr, 1.0f, false, RegisterHolder);

namespace {

TEST(CodeTableListPropertyTest, DefaultAndStoredNamesAreFoundInTheTable) {
    CCodeTableHolder holder;
    holder.SetDefaults();
    EXPECT_EQ(holder.m_Flavour, 1);
    CProperty* property = CCodeTableHolder::SGetClassInfo()->FindProperty("Flavour");
    // The lowercase "sour" still gives code 2, which shows that the name search ignores case.
    property->ParseValue(&holder, CJString("sour"), nullptr);
    EXPECT_EQ(holder.m_Flavour, 2);
    // A second name also finds its row: "Sugary" gives code 1.
    property->ParseValue(&holder, CJString("Sugary"), nullptr);
    EXPECT_EQ(holder.m_Flavour, 1);
    CJString text;
    property->ParseValue(&holder, CJString("Plain"), nullptr);
    // Formatting writes back the row's first name, not the text that was parsed.
    property->FormatValue(&holder, text);
    EXPECT_STREQ(text.GetText(), "Plain");
}

TEST(CodeTableListPropertyTest, TheFloatReaderReportsWhereTheNumberEnds) {
    struct Case {
        const char* text;
        double value;
        size_t consumed;
    };
    // Each case gives the expected value and how many characters were read. " -3e2x" reads 5
    // characters and stops before the x, including the leading space. "0x" reads only the 0.
    // "+-1", "abc" and "" read nothing and give 0.
    const Case cases[] = {{"12.5", 12.5, 4}, {" -3e2x", -300.0, 5}, {"abc", 0.0, 0}, {"0x10", 16.0, 4},
                          {"0x", 0.0, 1},    {"inf", HUGE_VAL, 3},  {"", 0.0, 0},    {"+-1", 0.0, 0}};
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(ParseFloatText(c.text, &end), c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
    }
}

} // namespace
