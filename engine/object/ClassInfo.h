// The class registry: one CClassInfo record per persistent class (name, version, parent and children, category,
// create functions and the ordered property list), the process-wide CClassInfoList from which objects are
// created by class name, and the registries of properties that classes are given at run time.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/FoldedNameIndex.h"
#include "engine/object/JString.h"
#include "engine/object/VirtualArray.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>

class CObject;
class CProperty;
class CClassInfo;

// The file or other source whose objects are being read ("Program.EXE" until a reader sets it). Readers set
// and restore it; every load-time error report quotes it.
extern CJString CurrentLoadSource;

// Create functions of the classes ignore both arguments and return a new default-constructed object.
using CreateObjectFunction = CObject* (*)(void* argument1, intptr_t argument2);
// A new[] array of count default-constructed objects; the two further arguments are ignored.
using CreateObjectArrayFunction = CObject* (*)(size_t count, void* argument2, intptr_t argument3);
// Adds the class's own properties; may also set description, sub-category, display name, aliases and ignored names.
using RegisterPropertiesFunction = void (*)();
// The library that registered a class; null for every built-in class (no plug-in libraries are loaded).
using PlugInModule = void*;

template <class T> CObject* CreateObjectOf(void*, intptr_t) {
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
        return new T;
}

// Constructs an object of the class in storage the caller provides (an element of an array of embedded objects).
using ConstructObjectAtFunction = CObject* (*)(void* place);
template <class T> CObject* ConstructObjectAtOf(void* place) {
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
        return new (place) T;
}

template <class T> CObject* CreateObjectArrayOf(size_t count, void*, intptr_t) {
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
        return new T[count];
}

// The parent argument of a class record: a parent record, null for CObject, or kNoParent for CObject itself.
enum ENoParentClass { kNoParent };
class CParentClass {
public:
    CParentClass(CClassInfo* parent) : m_Parent(parent) {}
    CParentClass(std::nullptr_t) {}
    CParentClass(ENoParentClass) : m_None(true) {}
    CClassInfo* m_Parent = nullptr;
    bool m_None = false;
};

// The dynamic properties of one class (not owning) or of the whole process (owning, deleted at exit), sorted
// by property name. Each property carries the value it was registered with.
class CDynamicPropertyRegistry : public CSimpleVirtualArray {
public:
    struct CEntry {
        CProperty* m_Property;
        int32_t m_Value;
    };

    explicit CDynamicPropertyRegistry(bool ownsProperties);
    ~CDynamicPropertyRegistry() override;

    // Adds the pair and keeps the registry sorted; a class registry also hands the property to the global one.
    void Add(CProperty* property, int32_t value);
    using CSimpleVirtualArray::Add;
    // By name, then by old name; null when absent.
    CProperty* FindByName(const CJString& name);
    CProperty* FindByName(const char* name);
    CProperty* GetPropertyAt(int index) const;
    int32_t GetValueAt(int index) const;
    bool Contains(const CProperty* property) const;

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    int GetCount() override { return static_cast<int>(m_Entries.GetCount()); }

private:
    CDynamicArray<CEntry> m_Entries;
    bool m_OwnsProperties;
};

// The process-wide registry that holds every dynamic property once.
CDynamicPropertyRegistry* GetGlobalDynamicPropertyRegistry();

// The record describing one class; its items are the class's properties, inherited ones first.
class CClassInfo : public CSimpleVirtualArray {
public:
    CClassInfo(const char* name, float declaredVersion, size_t objectSize);
    ~CClassInfo() override;

    virtual CObject* CreateObject(void* argument1 = nullptr, intptr_t argument2 = -1) = 0;
    virtual CObject* CreateObjectArray(size_t count, void* argument2 = nullptr, intptr_t argument3 = -1) = 0;
    // Constructs an object of the class at place (GetObjectSize bytes); null when the class cannot do that.
    CObject* ConstructObjectAt(void* place) const { return m_ConstructAt ? m_ConstructAt(place) : nullptr; }
    void SetConstructObjectAt(ConstructObjectAtFunction function) { m_ConstructAt = function; }

    // Property names; null when the index is out of range.
    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    int GetCount() override { return static_cast<int>(m_Properties.GetCount()); }

