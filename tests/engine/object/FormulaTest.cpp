// Tests of the display formulas and the translator list.
#include "engine/object/Formula.h"

#include "engine/object/Translator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(FormulaTest, EachSharedFormulaConvertsBothWays) {
    EXPECT_EQ(g_RadiansToDegreesFormula.Forward(3.1415927f), 180.0f);
    // 90 degrees is converted back to radians in float, and that float, widened to double, is
    // compared exactly.
    EXPECT_EQ(static_cast<double>(g_RadiansToDegreesFormula.Inverse(90.0f)), 1.5707963705062866);
    EXPECT_EQ(g_FractionToPercentFormula.Forward(0.25f), 25.0f);
    EXPECT_EQ(g_FractionToPercentFormula.Inverse(50.0f), 0.5f);
    EXPECT_EQ(g_PlusOneFormula.Forward(0u), 1u);
    // Inverse subtracts one in unsigned arithmetic, so 0 wraps around to 4294967295.
    EXPECT_EQ(g_PlusOneFormula.Inverse(0u), 4294967295u);
    EXPECT_EQ(g_ThousandFormula.Forward(0.5f), 500.0f);
    EXPECT_EQ(g_ReciprocalFormula.Forward(4.0f), 0.25f);
    EXPECT_EQ(g_ReciprocalFormula.Inverse(0.5f), 2.0f);
    EXPECT_EQ(g_SquareFormula.Forward(3.0f), 9.0f);
    EXPECT_EQ(g_SquareRootFormula.Forward(16.0f), 4.0f);
    // The inverse of the square root squares its input: 3 gives 9.
    EXPECT_EQ(g_SquareRootFormula.Inverse(3.0f), 9.0f);

    const CFormula<float> &shown = g_RadiansToDegreesFormula;
    // A round trip through the base formula type gets back the starting value exactly.
    EXPECT_EQ(shown.Forward(shown.Inverse(45.0f)), 45.0f);
}

// The null formula returns its value unchanged in both directions for every type tested.
TEST(FormulaTest, NullFormulaOfEveryValueType) {
    EXPECT_EQ(CNullFormula<int>().Forward(-7), -7);
    EXPECT_EQ(CNullFormula<unsigned int>().Inverse(7u), 7u);
    EXPECT_EQ(CNullFormula<long>().Forward(123456789L), 123456789L);
    EXPECT_EQ(CNullFormula<int64_t>().Inverse(INT64_C(1) << 40), INT64_C(1) << 40);
    EXPECT_EQ(CNullFormula<float>().Forward(1.5f), 1.5f);
}

class CNamedTranslator : public CTranslator {
public:
    explicit CNamedTranslator(const char *name) : m_Name(name) {}
    // Returns its own name, so walking the list spells out the order of the translators.
    CJString CanTranslate(CObject *, CClassInfo **) override { return CJString(m_Name); }
    CObject *Translate(CObject *object) override { return object; }
    const char *m_Name;
};

TEST(TranslatorTest, ListRunsNewestFirst) {
    CTranslator *before = GetTranslatorList();
    // These are static, so they stay valid for as long as they are on the global list. Built in
    // the order A, B, C, they appear as C, B, A, and the walk stops at the head the list had
    // before.
    static CNamedTranslator a("A"), b("B"), c("C");
    std::string order;
    for (CTranslator *t = GetTranslatorList(); t != before; t = t->GetNext())
        order += t->CanTranslate(nullptr, nullptr).GetText();
    EXPECT_EQ(order, "CBA");
}

} // namespace
