// The operator expressions that are not two-operand nodes: boolean Not, the conditional choice, the inclusive
// range test, Roman numerals, the random numbers (drawn from g_MiscRandom) and linear rescaling.
#pragma once

#include "game/script/Expression.h"

// True when the operand is false or missing.
class CExpressionNot : public CExpression {
public:
    CExpressionNot();
    ~CExpressionNot() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CExpression* m_pOperand = nullptr;
};

// The condition's value, replaced by the branch it selects when that branch is set.
class CExpressionIfThen : public CExpression {
public:
    CExpressionIfThen();
    ~CExpressionIfThen() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CExpression* m_pCondition = nullptr;
    CExpression* m_pIfTrue = nullptr;
    CExpression* m_pIfFalse = nullptr;
};

class CExpressionIfBetweenInclusive : public CExpression {
public:
    CExpressionIfBetweenInclusive();
    ~CExpressionIfBetweenInclusive() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CExpression* m_pValue = nullptr;
    CExpression* m_pMinimum = nullptr;
    CExpression* m_pMaximum = nullptr;
};

class CExpressionAsRomanNumerals : public CExpression {
public:
    CExpressionAsRomanNumerals();
    ~CExpressionAsRomanNumerals() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    // The Roman form of n: "0" for 0, decimal from a magnitude of 10000, "(V)" standing for five thousand.
    static CJString ToRomanNumerals(int32_t n);

    CExpression* m_pValueToConvert = nullptr;
};

class CExpressionRandomInteger : public CExpression {
public:
    CExpressionRandomInteger();
    ~CExpressionRandomInteger() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    void Describe(CJString& out, const char* word) const override;

    int32_t m_Minimum = 1;
    int32_t m_Maximum = 100;
};

class CExpressionRandomFloat : public CExpression {
public:
    CExpressionRandomFloat();
    ~CExpressionRandomFloat() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    void Describe(CJString& out, const char* word) const override;

    float m_Minimum = 0.0f;
    float m_Maximum = 1.0f;
};

// Maps the input range linearly onto the output range, optionally clamping the input first.
class CExpressionScale : public CExpression {
public:
    CExpressionScale();
    ~CExpressionScale() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CExpression* m_pInputValue = nullptr;
    CExpression* m_pMinimumInput = nullptr;
    CExpression* m_pMaximumInput = nullptr;
    CExpression* m_pMinimumOutput = nullptr;
    CExpression* m_pMaximumOutput = nullptr;
    uint8_t m_ClampOutput = 1;
};