    const char* GetName() const { return m_Name; }
    // The name without its leading 'C' when an upper-case letter follows ("CBrick" gives "Brick").
    CJString GetDisplayName() const;
    void SetDisplayName(const char* text) { m_DisplayName = text; }
    // The name shown to users, with `word` (may be null) removed; see the definition.
    void GetUserName(CJString& out, const char* word) const;
    void SetDescription(const char* text) { m_Description = text; }
    const CJString& GetDescription() const { return m_Description; }
    const CJString& GetCategory() const { return m_Category; }
    void SetCategory(const char* text);
    const CJString& GetCategoryPath() const { return m_CategoryPath; }
    void SetSubCategory(const char* text);
    float GetVersion() const { return m_Version; }
    bool IsSelectable() const { return m_Selectable; }
    void SetSelectable(bool selectable) { m_Selectable = selectable; }
    bool IsStrict() const { return m_Strict; }
    bool IsAbstract() const { return m_Abstract; }
    size_t GetObjectSize() const { return m_ObjectSize; }
    PlugInModule GetModule() const { return m_Module; }
    void SetModule(PlugInModule module) { m_Module = module; }

    CClassInfo* GetParent() const { return m_Parent; }
    size_t GetChildCount() const { return m_Children.GetCount(); }
    CClassInfo* GetChild(size_t index) const { return m_Children[index]; }
    // True when other is this record or one of its ancestors.
    bool IsKindOf(const CClassInfo* other) const;

    // Appends the property (growing the list by exactly one) and stores the container and element index on it.
    void AddProperty(CProperty* property, CObject* container = nullptr, int32_t elementIndex = -1);
    CProperty* GetLastProperty() const;
    // Null when the index is out of range.
    CProperty* GetProperty(size_t index) const {
        return index < m_Properties.GetCount() ? m_Properties[index] : nullptr;
    }
    size_t GetPropertyCount() const { return m_Properties.GetCount(); }
    size_t GetInheritedCount() const { return m_InheritedCount; }
    // Clones of the parent's properties become the first entries of this class's list.
    void InheritProperties();
    // By name without regard to case, then by old name; index receives the position or -1.
    CProperty* FindProperty(const CJString& name, int* index = nullptr);
    CProperty* FindProperty(const char* name, int* index = nullptr);
    CProperty* FindPropertyClaimingName(const CJString& name) const;
    CProperty* FindPropertyByOffset(size_t offset) const;

    void AddAlias(const char* name) {
        m_Aliases.Append(name);
        ++s_AliasGeneration;
    }
    const CDynamicArray<const char*>& GetAliases() const { return m_Aliases; }
    // Changes whenever any class gains an alias, so that indexes of aliases know to rebuild.
    static uint64_t GetAliasGeneration() { return s_AliasGeneration; }
    bool HasAlias(const char* name) const;
    void AddIgnoredProperty(const char* name) { m_IgnoredNames.Append(name); }
    // Looks through this class and all its ancestors.
    bool IsIgnoredProperty(const char* name) const;

    // Appends the child and gives it every dynamic property of this class.
    void AddChildClass(CClassInfo* child);
    CDynamicPropertyRegistry* GetDynamicPropertyRegistry() const { return m_DynamicProperties; }
    // Marks the property dynamic and registers it on this class and every class derived from it.
    void RegisterDynamicProperty(CProperty* property, int32_t value);

protected:
    CDynamicArray<CProperty*> m_Properties;
    const char* m_Name;
    CJString m_DisplayName;
    float m_Version;
    CJString m_Description;
    CJString m_Category;
    CJString m_CategoryPath;
    bool m_Selectable = true;
    bool m_Strict = false;
    PlugInModule m_Module = nullptr;
    CClassInfo* m_Parent = nullptr;
    CDynamicArray<CClassInfo*> m_Children;
    CDynamicPropertyRegistry* m_DynamicProperties;
    size_t m_InheritedCount = 0;
    bool m_Abstract = false;
    size_t m_ObjectSize;
    ConstructObjectAtFunction m_ConstructAt = nullptr;
    CDynamicArray<const char*> m_Aliases;
    static inline uint64_t s_AliasGeneration = 0;
    CDynamicArray<const char*> m_IgnoredNames;
};

// The record every class of the system uses: its create functions are plain functions.
class CNormalClassInfo : public CClassInfo {
public:
    // Creates the record, stores it in *slot before the registration function runs (so that it may call the
    // class's getter), and computes the stored version from the properties registered.
    CNormalClassInfo(CNormalClassInfo** slot, const char* name, float declaredVersion, CParentClass parent,
                     size_t objectSize, bool abstract, CreateObjectFunction create,
                     CreateObjectArrayFunction createArray, RegisterPropertiesFunction registration);

