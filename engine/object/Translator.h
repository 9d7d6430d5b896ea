// Translators convert an object of one kind into an object of another kind; the object editor offers those
// that accept the object being edited. Every translator links itself into one list, newest first.
#pragma once

#include "engine/object/JString.h"

class CObject;
class CClassInfo;

class CTranslator {
public:
    // Puts this translator at the head of the list. Translators are made once, while the program starts,
    // and are never removed.
    CTranslator();
    virtual ~CTranslator() = default;
    CTranslator(const CTranslator &) = delete;
    CTranslator &operator=(const CTranslator &) = delete;

    // An empty label when the translator does not apply to the object; otherwise the label the editor shows
    // for the conversion, and, when target is not null, the class the conversion produces is stored there.
    virtual CJString CanTranslate(CObject *object, CClassInfo **target) = 0;
    // Builds the converted object; the caller hands over the object and uses the result in its place.
    virtual CObject *Translate(CObject *object) = 0;

    CTranslator *GetNext() const { return m_Next; }

private:
    CTranslator *m_Next;
};

// The most recently created translator, null when there is none.
CTranslator *GetTranslatorList();
