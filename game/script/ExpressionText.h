// The expressions that work on the text of a value: counting characters, the code of the first character,
// joining two texts, cutting a part out of a text, and a translated text constant.
#pragma once

#include "game/script/ExpressionBinaryOperator.h"

class CExpressionCountTextCharacters : public CExpression {
public:
    CExpressionCountTextCharacters();
    ~CExpressionCountTextCharacters() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CExpression* m_pOperand = nullptr;
};

class CExpressionAsciiValue : public CExpression {
public:
    CExpressionAsciiValue();
    ~CExpressionAsciiValue() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CExpression* m_pText = nullptr;
};

// The text of A followed by the text of B, with nothing between them.
class CExpressionAppendText : public CExpressionBinaryOperator {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
};

class CExpressionPartOfText : public CExpression {
public:
    CExpressionPartOfText();
    ~CExpressionPartOfText() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CExpression* m_pText = nullptr;
    CExpression* m_pSkip = nullptr;
    CExpression* m_pInclude = nullptr;
};

// A text typed by the designer and shown translated during play.
class CExpressionDisplayableText : public CExpression {
public:
    CExpressionDisplayableText();
    ~CExpressionDisplayableText() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool IsSimpleValue() const override { return true; }
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    // The typed text between double quotes.
    void Describe(CJString& out, const char* word) const override;

    // The text as typed and its translation, kept in step by the property.
    CJString m_Text[2];
};