    CObject* CreateObject(void* argument1 = nullptr, intptr_t argument2 = -1) override;
    CObject* CreateObjectArray(size_t count, void* argument2 = nullptr, intptr_t argument3 = -1) override;

private:
    CreateObjectFunction m_Create;
    CreateObjectArrayFunction m_CreateArray;
};

// Every registered class by name; sorted once at start-up so that creation by name is a binary search.
class CClassInfoList : public CSimpleVirtualArray {
public:
    CClassInfoList() = default;
    ~CClassInfoList() override;

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    int GetCount() override { return static_cast<int>(m_Classes.GetCount()); }

    // By name without regard to case, then by alias, then, for a name not starting with 'C', as "C" + name.
    CClassInfo* FindClass(const char* name, int* index = nullptr);
    CClassInfo* FindClass(const CJString& name, int* index = nullptr);
    // A record whose name is already registered with a stored version at least as high is ignored.
    void AddClass(CClassInfo* record, PlugInModule module = nullptr);
    void Sort();
    void RemoveAt(int index) override;
    CClassInfo* GetAt(int index) const;
    int IndexOf(const CClassInfo* record) const;
    // Null when the class is unknown or abstract; with fatal set that is reported and the process ends (-1).
    CObject* CreateObject(const char* className, void* argument1 = nullptr, intptr_t argument2 = -1, bool fatal = true);

private:
    // The hash indexes of names, aliases and records, rebuilt after the list or any alias changed.
    void EnsureIndex();

    CDynamicArray<CClassInfo*> m_Classes;
    CFoldedNameIndex m_NameIndex;
    CFoldedNameIndex m_AliasIndex;
    std::unordered_map<const CClassInfo*, int> m_Positions;
    bool m_IndexValid = false;
    uint64_t m_IndexedAliasGeneration = 0;
};

CClassInfoList* GetClassInfoList();

// The record of a class that no object ever matches (a class-checked pointer over it accepts nothing).
CClassInfo* GetClassThatCanNotBeConstructedOrDerivedFromInfo();

// A static object per class that registers the class when the library loads.
class CClassRegistrar {
public:
    explicit CClassRegistrar(CClassInfo* record);
};

// A static object that runs a function once when the library loads, passing itself.
class CStartupCall {
public:
    using Function = void (*)(CStartupCall* self);
    explicit CStartupCall(Function function);
};

// A static object that runs a function once when it is destroyed at process exit.
class CShutdownCall {
public:
    using Function = void (*)();
    explicit CShutdownCall(Function function) : m_Function(function) {}
    ~CShutdownCall();
    CShutdownCall(const CShutdownCall&) = delete;
    CShutdownCall& operator=(const CShutdownCall&) = delete;

private:
    Function m_Function;
};

// A static object that gives a class a dynamic property when the library loads.
class CDynamicPropertyRegistrar {
public:
    CDynamicPropertyRegistrar(CClassInfo* record, CProperty* property, int32_t value,
                              const char* description = nullptr);
};

// The class-information getter and GetClassInfo of a class, and the registrar that adds it to the registry.
// The class declares `static CClassInfo* SGetClassInfo();`, `CClassInfo* GetClassInfo() const override;`
// and, when it has properties, a static registration function.
#define IMPLEMENT_CLASS_INFO(Class, ParentInfo, Version, Abstract, Registration)                                       \
    CClassInfo* Class::SGetClassInfo() {                                                                               \
        static CNormalClassInfo* s_Info = nullptr;                                                                     \
        if (!s_Info) {                                                                                                 \
            new CNormalClassInfo(&s_Info, #Class, Version, ParentInfo, sizeof(Class), Abstract,                        \
                                 (Abstract) ? nullptr : &CreateObjectOf<Class>,                                        \
                                 (Abstract) ? nullptr : &CreateObjectArrayOf<Class>, Registration);                    \
            s_Info->SetConstructObjectAt((Abstract) ? nullptr : &ConstructObjectAtOf<Class>);                          \
        }                                                                                                              \
        return s_Info;                                                                                                 \
    }                                                                                                                  \
    CClassInfo* Class::GetClassInfo() const {                                                                          \
        return SGetClassInfo();                                                                                        \
    }                                                                                                                  \
    static CClassRegistrar s_##Class##Registrar(Class::SGetClassInfo())
