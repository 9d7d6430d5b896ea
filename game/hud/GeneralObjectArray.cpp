// The general-object list and the option-object lookup.
#include "game/hud/GeneralObjectArray.h"

CGeneralObjectArray& GetGeneralObjectArray() {
    static CGeneralObjectArray list("General Objects", "Resources/General Objects");
    return list;
}

CObject* CGeneralObjectReference::Get() {
    CGeneralObjectArray& list = GetGeneralObjectArray();
    // The name is looked up on the first Get only; later calls reuse the kept index.
    if (m_Index < 0)
        m_Index = list.FindOrFatal(m_Name);
    return list.GetAt(m_Index);
}
