// CLoadSourceScope names what is being read in CurrentLoadSource for the length of a scope: either a text of its
// own or the current source extended by ":" and a property name, so that a report made meanwhile names the file,
// the object and the property. The previous text is restored when the scope ends.
#pragma once

#include "engine/object/ClassInfo.h"
#include "engine/object/JString.h"

class CLoadSourceScope {
public:
    enum EExtend { kExtend };

    explicit CLoadSourceScope(const char* source) : m_Previous(CurrentLoadSource) { CurrentLoadSource = source; }
    CLoadSourceScope(EExtend, const CJString& propertyName) : m_Previous(CurrentLoadSource) {
        CurrentLoadSource += ":";
        CurrentLoadSource += propertyName;
    }
    ~CLoadSourceScope() { CurrentLoadSource = m_Previous; }
    CLoadSourceScope(const CLoadSourceScope&) = delete;
    CLoadSourceScope& operator=(const CLoadSourceScope&) = delete;

private:
    CJString m_Previous;
};
