// Script variables on bricks: the variable record and table, the brick's "Local Variables" property, the reading
// expressions, the setting plug-ins and the setting action.
#include "game/script/LocalVariables.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Playfield.h"
#include "game/script/ExpressionProperty.h"

namespace {

// Describe indexes these rows by the variable's type code. Each row must therefore stay at the
// index equal to its code, and the zero row with null names ends the table.
const CCodeTableRow kVariableTypeRows[] = {{CVariant::kNone, "Unknown", nullptr},
                                           {CVariant::kInt, "Integer", nullptr},
                                           {CVariant::kFloat, "Float", nullptr},
                                           {CVariant::kText, "String", nullptr},
                                           {0, nullptr, nullptr}};

CCodeTableList* GetVariableTypeTable() {
    static CCodeTableList table(kVariableTypeRows);
    return &table;
}

// RegisterLocalVariables sets this pointer. SetValue uses it to append elements to a table's
// array.
CPropertyArrayProperty* g_VariablesProperty = nullptr;

void RegisterLocalVariable() {
    CClassInfo* info = CLocalVariable::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty("Name", PROPERTY_MEMBER(CLocalVariable, m_Name), kPropertyNormal, "Variable Name"));
    info->AddProperty(new CJStringProperty("Value", PROPERTY_MEMBER(CLocalVariable, m_Value), kPropertyNormal));
    // A new variable defaults to type Float; its name defaults to "Variable Name".
    info->AddProperty(new CListProperty("Type", PROPERTY_MEMBER(CLocalVariable, m_Type), GetVariableTypeTable(),
                                        kPropertyNormal, "Float"));
}

void RegisterLocalVariables() {
    g_VariablesProperty = new CPropertyArrayProperty(
        "Variable List", PROPERTY_ARRAY_MEMBER(CLocalVariables, m_LocalVariables), true,
        new CPObjectProperty("Variable", 0, sizeof(CObject*), 0, CLocalVariable::SGetClassInfo(), kPropertyNormal,
                             CLocalVariable::SGetClassInfo()),
        kPropertyNormal, nullptr);
    CLocalVariables::SGetClassInfo()->AddProperty(g_VariablesProperty);
}

// An expression property whose default is the text constant x.
CExpressionProperty* MakeNameProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    // This uses the class-info constructor, which sets no default, so the default is added here.
    // The default is the text constant x, set from a local CExpressionScriptingText.
    auto* property = new CExpressionProperty(name, offset, size, ignored, kPropertyNormal,
                                             CExpressionScriptingText::SGetClassInfo());
    CExpressionScriptingText x(CJString("x"));
    property->SetDefaultObject(&x);
    return property;
}

void RegisterExpressionLocalVariable() {
    CExpressionLocalVariable::SGetClassInfo()->AddProperty(new CJStringProperty(
        "Variable Name", PROPERTY_MEMBER(CExpressionLocalVariable, m_VariableName), kPropertyNormal));
}

