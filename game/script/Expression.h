// The expression tree of scripts: CExpression (an object that writes one value into a CVariant when evaluated),
// the record every evaluation receives, and the two constants that an expression property makes from typed
// text, CExpressionNumber and CExpressionScriptingText.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/Object.h"
#include "game/script/Variant.h"

class CClassInfo;

// What an evaluation runs for: the owning object (the brick of a plug-in, the owner passed to an action) and the
// objects that enclose the evaluation, most recent last. The list does not own its objects.
class CExpressionContext {
public:
    explicit CExpressionContext(CObject* owner = nullptr) : m_pOwner(owner) {}
    ~CExpressionContext() { m_Enclosing.FreeStorage(); }
    CExpressionContext(const CExpressionContext&) = delete;
    CExpressionContext& operator=(const CExpressionContext&) = delete;

    // The latest enclosing object of the class or a descendant, else the owner when it is one; null otherwise.
    CObject* FindEnclosing(const CClassInfo* classInfo) const;

    CObject* m_pOwner;
    CDynamicArray<CObject*> m_Enclosing;
};

class CExpression : public CObject {
public:
    // Expressions nested deeper than this evaluate to the empty value instead of recursing further.
    static constexpr int kMaxEvaluationDepth = 200;

    CExpression() = default;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Writes the expression's value into the result; a node whose required children are missing leaves the
    // result as it found it unless it says otherwise.
    virtual void Evaluate(const CExpressionContext* context, CVariant* result) = 0;

    // 0 for a null expression, else the float of its value.
    static float EvaluateFloat(CExpression* expression, const CExpressionContext* context);
    // How nodes evaluate their children: nothing for a null child, and the empty value once the nesting of
    // evaluations reaches kMaxEvaluationDepth, so that no tree can exhaust the stack.
    static void EvaluateOperand(CExpression* expression, const CExpressionContext* context, CVariant* result);
    // The display text of an expression, "-" (or the given text) for none.
    static CJString DescribeOrDash(const CExpression* expression, const char* missing = "-");
};

class CExpressionNumber : public CExpression {
public:
    CExpressionNumber();
    explicit CExpressionNumber(float value);
    ~CExpressionNumber() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool IsSimpleValue() const override { return true; }
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    // The value as "%.5g".
    void Describe(CJString& out, const char* word) const override;

    float m_Value = 0.0f;
};

class CExpressionScriptingText : public CExpression {
public:
    CExpressionScriptingText();
    explicit CExpressionScriptingText(const CJString& text);
    ~CExpressionScriptingText() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool IsSimpleValue() const override { return true; }
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    // The text between single quotes.
    void Describe(CJString& out, const char* word) const override;

    CJString m_Text;
};
