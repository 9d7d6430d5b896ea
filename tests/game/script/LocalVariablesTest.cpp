// Tests of script variables: reading and writing through the table rules (first match ignoring case, the "%g"
// text of floats, types), the expression nodes, the setting plug-ins and the action, the "this" rules of foreign
// variables, their texts, the round trip through a brick's text, and the length limit of variable texts.
#include "game/script/LocalVariables.h"

#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelBuilder.h"
#include "game/script/ExpressionText.h"
#include "tests/game/plugins/ScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A gtest fixture built on ScriptTest, whose tests put variables on bricks and check what comes
// back through expressions, plug-ins, actions, saved text and the level builder. Set always asks
// for the table with true, so the first write to a brick creates its table. Read builds a fresh
// local-variable expression and evaluates it in a context owned by the given object, so every
// check goes through the same lookup that scripts use. Int, Float and Text each build a variant
// with one setter, so the case tables can hold typed values inline. The tests in all three
// anonymous namespaces share this fixture.
class LocalVariablesTest : public ScriptTest {
protected:
    CVariant Read(CObject* owner, const char* name) {
        CExpressionLocalVariable expression;
        expression.m_VariableName = name;
        CExpressionContext context(owner);
        CVariant result;
        expression.Evaluate(&context, &result);
        return result;
    }

    void Set(CObject* owner, const char* name, const CVariant& value) {
        GetLocalVariables(owner, true)->SetValue(CJString(name), value);
    }

    static CVariant Int(int32_t value) {
        CVariant v;
        v.SetInt(value);
        return v;
    }
    static CVariant Float(float value) {
        CVariant v;
        v.SetFloat(value);
        return v;
    }
    static CVariant Text(const char* value) {
        CVariant v;
        v.SetText(CJString(value));
        return v;
    }
};

TEST_F(LocalVariablesTest, ValuesKeepTheirTextAndTypeAndNamesIgnoreCase) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    // Reading a name that was never written gives a text variant whose float is 0, and the read
    // leaves the brick with no table.
    CVariant missing = Read(brick, "Score");
    EXPECT_EQ(missing.GetType(), CVariant::kText);
    EXPECT_EQ(missing.GetFloat(), 0.0f);
    EXPECT_EQ(GetLocalVariables(brick, false), nullptr) << "reading makes no table";

    // Each case writes under one spelling and reads under another. The last case writes "WORD",
    // which lands on the entry made as "Word" and replaces its value and its type. "3.14159" is
    // the six significant digits that %g keeps of the float.
    const struct {
        const char* write;
        CVariant value;
        const char* read;
        const char* text;
        int32_t type;
    } cases[] = {{"Score", Int(5), "score", "5", CVariant::kInt},
                 {"Pi", Float(3.14159265f), "PI", "3.14159", CVariant::kFloat},
                 {"Word", Text("abc"), "word", "abc", CVariant::kText},
                 {"WORD", Int(2), "Word", "2", CVariant::kInt}};
    for (const auto& c : cases) {
        Set(brick, c.write, c.value);
        CVariant read = Read(brick, c.read);
        EXPECT_STREQ(read.GetTextRef().GetText(), c.text) << c.write;
        EXPECT_EQ(read.GetType(), c.type) << c.write;
    }
    // The count is three, not four, because "WORD" reused the "Word" entry.
    EXPECT_EQ(GetLocalVariables(brick, false)->GetCount(), 3);
    CJString described;
    // Entry 0 is "Score", the first name written, and Describe joins its name, value and type
    // name.
    GetLocalVariables(brick, false)->GetAt(0)->Describe(described, nullptr);
    EXPECT_STREQ(described.GetText(), "Score = 5 (Integer)");
}

TEST_F(LocalVariablesTest, TwoVariablesDifferingInCaseAlwaysReachTheFirst) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CLocalVariables* table = GetLocalVariables(brick, true);
    table->SetValue(CJString("A"), Int(1));
    // The array is grown through the "Variable List" property because SetValue would match the
    // existing "A" and add nothing. Entry 1 is then named and valued by hand.
    CPropertyArrayProperty* list =
        static_cast<CPropertyArrayProperty*>(CLocalVariables::SGetClassInfo()->FindProperty("Variable List"));
    list->SetCount(table, 2);
    table->m_LocalVariables[1]->m_Name = "a";
    table->m_LocalVariables[1]->m_Value = "9";
    // The search stops at the first match ignoring case, so this write reaches entry 0 ("A") and
    // entry 1 keeps "9".
    Set(brick, "a", Int(7));
    EXPECT_STREQ(Read(brick, "A").GetTextRef().GetText(), "7");
    EXPECT_STREQ(table->m_LocalVariables[1]->m_Value.GetText(), "9");
}