void RegisterExpressionForeignVariable() {
    CClassInfo* info = CExpressionForeignVariable::SGetClassInfo();
    // The foreign forms pair a reference to a brick with a name. Here the name is an expression,
    // so it can be computed during play.
    info->AddProperty(new CObjectProperty("Brick", PROPERTY_MEMBER(CExpressionForeignVariable, m_Brick),
                                          CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
    info->AddProperty(MakeNameProperty("Variable Name", PROPERTY_MEMBER(CExpressionForeignVariable, m_pVariableName)));
}

void RegisterSetLocalVariable() {
    CClassInfo* info = CSetLocalVariable::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty("Variable Name", PROPERTY_MEMBER(CSetLocalVariable, m_VariableName), kPropertyNormal));
    info->AddProperty(
        new CExpressionProperty("Value", PROPERTY_MEMBER(CSetLocalVariable, m_pValue), kPropertyNormal, 1.0f));
}

void RegisterSetForeignVariable() {
    CClassInfo* info = CSetForeignVariable::SGetClassInfo();
    info->AddProperty(new CObjectProperty("Brick", PROPERTY_MEMBER(CSetForeignVariable, m_Brick),
                                          CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
    info->AddProperty(MakeNameProperty("Variable Name", PROPERTY_MEMBER(CSetForeignVariable, m_pVariableName)));
    info->AddProperty(
        new CExpressionProperty("Value", PROPERTY_MEMBER(CSetForeignVariable, m_pValue), kPropertyNormal, 1.0f));
}

void RegisterSetForeignVariableAction() {
    CClassInfo* info = CSetForeignVariableAction::SGetClassInfo();
    info->AddProperty(new CObjectProperty("Brick", PROPERTY_MEMBER(CSetForeignVariableAction, m_Brick),
                                          CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
    // The action form takes the name as plain text rather than an expression.
    info->AddProperty(new CJStringProperty("Variable Name", PROPERTY_MEMBER(CSetForeignVariableAction, m_VariableName),
                                           kPropertyNormal));
    info->AddProperty(
        new CExpressionProperty("Value", PROPERTY_MEMBER(CSetForeignVariableAction, m_pValue), kPropertyNormal, 1.0f));
}

// Each monitor is built once, on first use. It times every read that the matching expression's
// Evaluate makes.
CPerformanceMonitor& GetLocalReadMonitor() {
    static CPerformanceMonitor monitor("ExpressionGetPropLocalVariable");
    return monitor;
}

CPerformanceMonitor& GetForeignReadMonitor() {
    static CPerformanceMonitor monitor("ExpressionGetPropForeignVariable");
    return monitor;
}

// Evaluation runs in a context whose owner is the given object. Variables read by the expression
// therefore come from that object.
void EvaluateInto(CExpression* expression, CObject* owner, CVariant* result) {
    CExpressionContext context(owner);
    CExpression::EvaluateOperand(expression, &context, result);
}

} // namespace

IMPLEMENT_CLASS_INFO(CLocalVariable, CObject::SGetClassInfo(), 1.0f, false, RegisterLocalVariable);
IMPLEMENT_CLASS_INFO(CLocalVariables, CObject::SGetClassInfo(), 1.0f, false, RegisterLocalVariables);
IMPLEMENT_CLASS_INFO(CExpressionLocalVariable, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterExpressionLocalVariable);
IMPLEMENT_CLASS_INFO(CExpressionForeignVariable, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterExpressionForeignVariable);
IMPLEMENT_CLASS_INFO(CSetLocalVariable, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterSetLocalVariable);
IMPLEMENT_CLASS_INFO(CSetForeignVariable, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterSetForeignVariable);
IMPLEMENT_CLASS_INFO(CSetForeignVariableAction, CAction::SGetClassInfo(), 1.0f, false,
                     RegisterSetForeignVariableAction);

// The property is made once, on first call. It is then registered as a dynamic property of
// CBrickBase and kept for the rest of the program.
const CPObjectProperty* GetLocalVariablesProperty() {
    static CPObjectProperty* property = [] {
        auto* made = new CPObjectProperty("Local Variables", 0, sizeof(CObject*), 0, CLocalVariables::SGetClassInfo(),
                                          kPropertyNormal, CLocalVariables::SGetClassInfo());
        CDynamicPropertyRegistrar(CBrickBase::SGetClassInfo(), made, 0);
        return made;
    }();
    return property;
}

namespace {
// Every brick class carries the property from start-up on, so that level files holding variables load.
CStartupCall g_RegisterLocalVariablesProperty([](CStartupCall*) { GetLocalVariablesProperty(); });
} // namespace

// ---------------------------------------------------------------------------------------------------------------

CLocalVariable::CLocalVariable() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CLocalVariable::~CLocalVariable() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CLocalVariable::Describe(CJString& out, const char*) const {
    out = m_Name;
    out += " = ";
    out += m_Value;
    // Out-of-range types are left without a suffix. For example, name hp, value 10 and type kInt
    // gives "hp = 10 (Integer)".
    if (m_Type >= CVariant::kNone && m_Type <= CVariant::kText) {
        out += " (";
        out += kVariableTypeRows[m_Type].m_Name;
        out += ")";
    }
}

CLocalVariables::CLocalVariables() {
    ConstructPropertyMembers(SGetClassInfo());
}

CLocalVariables::~CLocalVariables() {
    // Variables are deleted from last to first, and each slot is nulled. DestroyPropertyMembers
    // then meets only null slots.
    for (int32_t i = m_LocalVariables.GetCount() - 1; i >= 0; --i) {
        delete m_LocalVariables[static_cast<size_t>(i)];
        m_LocalVariables[static_cast<size_t>(i)] = nullptr;
    }
    DestroyPropertyMembers(SGetClassInfo());
}

// Names are compared case-insensitively and null slots are skipped. With duplicates, the earliest
// variable wins, so later ones with the same name are never found.
CLocalVariable* CLocalVariables::Find(const CJString& name) const {
    for (int32_t i = 0; i < m_LocalVariables.GetCount(); ++i) {
        CLocalVariable* variable = m_LocalVariables.m_Data[i];
        if (variable != nullptr && variable->m_Name.CompareNoCase(name) == 0)
            return variable;
    }
    return nullptr;
}

bool CLocalVariables::GetValue(const CJString& name, CVariant* result) const {
    // The result is cleared first, so an unknown name reads as empty text. Values are kept as text
    // and converted back through their stored type.
    result->SetText(CJString());
    CLocalVariable* variable = Find(name);
    if (variable == nullptr)
        return false;
    result->SetTextAs(variable->m_Value, variable->m_Type);
    return true;
}

// An unknown name appends a new variable, and a known one is overwritten. In both cases the stored
// type becomes the variant's type.
void CLocalVariables::SetValue(const CJString& name, const CVariant& value) {
    CJString text(value.GetTextRef());
    // A script that appends a variable to itself every frame stays bounded.
    CapVariantText(text);
    CLocalVariable* variable = Find(name);
    if (variable == nullptr) {
        // Requesting the class info makes sure registration has run, so g_VariablesProperty is set
        // before it is used.
        SGetClassInfo(); // the array property is made by the registration
        // The new slot holds a default variable, made the new one here.
        auto** slot = static_cast<CLocalVariable**>(g_VariablesProperty->AppendElement(this));
        if (*slot == nullptr)
            *slot = new CLocalVariable;
        variable = *slot;
        variable->m_Name = name;
    }
    variable->m_Value = text;
    variable->m_Type = value.GetType();
}

// Returns null for a null object, or for a class whose dynamic registry lacks the property.
// Otherwise a missing table is created only when create is true.
CLocalVariables* GetLocalVariables(CObject* object, bool create) {
    if (object == nullptr)
        return nullptr;
    const CPObjectProperty* property = GetLocalVariablesProperty();
    CDynamicPropertyRegistry* registry = object->GetClassInfo()->GetDynamicPropertyRegistry();
    if (registry == nullptr || !registry->Contains(property))
        return nullptr;
    CObject* table = property->GetDynamicObject(object);
    if (table == nullptr && create) {
        table = new CLocalVariables;
        property->SetDynamicObject(object, table);
    }
    return static_cast<CLocalVariables*>(table);
}

void GetLocalVariableValue(CObject* object, const CJString& name, CVariant* result) {
    result->SetText(CJString());
    if (CLocalVariables* table = GetLocalVariables(object, false))
        table->GetValue(name, result);
}

// If the source has no table, nothing happens, and the destination keeps any table it already had.
// Otherwise the destination receives a duplicate of the source's table.
void CopyLocalVariables(CBrickBase* from, CBrickBase* to) {
    CLocalVariables* table = GetLocalVariables(from, false);
    if (table == nullptr || to == nullptr)
        return;
    GetLocalVariablesProperty()->SetDynamicObject(to, table->Duplicate());
}

// The table is taken off the brick and returned; the caller now owns it. A brick without a table
// gives null.
CLocalVariables* DetachLocalVariables(CBrickBase* brick) {
    if (brick == nullptr || GetLocalVariables(brick, false) == nullptr)
        return nullptr;
    return static_cast<CLocalVariables*>(GetLocalVariablesProperty()->TakeDynamicObject(brick));
}

// Attaching null to a brick that holds no value does nothing. Any other call sets the value, and a
// null argument clears an existing table.
void AttachLocalVariables(CBrickBase* brick, CLocalVariables* variables) {
    if (brick == nullptr)
        return;
    const CPObjectProperty* property = GetLocalVariablesProperty();
    if (variables == nullptr && !brick->HasDynamicValue(property))
        return;
    property->SetDynamicObject(brick, variables);
}

// ---------------------------------------------------------------------------------------------------------------

CExpressionLocalVariable::CExpressionLocalVariable() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionLocalVariable::~CExpressionLocalVariable() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionLocalVariable::Describe(CJString& out, const char* word) const {
    if (m_VariableName.IsEmpty()) {
        CExpression::Describe(out, word);
        return;
    }
    out = "$";
    out += m_VariableName;
}

// The owner's variable is read, and a missing context or owner gives empty text. The read is timed
// for the length of the span.
void CExpressionLocalVariable::Evaluate(const CExpressionContext* context, CVariant* result) {
    CPerformanceMonitorSpan span(GetLocalReadMonitor());
    if (context != nullptr && context->m_pOwner != nullptr)
        GetLocalVariableValue(context->m_pOwner, m_VariableName, result);
    else
        result->SetText(CJString());
}

CExpressionForeignVariable::CExpressionForeignVariable() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CExpressionForeignVariable::~CExpressionForeignVariable() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionForeignVariable::Describe(CJString& out, const char* word) const {
    if (m_pVariableName == nullptr) {
        CExpression::Describe(out, word);
        return;
    }
    out = "@";
    out += m_Brick.m_Name;
    out += ".$";
    out += CExpression::DescribeOrDash(m_pVariableName);
}

// The brick starts as the reading owner. Any brick name other than empty or "this" (in any case)
// is looked up instead. The variable name is evaluated in the reader's context, not the target's.
void CExpressionForeignVariable::Evaluate(const CExpressionContext* context, CVariant* result) {
    CPerformanceMonitorSpan span(GetForeignReadMonitor());
    CBrickBase* brick = AsScriptBrick(context != nullptr ? context->m_pOwner : nullptr);
    if (!m_Brick.m_Name.IsEmpty() && m_Brick.m_Name.CompareNoCase("this") != 0)
        brick = LookUpScriptBrick(&m_Brick);
    if (brick == nullptr) {
        result->SetText(CJString());
        return;
    }
    CVariant name;
    CExpression::EvaluateOperand(m_pVariableName, context, &name);
    GetLocalVariableValue(brick, name.GetTextRef(), result);
}

// ---------------------------------------------------------------------------------------------------------------

CSetLocalVariable::CSetLocalVariable() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CSetLocalVariable::~CSetLocalVariable() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CSetLocalVariable::Describe(CJString& out, const char* word) const {
    if (m_VariableName.IsEmpty()) {
        CBrickPlugIn::Describe(out, word);
        return;
    }
    out = "$";
    out += m_VariableName;
    out += "=";
    if (m_pValue != nullptr)
        out += CExpression::DescribeOrDash(m_pValue);
}

// The owner's table is created if needed. The plug-in is marked done even when it has no owner
// brick.
void CSetLocalVariable::Update(CPlugInUpdateInfo* info) {
    if (m_pOwnerBrick != nullptr) {
        CVariant value;
        if (m_pValue != nullptr)
            EvaluateInto(m_pValue, m_pOwnerBrick, &value);
        else
            value.SetText(CJString());
        GetLocalVariables(m_pOwnerBrick, true)->SetValue(m_VariableName, value);
    }
    info->m_Done = true;
}

CSetForeignVariable::CSetForeignVariable() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CSetForeignVariable::~CSetForeignVariable() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The name expression's own description decides the display. If it describes as empty, the base
// description is used.
void CSetForeignVariable::Describe(CJString& out, const char* word) const {
    CJString name;
    if (m_pVariableName != nullptr)
        m_pVariableName->Describe(name, nullptr);
    if (name.IsEmpty()) {
        CBrickPlugIn::Describe(out, word);
        return;
    }
    out = "@";
    out += m_Brick.m_Name;
    out += ".$";
    out += name;
    out += "=";
    if (m_pValue != nullptr)
        out += CExpression::DescribeOrDash(m_pValue);
}

// The plug-in is marked done first, so it also ends when the target brick is missing. Both the
// value and the name are evaluated with the owner brick as context.
void CSetForeignVariable::Update(CPlugInUpdateInfo* info) {
    info->m_Done = true;
    CBrickBase* target = LookUpScriptBrick(&m_Brick);
    if (target == nullptr)
        return;
    // The value is evaluated before the name.
    CVariant value;
    if (m_pValue != nullptr)
        EvaluateInto(m_pValue, m_pOwnerBrick, &value);
    else
        value.SetText(CJString());
    CVariant name;
    EvaluateInto(m_pVariableName, m_pOwnerBrick, &name);
    GetLocalVariables(target, true)->SetValue(name.GetTextRef(), value);
}

CSetForeignVariableAction::CSetForeignVariableAction() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CSetForeignVariableAction::~CSetForeignVariableAction() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CSetForeignVariableAction::Describe(CJString& out, const char* word) const {
    if (m_VariableName.IsEmpty()) {
        CAction::Describe(out, word);
        return;
    }
    out = "@";
    out += m_Brick.m_Name;
    out += ".$";
    out += m_VariableName;
    out += "=";
    if (m_pValue != nullptr)
        out += CExpression::DescribeOrDash(m_pValue);
}

// When the target brick is missing, the action returns without setting m_bDone. The value is
// evaluated with the action context's owner.
void CSetForeignVariableAction::DoExecute(CActionContext* context) {
    CBrickBase* target = LookUpScriptBrick(&m_Brick);
    if (target == nullptr)
        return;
    CVariant value;
    if (m_pValue != nullptr)
        EvaluateInto(m_pValue, context->m_pOwner, &value);
    else
        value.SetText(CJString());
    GetLocalVariables(target, true)->SetValue(m_VariableName, value);
    context->m_bDone = true;
}
