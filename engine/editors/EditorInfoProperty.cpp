// The information line of the object editor; the editor that shows it comes with the property editors.
#include "engine/editors/EditorInfoProperty.h"

CEditorInfoProperty::CEditorInfoProperty(const char* name, const char* text)
    : CProperty(name, nullptr, 0, 0, 0, kPropertyNormal), m_Text(text) {}

CProperty* CEditorInfoProperty::Clone() const {
    return new CEditorInfoProperty(*this);
}