TEST_F(LocalVariablesTest, VariablesRoundTripThroughTheBricksText) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    Set(brick, "Lives", Int(3));
    Set(brick, "Ratio", Float(0.123456789f));
    // Saving must write a "Local Variables" section, and reading that text back must give a brick
    // whose lookups still ignore case. The float comes back as "0.123457", six digits, and the int
    // keeps its type.
    const std::string text = SaveText(*brick);
    EXPECT_NE(text.find("Local Variables"), std::string::npos) << text;
    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr) << text;
    EXPECT_STREQ(Read(read.get(), "LIVES").GetTextRef().GetText(), "3");
    EXPECT_EQ(Read(read.get(), "lives").GetType(), CVariant::kInt);
    EXPECT_STREQ(Read(read.get(), "ratio").GetTextRef().GetText(), "0.123457");

    // Duplicate carries the table to the copy, and the unique_ptr deletes the copy at the end of
    // the test.
    auto* copy = static_cast<CBrickBase*>(brick->Duplicate());
    std::unique_ptr<CObject> owned(copy);
    EXPECT_STREQ(Read(copy, "Lives").GetTextRef().GetText(), "3");
    CBrickBase* other = MakeBrick("Normal", 300.0f, 150.0f);
    CopyLocalVariables(brick, other);
    EXPECT_STREQ(Read(other, "Ratio").GetTextRef().GetText(), "0.123457");
    // Detach hands the table to the caller and leaves the brick with none. release() then passes
    // it back through Attach, after which the old values read again.
    std::unique_ptr<CLocalVariables> taken(DetachLocalVariables(other));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(GetLocalVariables(other, false), nullptr);
    AttachLocalVariables(other, taken.release());
    EXPECT_STREQ(Read(other, "Lives").GetTextRef().GetText(), "3");
}

TEST_F(LocalVariablesTest, ForeignReadsOfAnEmptyNameOrThisReadTheOwnBrick) {
    CBrickBase* own = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* other = MakeBrick("Normal", 300.0f, 150.0f);
    other->m_Name = "Other";
    Set(own, "x", Int(1));
    Set(other, "x", Int(2));
    const struct {
        const char* name;
        const char* value;
    } cases[] = {{"", "1"}, {"THIS", "1"}, {"this", "1"}, {"other", "2"}, {"Nobody", ""}};
    for (const auto& c : cases) {
        CExpressionForeignVariable foreign;
        foreign.m_Brick.m_Name = c.name;
        CExpressionContext context(own);
        CVariant result;
        foreign.Evaluate(&context, &result);
        EXPECT_STREQ(result.GetTextRef().GetText(), c.value) << c.name;
    }
    // No variable name is set here or in the loop, so both use the class's default, which the
    // expected text shows as x.
    CExpressionForeignVariable described;
    described.m_Brick.m_Name = "Other";
    CJString text;
    described.Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "@Other.$'x'");
}

TEST_F(LocalVariablesTest, ForeignSettersTakeThisAsTheNameOfABrick) {
    CBrickBase* own = MakeBrick("Normal", 200.0f, 150.0f);
    CSetForeignVariable plugIn;
    // A setter takes "this" as the name of a brick. With no brick of that name, Update still
    // reports done but writes no table on the own brick.
    plugIn.m_Brick.m_Name = "this";
    plugIn.AttachToBrick(own);
    CPlugInUpdateInfo info;
    plugIn.Update(&info);
    EXPECT_TRUE(info.m_Done);
    EXPECT_EQ(GetLocalVariables(own, false), nullptr) << "no brick is called this";

    // Once a brick named "This" exists, the same Update finds it ignoring case and writes x with
    // the default value, which reads as "1".
    CBrickBase* named = MakeBrick("Normal", 300.0f, 150.0f);
    named->m_Name = "This";
    plugIn.Update(&info);
    EXPECT_STREQ(Read(named, "x").GetTextRef().GetText(), "1");

    CSetForeignVariableAction action;
    action.m_Brick.m_Name = "THIS";
    action.m_VariableName = "Flag";
    // Without a value expression, the action still counts as done on a found target and leaves the
    // variable as text.
    delete action.m_pValue;
    action.m_pValue = nullptr;
    CActionContext context;
    action.Execute(&context);
    EXPECT_TRUE(context.m_bDone) << "done with a target, also without a value";
    EXPECT_EQ(Read(named, "flag").GetType(), CVariant::kText);
    // With no brick of the target's name, the action does not report done.
    CActionContext nowhere;
    action.m_Brick.m_Name = "Nobody";
    action.Execute(&nowhere);
    EXPECT_FALSE(nowhere.m_bDone);
}

