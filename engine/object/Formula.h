// Display formulas: a numeric property shows its stored value through a formula in the editor and stores
// what is typed through the formula's inverse (radians edited in degrees, fractions as percentages, zero-based
// indexes from 1). The shared instances are constants that properties point at and never own.
#pragma once

#include "engine/object/MathTables.h"

template <typename T> class CFormula {
public:
    constexpr CFormula() = default;
    virtual ~CFormula() = default;
    // The stored value converted to the shown value.
    virtual T Forward(T value) const = 0;
    // The shown value converted to the stored value.
    virtual T Inverse(T value) const = 0;
};

template <typename T> class CNullFormula : public CFormula<T> {
public:
    constexpr CNullFormula() = default;
    T Forward(T value) const override { return value; }
    T Inverse(T value) const override { return value; }
};

template <typename T> class CMultipleFormula : public CFormula<T> {
public:
    constexpr explicit CMultipleFormula(T factor) : m_Factor(factor) {}
    T Forward(T value) const override { return static_cast<T>(m_Factor * value); }
    T Inverse(T value) const override { return static_cast<T>(value / m_Factor); }

    T m_Factor;
};

// Unsigned values wrap: a shown 0 stores the largest value.
template <typename T> class CAddFormula : public CFormula<T> {
public:
    constexpr explicit CAddFormula(T addend) : m_Addend(addend) {}
    T Forward(T value) const override { return static_cast<T>(value + m_Addend); }
    T Inverse(T value) const override { return static_cast<T>(value - m_Addend); }

    T m_Addend;
};

template <typename T> class CReciprocalFormula : public CFormula<T> {
public:
    constexpr CReciprocalFormula() = default;
    T Forward(T value) const override { return static_cast<T>(1 / value); }
    T Inverse(T value) const override { return static_cast<T>(1 / value); }
};

template <typename T> class CSquareFormula : public CFormula<T> {
public:
    constexpr CSquareFormula() = default;
    T Forward(T value) const override { return static_cast<T>(value * value); }
    T Inverse(T value) const override { return static_cast<T>(FastSqrt(static_cast<float>(value))); }
};

// The square formula turned round.
template <typename T> class CSquareRootFormula : public CFormula<T> {
public:
    constexpr CSquareRootFormula() = default;
    T Forward(T value) const override { return m_Square.Inverse(value); }
    T Inverse(T value) const override { return m_Square.Forward(value); }

    CSquareFormula<T> m_Square;
};

// Radians stored, degrees shown. The factor is the single-precision number just below the one nearest 180 / pi.
inline const CMultipleFormula<float> g_RadiansToDegreesFormula{57.2957763671875f};
// Fraction stored, percent shown.
inline const CMultipleFormula<float> g_FractionToPercentFormula{100.0f};
// Zero-based value stored, shown from 1.
inline const CAddFormula<unsigned int> g_PlusOneFormula{1u};
inline const CMultipleFormula<float> g_ThousandFormula{1000.0f};
inline const CReciprocalFormula<float> g_ReciprocalFormula;
inline const CSquareFormula<float> g_SquareFormula;
inline const CSquareRootFormula<float> g_SquareRootFormula;
