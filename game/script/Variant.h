// CVariant is the value an expression produces: none, a 32-bit integer, a float or a text. Every setter keeps the
// text member in step with the number, so the text is always the printable form of the value; comparison and
// the arithmetic of the operator expressions work across the four kinds.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>

class CVariant {
public:
    enum EType : int32_t { kNone = 0, kInt = 1, kFloat = 2, kText = 3 };

    // Texts longer than this are cut: a script that appends a value to itself every frame stays bounded.
    static constexpr int kMaxTextLength = 65536;

    CVariant() = default;
    CVariant(const CVariant& other) = default;
    CVariant& operator=(const CVariant& other) = default;
    virtual ~CVariant() = default;

    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetBool(bool value);
    void SetText(const CJString& text);
    // The text with the given type; integers and floats take the number the text starts with.
    void SetTextAs(const CJString& text, int32_t type);
    // Back to the state of a new variant.
    void Clear();

    int32_t GetType() const { return m_Type; }
    int32_t GetInt() const;
    float GetFloat() const;
    bool GetBool() const;
    // The printable form of the value ("%d" of an integer, "%g" of a float).
    const CJString& GetTextRef() const {
        if (m_TextStale)
            RefreshText();
        return m_Text;
    }
    CJString& GetTextRef() {
        if (m_TextStale)
            RefreshText();
        return m_Text;
    }

    // -1, 0 or 1: as floats when either is a float, else as integers when either is an integer, else as texts.
    int Compare(const CVariant& other, bool caseSensitive) const;
    // Replaces this (left) value with left `op` right for '-', '*', '/' and '%'.
    void Combine(const CVariant& other, char op);
    void Subtract(const CVariant& other) { Combine(other, '-'); }
    void Multiply(const CVariant& other) { Combine(other, '*'); }
    void Divide(const CVariant& other) { Combine(other, '/'); }
    void Modulo(const CVariant& other) { Combine(other, '%'); }

private:
    // Numbers are printed when their text is first asked for, so that arithmetic on numbers formats nothing.
    void RefreshText() const;

    union {
        int32_t m_Int = 0;
        float m_Float;
    };
    mutable CJString m_Text;
    int32_t m_Type = kNone;
    mutable bool m_TextStale = false;
};

// Cuts a text to the variant's length limit.
void CapVariantText(CJString& text);
