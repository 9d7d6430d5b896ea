// A small class hierarchy for the object tests, the object-stream tests, the reader fuzz target and the benchmark:
// a base with an integer, a float and a bool, a child that adds two integers, and an unrelated class.
#pragma once

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"

class CTestShape : public CObject {
public:
    // The constructor builds the members described by this class's info, and the destructor tears
    // down the same list.
    CTestShape() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CTestShape() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo *SGetClassInfo();
    CClassInfo *GetClassInfo() const override;

    // These initialisers give zero; only SetDefaults applies the registered defaults of 3, 1.5 and
    // 1.
    int32_t m_Count = 0;
    float m_Speed = 0;
    uint8_t m_Visible = 0;
};

class CTestBox : public CTestShape {
public:
    CTestBox() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CTestBox() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo *SGetClassInfo();
    CClassInfo *GetClassInfo() const override;

    int32_t m_Width = 0;
    int32_t m_Angle = 0;
};

class CTestOther : public CObject {
public:
    CTestOther() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CTestOther() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo *SGetClassInfo();
    CClassInfo *GetClassInfo() const override;

    int32_t m_Value = 0;
};

// Included by exactly one source file of each program.
#ifdef OBJECT_TEST_CLASSES_IMPLEMENTATION
namespace {

// The registration order fixes the order in which the properties are written: Count, Speed,
// Visible.
void RegisterTestShape() {
    CClassInfo *info = CTestShape::SGetClassInfo();
    info->AddProperty(
        new CIntProperty("Count", PROPERTY_MEMBER(CTestShape, m_Count), kPropertyNormal, 3, nullptr, 0, 0));
    // The old name "Number" lets older files that use it still load into Count.
    info->GetLastProperty()->SetOldName("Number");
    // The value is written as "Speed", as the resaved file in the object tests shows.
    info->AddProperty(new CFloatProperty("Motion/Speed", PROPERTY_MEMBER(CTestShape, m_Speed), kPropertyNormal, 1.5f,
                                         nullptr, 0.0f, 0.0f, 0.1f));
    info->AddProperty(
        new CBoolProperty("Visible", PROPERTY_MEMBER(CTestShape, m_Visible), kPropertyNormal, true, nullptr));
}

void RegisterTestBox() {
    CClassInfo *info = CTestBox::SGetClassInfo();
    info->AddProperty(
        new CIntProperty("Width", PROPERTY_MEMBER(CTestBox, m_Width), kPropertyNormal, 10, nullptr, 0, 0));
    info->AddProperty(
        new CIntProperty("Angle", PROPERTY_MEMBER(CTestBox, m_Angle), kPropertyNormal, 0, nullptr, 0, 360));
    // Angle is left out of files while it is at its default, which is why the rewritten file lists
    // no Angle line.
    info->GetLastProperty()->SetSkipWhenDefault(true);
}

void RegisterTestOther() {
    CClassInfo *info = CTestOther::SGetClassInfo();
    info->AddProperty(
        new CIntProperty("Value", PROPERTY_MEMBER(CTestOther, m_Value), kPropertyNormal, 7, nullptr, 0, 0));
}

} // namespace

IMPLEMENT_CLASS_INFO(CTestShape, nullptr, 1.0f, false, RegisterTestShape);
// With CTestShape's info as parent, a CTestBox carries the three shape properties before Width and
// Angle.
IMPLEMENT_CLASS_INFO(CTestBox, CTestShape::SGetClassInfo(), 2.0f, false, RegisterTestBox);
IMPLEMENT_CLASS_INFO(CTestOther, nullptr, 1.0f, false, RegisterTestOther);
#endif
