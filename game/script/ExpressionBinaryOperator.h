// The two-operand expressions: the comparisons (true or false by CVariant::Compare, ignoring case), the
// arithmetic (addition always in float, the others through CVariant::Combine) and the boolean And and Or. Each
// keeps the values of its two operands from the last evaluation, so a tree of numbers evaluates without
// allocating.
#pragma once

#include "game/script/Expression.h"

class CExpressionBinaryOperator : public CExpression {
public:
    CExpressionBinaryOperator();
    ~CExpressionBinaryOperator() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Evaluates each present operand into its value member; the result is left alone.
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    // "(", operand A, the operator symbol, operand B, ")".
    void Describe(CJString& out, const char* word) const override;

    // The class's "Operator" label and its first word, the symbol shown between the operands.
    static CJString GetOperatorText(const CClassInfo* classInfo);
    static CJString GetOperatorSymbol(const CClassInfo* classInfo);

    CExpression* m_pOperandA = nullptr;
    CExpression* m_pOperandB = nullptr;
    CVariant m_ValueA;
    CVariant m_ValueB;

    // Registration of a subclass: display name (or null), category (or null) and the "Operator" label.
    static void DescribeClass(CClassInfo* info, const char* displayName, const char* category,
                              const char* operatorText);
};

#define DECLARE_BINARY_EXPRESSION(Class)                                                                               \
    class Class : public CExpressionBinaryOperator {                                                                   \
    public:                                                                                                            \
        static CClassInfo* SGetClassInfo();                                                                            \
        CClassInfo* GetClassInfo() const override;                                                                     \
        void Evaluate(const CExpressionContext* context, CVariant* result) override;                                   \
    };

DECLARE_BINARY_EXPRESSION(CExpressionIfLessThan)
DECLARE_BINARY_EXPRESSION(CExpressionIfLessThanOrEqualTo)
DECLARE_BINARY_EXPRESSION(CExpressionIfGreaterThan)
DECLARE_BINARY_EXPRESSION(CExpressionIfGreaterThanOrEqualTo)
DECLARE_BINARY_EXPRESSION(CExpressionIfEqualTo)
DECLARE_BINARY_EXPRESSION(CExpressionIfNotEqualTo)
DECLARE_BINARY_EXPRESSION(CExpressionAdd)
DECLARE_BINARY_EXPRESSION(CExpressionSubtract)
DECLARE_BINARY_EXPRESSION(CExpressionMultiply)
DECLARE_BINARY_EXPRESSION(CExpressionDivide)
DECLARE_BINARY_EXPRESSION(CExpressionModulo)

// "Both A and B" / "Either A or B" in the editor.
class CExpressionAnd : public CExpressionBinaryOperator {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    void Describe(CJString& out, const char* word) const override;
};

class CExpressionOr : public CExpressionBinaryOperator {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    void Describe(CJString& out, const char* word) const override;
};
