// CEditorInfoProperty: a property that stores nothing and only shows a line of text among a class's properties
// in the object editor (the operator label of an expression, help on the edited object). Every value operation
// does nothing, so objects read, write and copy as if it were not there.
#pragma once

#include "engine/object/Property.h"

class CEditorInfoProperty : public CProperty {
public:
    CEditorInfoProperty(const char* name, const char* text);
    CEditorInfoProperty(const CEditorInfoProperty& other) = default;

    void SetText(const char* text) { m_Text = text; }
    const CJString& GetText() const { return m_Text; }

    CProperty* Clone() const override;
    bool IsSimple() const override { return false; }
    void CopyValue(CObject*, const CObject*, const CProperty*) const override {}
    bool IsEqual(const CObject*, const CObject*, const CProperty*) const override { return true; }
    void SetDefault(CObject*) const override {}
    bool IsDefault(const CObject*) const override { return true; }
    bool ShouldWrite(const CObject*) const override { return false; }
    void FormatValue(const CObject*, CJString& out) const override { out.Empty(); }
    void ParseValue(CObject*, const CJString&, CObjectStream*) const override {}
    void WriteBinary(const CObject*, CObjectStream&) const override {}
    bool ReadBinary(CObject*, CObjectStream&) const override { return true; }
    void WriteToBlockStream(const CObject*, CBlockStream&, const CObject*) const override {}
    void ReadFromBlockStream(CObject*, CBlockStream&) const override {}

private:
    CJString m_Text;
};