TEST_F(LocalVariablesTest, SetLocalVariableMakesTheTableAndReportsDone) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CSetLocalVariable plugIn;
    plugIn.m_VariableName = "Count";
    plugIn.AttachToBrick(brick);
    CPlugInUpdateInfo info;
    // The plug-in creates the table on its brick, writes one variable with the default value "1",
    // and Describe gives "$Count=1".
    plugIn.Update(&info);
    EXPECT_TRUE(info.m_Done);
    ASSERT_NE(GetLocalVariables(brick, false), nullptr);
    EXPECT_EQ(GetLocalVariables(brick, false)->GetCount(), 1);
    EXPECT_STREQ(Read(brick, "count").GetTextRef().GetText(), "1");
    CJString text;
    plugIn.Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "$Count=1");

    // A setter attached to no brick still reports done when updated.
    CSetLocalVariable orphan;
    CPlugInUpdateInfo alone;
    orphan.Update(&alone);
    EXPECT_TRUE(alone.m_Done);
}

TEST_F(LocalVariablesTest, AVariableAppendedToItselfEveryFrameForTenMinutesStaysBounded) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* grow = new CSetLocalVariable;
    grow->m_VariableName = "Log";
    // The default value expression is deleted before it is replaced by the append, which reads the
    // variable itself as operand A and adds ten characters as operand B.
    delete grow->m_pValue;
    auto* append = new CExpressionAppendText;
    auto* self = new CExpressionLocalVariable;
    self->m_VariableName = "Log";
    append->m_pOperandA = self;
    append->m_pOperandB = new CExpressionScriptingText(CJString("0123456789"));
    grow->m_pValue = append;
    brick->GetPlugIns().AddPlugIn(grow);
    // 10*60*60 = 36000 steps at ten characters each would grow the text to 360000 characters
    // uncapped, so the test expects the length to stop exactly at kMaxTextLength.
    Step(10 * 60 * 60);
    const CJString& log = GetLocalVariables(brick, false)->Find(CJString("log"))->m_Value;
    EXPECT_EQ(log.GetLength(), CVariant::kMaxTextLength);
}

} // namespace

namespace {

// A Steel brick from the style sheet holds an int, a float and a text, goes into a layout, and is
// saved and read back as a layout. Reads in mixed case must find each value with its type, e
// prints as "2.71828", and a missing name gives empty text.
TEST_F(LocalVariablesTest, ALevelFileKeepsItsBricksVariablesToSixDigitsWithTheirNamesIgnoringCase) {
    CBrickLayout level;
    CBrickBase* brick = CreateBrickFromStyleSheet(nullptr, StyleIndex("Steel"), kNewBrick, nullptr);
    ASSERT_NE(brick, nullptr);
    Set(brick, "Lives", Int(3));
    Set(brick, "Ratio", Float(2.718281828f));
    Set(brick, "Motto", Text("Keep going"));
    level.AddBrick(brick);
    const std::string text = SaveText(level);
    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr) << text;
    auto* copy = static_cast<CBrickLayout*>(read.get());
    ASSERT_EQ(copy->GetBrickCount(), 1) << text;
    const struct {
        const char* name;
        const char* text;
        int32_t type;
    } cases[] = {{"LIVES", "3", CVariant::kInt}, {"ratio", "2.71828", CVariant::kFloat},
                 {"mOTTO", "Keep going", CVariant::kText}, {"Missing", "", CVariant::kText}};
    for (const auto& c : cases) {
        CVariant value = Read(copy->GetBrick(0), c.name);
        EXPECT_STREQ(value.GetTextRef().GetText(), c.text) << c.name;
        EXPECT_EQ(value.GetType(), c.type) << c.name;
    }
}

} // namespace

namespace {

TEST_F(LocalVariablesTest, TheLevelBuilderHoldsABricksVariablesWhileItBuildsAndGivesThemBack) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    brick->m_Name = "Keeper";
    Set(brick, "Lives", Int(3));
    // SetDefaults runs before the builder is attached. While attached, the builder holds the
    // brick's table, so the brick has none and reads come back empty. RestoreBrick gives the table
    // back with its values.
    auto* builder = new CLevelBuilder;
    builder->SetDefaults();
    builder->AttachToBrick(brick);
    EXPECT_EQ(GetLocalVariables(brick, false), nullptr);
    EXPECT_STREQ(Read(brick, "Lives").GetTextRef().GetText(), "");
    builder->RestoreBrick();
    EXPECT_STREQ(Read(brick, "lives").GetTextRef().GetText(), "3");
}

} // namespace
