// The registry of general objects: the single settings objects of the game (display options, the UI layout, the
// experience ranks, editor tool options), each of whatever class in its own "<name>.Object.txt" file in the
// folder "General Objects" of "Resources". Users ask for their object by name; it loads on first use and stays.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/Object.h"

// The one registry, made on first use and destroyed at exit.
CGeneralObjectArray& GetGeneralObjectArray();

// One user's general object: the name is looked up once (a missing name stops the game with the not-found
// report) and the index kept; every Get fetches the object by that index, loading it the first time.
class CGeneralObjectReference {
public:
    explicit CGeneralObjectReference(const char* name) : m_Name(name) {}

    CObject* Get();
    template <class T> T* GetAs() {
        CObject* object = Get();
        return object != nullptr && object->IsKindOf(T::SGetClassInfo()) ? static_cast<T*>(object) : nullptr;
    }
    const char* GetName() const { return m_Name; }

private:
    const char* m_Name;
    int m_Index = -1;
};
