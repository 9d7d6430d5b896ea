// Self-nulling pointers: a pointer registers itself with the object it points at, and when that object is
// destroyed every registered pointer becomes null. The register is the value of the dynamic property
// "PointerToBeNulledArray", so objects that are never pointed at carry nothing.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/Object.h"

class CPObjectProperty;

// A pointer that a register can null.
class CGenericPointerToBeNulled {
public:
    virtual ~CGenericPointerToBeNulled() = default;
    // Called while the register is being destroyed: forget the target and nothing else.
    virtual void SetToNull() = 0;
};

class CBasePointerToBeNulledArray : public CObject {
public:
    CBasePointerToBeNulledArray() = default;
    // Nulls every pointer still registered, the last first.
    ~CBasePointerToBeNulledArray() override;

    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Removes the first registration of the pointer, closing the gap; nothing when absent.
    void Remove(CGenericPointerToBeNulled* pointer);
    size_t GetPointerCount() const { return m_Pointers.GetCount(); }

protected:
    CDynamicArray<CGenericPointerToBeNulled*> m_Pointers;
};

class CPointerToBeNulledArray : public CBasePointerToBeNulledArray {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Appends the pointer; registering twice gives two registrations.
    void Add(CGenericPointerToBeNulled* pointer) { m_Pointers.Append(pointer); }
};

// The hidden, never saved dynamic property of every object that holds its register.
CPObjectProperty* GetPointerToBeNulledProperty();
// The object's register, or null when nothing ever pointed at it.
CBasePointerToBeNulledArray* FindPointerToBeNulledArray(const CObject* target);
// The object's register, created and stored on first use.
CPointerToBeNulledArray* GetOrCreatePointerToBeNulledArray(CObject* target);

// A pointer to a T (a CObject) that becomes null when its target is destroyed.
template <class T, class TArray = CPointerToBeNulledArray>
class CSmartPointerToBeNulledTemplate : public CGenericPointerToBeNulled {
public:
    CSmartPointerToBeNulledTemplate() = default;
    explicit CSmartPointerToBeNulledTemplate(T* target) { Set(target); }
    // A copy is a pointer of its own and registers itself.
    CSmartPointerToBeNulledTemplate(const CSmartPointerToBeNulledTemplate& other) { Set(other.m_Target); }
    CSmartPointerToBeNulledTemplate& operator=(const CSmartPointerToBeNulledTemplate& other) {
        Set(other.m_Target);
        return *this;
    }
    CSmartPointerToBeNulledTemplate& operator=(T* target) {
        Set(target);
        return *this;
    }
    ~CSmartPointerToBeNulledTemplate() override {
        Unregister();
        m_Target = nullptr;
    }

    void SetToNull() override { m_Target = nullptr; }

    void Set(T* target) {
        Unregister();
        m_Target = target;
        if (target != nullptr)
            GetOrCreatePointerToBeNulledArray(target)->Add(this);
    }
    T* Get() const { return m_Target; }
    operator T*() const { return m_Target; }
    T* operator->() const { return m_Target; }

private:
    void Unregister() {
        if (m_Target == nullptr)
            return;
        if (CBasePointerToBeNulledArray* pointers = FindPointerToBeNulledArray(m_Target))
            pointers->Remove(this);
    }

    T* m_Target = nullptr;
};
