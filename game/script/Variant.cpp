// The conversions, comparison and arithmetic of script values. Integer arithmetic wraps on 32 bits and never
// traps; numbers are printed with the C library's "%d" and "%g" forms through the engine's locale-free routines.
#include "game/script/Variant.h"

#include "engine/object/CharArray.h"
#include "engine/object/MathTables.h"

#include <cmath>

// Longer texts are cut to exactly kMaxTextLength: 70000 characters become 65536, and shorter ones
// are left as they are.
void CapVariantText(CJString& text) {
    if (text.GetLength() > CVariant::kMaxTextLength)
        text.SetLength(CVariant::kMaxTextLength);
}

namespace {

void FormatFloat(float value, CJString& out) {
    char buffer[64];
    FormatGeneralFloat(buffer, sizeof buffer, value, 6);
    out = buffer;
}

// 32-bit integer arithmetic as the machine does it: wrapping, truncating division, remainder with the sign of
// the left operand. The divisor is never 0 here; INT_MIN / -1 wraps to INT_MIN and INT_MIN % -1 is 0.
int32_t IntegerOperation(int32_t left, int32_t right, char op) {
    // Arithmetic on the unsigned copies wraps without undefined behaviour: INT_MAX - (-1) gives
    // INT_MIN.
    const uint32_t a = static_cast<uint32_t>(left);
    const uint32_t b = static_cast<uint32_t>(right);
    switch (op) {
    case '-':
        return static_cast<int32_t>(a - b);
    case '*':
        return static_cast<int32_t>(a * b);
    case '/':
        if (right == -1)
            return static_cast<int32_t>(0u - a);
        return left / right;
    case '%':
        if (right == -1)
            return 0;
        return left % right;
    // Any other operator leaves the left operand as it is.
    default:
        return left;
    }
}

float FloatOperation(float left, float right, char op) {
    switch (op) {
    case '-':
        return left - right;
    case '*':
        return left * right;
    case '/':
        return left / right;
    case '%':
        // The result of fmod has the sign of the left operand: -7 % 3 gives -1.
        return std::fmod(left, right);
    default:
        return left;
    }
}

} // namespace

// Only marks the text stale; formatting waits for the first GetTextRef.
void CVariant::SetInt(int32_t value) {
    m_Type = kInt;
    m_Int = value;
    m_TextStale = true;
}

void CVariant::SetFloat(float value) {
    m_Type = kFloat;
    m_Float = value;
    m_TextStale = true;
}

// A const method that writes the mutable members. Text and none values keep the text they already
// hold.
void CVariant::RefreshText() const {
    m_TextStale = false;
    if (m_Type == kInt)
        m_Text.FromInt(m_Int);
    else if (m_Type == kFloat)
        FormatFloat(m_Float, m_Text);
}

void CVariant::SetBool(bool value) {
    SetInt(value ? 1 : 0);
}

void CVariant::SetText(const CJString& text) {
    m_Type = kText;
    m_TextStale = false;
    m_Text = text;
    CapVariantText(m_Text);
}

// For a text or none type, the union keeps its previous number.
void CVariant::SetTextAs(const CJString& text, int32_t type) {
    m_TextStale = false;
    m_Text = text;
    CapVariantText(m_Text);
    m_Type = type;
    if (type == kInt)
        m_Int = m_Text.ToInt();
    else if (type == kFloat)
        m_Float = m_Text.ToFloat();
}

void CVariant::Clear() {
    m_Type = kNone;
    m_Int = 0;
    m_TextStale = false;
    m_Text.Empty();
}

int32_t CVariant::GetInt() const {
    switch (m_Type) {
    case kInt:
        return m_Int;
    case kFloat:
        return TruncateToIntSaturated(m_Float);
    case kText:
        return m_Text.ToInt();
    default:
        return 0;
    }
}

float CVariant::GetFloat() const {
    switch (m_Type) {
    case kInt:
        return static_cast<float>(m_Int);
    case kFloat:
        return m_Float;
    case kText:
        return m_Text.ToFloat();
    default:
        return 0.0f;
    }
}

// A text is true only when its integer reading is nonzero, so a non-empty text that reads as 0 is
// false.
bool CVariant::GetBool() const {
    switch (m_Type) {
    case kInt:
        return m_Int != 0;
    case kFloat:
        return m_Float != 0.0f;
    case kText:
        return m_Text.ToInt() != 0;
    default:
        return false;
    }
}

// An integer 2 against the text "10" compares as integers and gives -1, where text order would
// give 1. A NaN on either side gives 0.
int CVariant::Compare(const CVariant& other, bool caseSensitive) const {
    if (m_Type == kFloat || other.m_Type == kFloat) {
        const float a = GetFloat();
        const float b = other.GetFloat();
        if (a < b)
            return -1;
        if (a > b)
            return 1;
        return 0;
    }
    if (m_Type == kInt || other.m_Type == kInt) {
        const int32_t a = GetInt();
        const int32_t b = other.GetInt();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const int order = caseSensitive ? m_Text.Compare(other.m_Text) : m_Text.CompareNoCase(other.m_Text);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void CVariant::Combine(const CVariant& other, char op) {
    // A right operand that is none or reads as 0 leaves the left value unchanged instead of
    // dividing.
    if (op == '/' || op == '%') {
        if (other.m_Type == kNone || other.GetFloat() == 0.0f)
            return;
    }
    switch (m_Type) {
    case kInt:
        switch (other.m_Type) {
        case kInt:
            SetInt(IntegerOperation(m_Int, other.m_Int, op));
            return;
        case kFloat:
            SetFloat(FloatOperation(static_cast<float>(m_Int), other.m_Float, op));
            return;
        case kText: {
            const float f = other.m_Text.ToFloat();
            // A text operand within 0.00005 above a whole number is used as an integer: "3.00001"
            // gives 3, while "2.5" and "-2.5" are used as floats.
            if (f - std::floor(f) < 0.00005f) {
                const int32_t right = other.m_Text.ToInt();
                // A text such as "0.00001" passes the check above but reads as integer 0, so it is
                // stopped here.
                if (right == 0 && (op == '/' || op == '%'))
                    return;
                SetInt(IntegerOperation(m_Int, right, op));
            } else {
                SetFloat(FloatOperation(static_cast<float>(m_Int), f, op));
            }
            return;
        }
        default:
            return;
        }
    case kFloat:
        // The right operand is read as a float whatever its kind; none reads as 0.
        SetFloat(FloatOperation(m_Float, other.GetFloat(), op));
        return;
    // A text left operand concatenates the right's printable form whatever the operator: "ab" -
    // "c" gives "abc", which is then cut to the length limit.
    case kText: {
        CJString text(m_Text);
        if (other.m_Type != kNone)
            text += other.GetTextRef();
        SetText(text);
        return;
    }
    default:
        return;
    }
}
