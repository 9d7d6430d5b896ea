// Script variables: the named values every brick can carry (a table kept in the brick's dynamic property "Local
// Variables", saved with the brick in level files), the lookup and assignment rules, the two expression nodes that
// read them (the script's own brick, or another brick named by a target reference), the two plug-ins that set them
// and the action that sets a variable of another brick.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/script/Action.h"
#include "game/script/Expression.h"
#include "game/script/ScriptReferenceToTarget.h"

class CBrickBase;
class CPObjectProperty;

// One variable: a name, its value as text and how the text is read (the CVariant type codes).
class CLocalVariable : public CObject {
public:
    CLocalVariable();
    ~CLocalVariable() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // "Lives = 3 (Integer)".
    void Describe(CJString& out, const char* word) const override;

    CJString m_Name;
    CJString m_Value;
    int32_t m_Type = CVariant::kFloat;
};

class CLocalVariables : public CObject {
public:
    CLocalVariables();
    ~CLocalVariables() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The first variable of the name (ignoring case) into result; the empty text and false when there is none.
    bool GetValue(const CJString& name, CVariant* result) const;
    // Stores the value's text (cut to the variant's length limit) and type in the first variable of the name, or
    // appends a new variable.
    void SetValue(const CJString& name, const CVariant& value);
    CLocalVariable* Find(const CJString& name) const;
    int32_t GetCount() const { return m_LocalVariables.GetCount(); }
    CLocalVariable* GetAt(int32_t index) const { return m_LocalVariables.m_Data[index]; }

    // Owned; entries may be null.
    CPropertyArray<CLocalVariable*> m_LocalVariables;
};

// The brick's dynamic property "Local Variables".
const CPObjectProperty* GetLocalVariablesProperty();
// The object's table; with create set a missing one is made first. Null when there is none (or the object's class
// does not carry the property).
CLocalVariables* GetLocalVariables(CObject* object, bool create);
// The empty text, then the variable's value when the object has one of the name.
void GetLocalVariableValue(CObject* object, const CJString& name, CVariant* result);
// The second brick gets a duplicate of the first brick's table (nothing changes when the first has none).
void CopyLocalVariables(CBrickBase* from, CBrickBase* to);
// Takes the table away without deleting it; null for a null brick or one without a table.
CLocalVariables* DetachLocalVariables(CBrickBase* brick);
// Gives the brick the table (deleting the one it has). A null table is stored only where a slot exists.
void AttachLocalVariables(CBrickBase* brick, CLocalVariables* variables);

class CExpressionLocalVariable : public CExpression {
public:
    CExpressionLocalVariable();
    ~CExpressionLocalVariable() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool IsSimpleValue() const override { return true; }
    void Describe(CJString& out, const char* word) const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CJString m_VariableName;
};

// A variable of the brick named by "Brick"; an empty name or "this" means the script's own brick.
class CExpressionForeignVariable : public CExpression {
public:
    CExpressionForeignVariable();
    ~CExpressionForeignVariable() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Describe(CJString& out, const char* word) const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CScriptReferenceToTarget m_Brick;
    CExpression* m_pVariableName = nullptr;
};

// Stores the value in a variable of its own brick on every update, and reports done.
class CSetLocalVariable : public CBrickPlugIn {
public:
    CSetLocalVariable();
    ~CSetLocalVariable() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Describe(CJString& out, const char* word) const override;
    void Update(CPlugInUpdateInfo* info) override;

    CJString m_VariableName;
    CExpression* m_pValue = nullptr;
};

// Stores the value in a variable of the brick named by "Brick" ("this" is a brick called this), and reports done.
class CSetForeignVariable : public CBrickPlugIn {
public:
    CSetForeignVariable();
    ~CSetForeignVariable() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Describe(CJString& out, const char* word) const override;
    void Update(CPlugInUpdateInfo* info) override;

    CScriptReferenceToTarget m_Brick;
    CExpression* m_pVariableName = nullptr;
    CExpression* m_pValue = nullptr;
};

class CSetForeignVariableAction : public CAction {
public:
    CSetForeignVariableAction();
    ~CSetForeignVariableAction() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Describe(CJString& out, const char* word) const override;
    void DoExecute(CActionContext* context) override;

    CScriptReferenceToTarget m_Brick;
    CJString m_VariableName;
    CExpression* m_pValue = nullptr;
};
