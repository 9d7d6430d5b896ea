// The class records, the registry of classes by name with its fatal report for unknown classes, and the
// registries of dynamic properties.
#include "engine/object/ClassInfo.h"

#include "engine/files/Localization.h"
#include "engine/object/CharArray.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/Object.h"
#include "engine/object/Property.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Names the file being loaded; the fatal report of CreateObject quotes it. When it is empty, the
// report gives the unknown-location line instead.
CJString CurrentLoadSource("Program.EXE");

namespace {

// Where the last property lookup hit, shared by all classes: files list properties in declaration order, so
// the next lookup usually hits at the first comparison.
size_t s_FindPropertyCursor = 0;

// Only the ASCII letters count, so GetDisplayName and GetUserName never treat an accented or wide
// character as the start of a word.
bool IsUpperCaseLetter(unsigned int c) {
    return c >= 'A' && c <= 'Z';
}

// This is a linear scan that folds ASCII case through StrICmp, so "Light" matches an entry
// "LIGHT". An empty list gives false.
bool ContainsNameNoCase(const CDynamicArray<const char*>& names, const char* name) {
    for (const char* entry : names)
        if (StrICmp(entry, name) == 0)
            return true;
    return false;
}

// Replaces each "%s" of the pattern in turn by the next value. Unlike printf this is safe with any translated
// pattern (wide or narrow, with or without other percent signs), and a value that itself holds "%s" stays as it is.
CJString SubstituteTexts(const CJString& pattern, std::initializer_list<const CJString*> values) {
    // Each pass starts searching at the end of the last inserted value. Example: pattern "a %s b
    // %s" with values "X%s" and "Y". The first match is at 2, giving "a X%s b %s" and position 5.
    // The next Find lands at 8 and yields "a X%s b Y". Extra values are ignored, and extra "%s"
    // markers stay in the text.
    CJString result(pattern);
    int position = 0;
    for (const CJString* value : values) {
        const int at = result.Find("%s", position);
        if (at < 0)
            break;
        result.Splice(at, 2, *value);
        position = at + value->GetLength();
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Dynamic-property registries

CDynamicPropertyRegistry::CDynamicPropertyRegistry(bool ownsProperties) : m_OwnsProperties(ownsProperties) {
    // An empty registry is trivially in order for the binary search of FindByName.
    m_Sorted = true;
}

CDynamicPropertyRegistry::~CDynamicPropertyRegistry() {
    // Only the global registry (built with true) deletes its properties. The per-class registries
    // hold the same pointers, and deleting there would free each property twice.
    if (m_OwnsProperties)
        for (size_t i = m_Entries.GetCount(); i-- > 0;)
            delete m_Entries[i].m_Property;
}

void CDynamicPropertyRegistry::Add(CProperty* property, int32_t value) {
    m_Entries.Append(CEntry{property, value});
    // The entries are kept sorted by case-folded name after every insert so that BinarySearch can
    // be used. The stable sort keeps properties with equal names in the order they were added.
    std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const CEntry& a, const CEntry& b) {
        return a.m_Property->GetName().CompareNoCase(b.m_Property->GetName()) < 0;
    });
    m_Sorted = true;
    // A per-class registry also forwards the property to the global one, which owns it. The
    // Contains check is needed because RegisterDynamicProperty repeats the same property for every
    // descendant class, and this check keeps one global entry per property.
    if (!m_OwnsProperties) {
        CDynamicPropertyRegistry* global = GetGlobalDynamicPropertyRegistry();
        if (!global->Contains(property))
            global->Add(property, value);
    }
}

// Matches by pointer, not by name, so two distinct properties with the same name are both kept.
bool CDynamicPropertyRegistry::Contains(const CProperty* property) const {
    for (const CEntry& entry : m_Entries)
        if (entry.m_Property == property)
            return true;
    return false;
}

CProperty* CDynamicPropertyRegistry::FindByName(const CJString& name) {
    // The current names are tried first by binary search. Only when that fails are the non-empty
    // old names scanned linearly, in sorted order.
    const int index = BinarySearch(name);
    if (index >= 0)
        return m_Entries[static_cast<size_t>(index)].m_Property;
    for (const CEntry& entry : m_Entries) {
        const CJString& oldName = entry.m_Property->GetOldName();
        if (oldName.IsNotEmpty() && oldName.CompareNoCase(name) == 0)
            return entry.m_Property;
    }
    return nullptr;
}

CProperty* CDynamicPropertyRegistry::FindByName(const char* name) {
    return FindByName(CJString(name));
}

CProperty* CDynamicPropertyRegistry::GetPropertyAt(int index) const {
    // Out-of-range indices, negative ones included, give null rather than touching the array.
    return index >= 0 && static_cast<size_t>(index) < m_Entries.GetCount()
               ? m_Entries[static_cast<size_t>(index)].m_Property
               : nullptr;
}

int32_t CDynamicPropertyRegistry::GetValueAt(int index) const {
    // Out-of-range indices give 0, which a caller cannot tell apart from a stored value of 0.
    return index >= 0 && static_cast<size_t>(index) < m_Entries.GetCount()
               ? m_Entries[static_cast<size_t>(index)].m_Value
               : 0;
}

const char* CDynamicPropertyRegistry::GetItemName(int index) {
    CProperty* property = GetPropertyAt(index);
    return property ? property->GetName().GetText() : nullptr;
}

CJString CDynamicPropertyRegistry::GetItemNameString(int index) {
    CProperty* property = GetPropertyAt(index);
    return property ? property->GetName() : CJString();
}

CDynamicPropertyRegistry* GetGlobalDynamicPropertyRegistry() {
    // Made first, the pool outlives the registry, whose destructor gives the properties' strings back to it.
    GetSmallBlockPool();
    // Constructed on the first call and destroyed at exit. Being the owner, it deletes every
    // dynamic property ever registered on any class.
    static CDynamicPropertyRegistry s_Global(true);
    return &s_Global;
}

// ---------------------------------------------------------------------------------------------------------------
// Class records

CClassInfo::CClassInfo(const char* name, float declaredVersion, size_t objectSize)
    : m_Name(name), m_Version(declaredVersion), m_ObjectSize(objectSize) {
    // The registry exists before any record, so it is destroyed only after every object that uses a record.
    GetClassInfoList();
    // Each record gets its own non-owning registry, deleted again in the destructor.
    m_DynamicProperties = new CDynamicPropertyRegistry(false);
}

CClassInfo::~CClassInfo() {
    // The records own all their properties, inherited ones included, because InheritProperties
    // stores clones rather than the parent's pointers.
    for (size_t i = m_Properties.GetCount(); i-- > 0;)
        delete m_Properties[i];
    delete m_DynamicProperties;
}

const char* CClassInfo::GetItemName(int index) {
    CProperty* property = index >= 0 ? GetProperty(static_cast<size_t>(index)) : nullptr;
    return property ? property->GetName().GetText() : nullptr;
}

CJString CClassInfo::GetItemNameString(int index) {
    CProperty* property = index >= 0 ? GetProperty(static_cast<size_t>(index)) : nullptr;
    return property ? property->GetName() : CJString();
}

CJString CClassInfo::GetDisplayName() const {
    // The leading 'C' is dropped only when an uppercase letter follows it. "CLight" gives "Light",
    // but "Cube" and a bare "C" stay as they are, because m_Name[1] is then a lowercase letter or
    // the terminator.
    if (m_Name[0] == 'C' && IsUpperCaseLetter(static_cast<unsigned char>(m_Name[1])))
        return CJString(m_Name + 1);
    return CJString(m_Name);
}

void CClassInfo::GetUserName(CJString& out, const char* word) const {
    // An explicit display name is used as given; only a name generated from the class name is
    // split into words. The word is removed as a suffix first, otherwise at its first occurrence.
    // Example: "CLightSource" with word "Source" gives "Light", and with no word it gives "Light
    // Source".
    out = m_DisplayName;
    bool generated = false;
    if (out.IsEmpty()) {
        out = GetDisplayName();
        generated = true;
    }
    // The word is not removed when it is the whole name, so the result never becomes empty that
    // way.
    if (word && *word && out.CompareText(word) != 0) {
        if (!out.RemoveSuffixNoCase(CJString(word))) {
            const int at = out.Find(word);
            if (at >= 0)
                out.Delete(at, static_cast<int>(std::strlen(word)));
        }
    }
    if (generated)
        for (int i = out.GetLength() - 1; i > 0; --i)
            if (IsUpperCaseLetter(out.GetAt(i)))
                out.Insert(i, ' ');
}

void CClassInfo::SetCategory(const char* text) {
    // Setting the category resets the path and drops any earlier sub-category, so SetSubCategory
    // must come after it.
    m_Category = text;
    m_CategoryPath = text;
}

void CClassInfo::SetSubCategory(const char* text) {
    // The path is rebuilt from the category each time, so a second call replaces the sub-category
    // instead of appending. For example, "Lights" and "Spot" give "Lights/Spot", and the slash
    // appears only when both parts are non-empty.
    m_CategoryPath = m_Category;
    if (m_CategoryPath.IsNotEmpty() && text && *text)
        m_CategoryPath += "/";
    m_CategoryPath += text ? text : "";
}

bool CClassInfo::IsKindOf(const CClassInfo* other) const {
    // The chain includes the record itself, so a class is a kind of itself. A null other is never
    // matched and gives false.
    for (const CClassInfo* record = this; record; record = record->m_Parent)
        if (record == other)
            return true;
    return false;
}

void CClassInfo::AddProperty(CProperty* property, CObject* container, int32_t elementIndex) {
    m_Properties.SetCapacity(m_Properties.GetCount() + 1);
    m_Properties.Append(property);
    // The property learns its containing object and element index when it is attached.
    property->SetContainer(container, elementIndex);
}

CProperty* CClassInfo::GetLastProperty() const {
    return m_Properties.IsEmpty() ? nullptr : m_Properties[m_Properties.GetCount() - 1];
}

// The constructor calls this before the registration function, so the clones sit at the front.
// m_InheritedCount then counts exactly the leading inherited entries, which the version formula
// relies on.
void CClassInfo::InheritProperties() {
    if (!m_Parent)
        return;
    const size_t count = m_Parent->GetPropertyCount();
    m_Properties.SetCapacity(count);
    for (size_t i = 0; i < count; ++i)
        m_Properties.Append(m_Parent->m_Properties[i]->Clone());
    m_InheritedCount = count;
}

namespace {
// Names equal without regard to case. Two 8-bit names are compared in place, stopping at the first differing
// letter, which is what the general comparison comes down to for them; every line of a text file asks this of
// several properties.
bool SameNameNoCase(const CJString& a, const CJString& b) {
    // Wide names take the general comparison; only two 8-bit names use the byte loop below.
    if (a.IsWide() || b.IsWide())
        return a.CompareNoCase(b) == 0;
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (const char *x = a.GetText(), *y = b.GetText();; ++x, ++y) {
        const auto p = static_cast<unsigned char>(*x);
        const auto q = static_cast<unsigned char>(*y);
        // Equal bytes skip the folding, and only 'A'-'Z' fold. When one name ends first, its 0 is
        // compared against a non-zero byte and the loop returns false. It returns true only when
        // both reach their terminators together.
        if (p != q && fold(p) != fold(q))
            return false;
        if (p == 0)
            return true;
    }
}
} // namespace

CProperty* CClassInfo::FindProperty(const CJString& name, int* index) {
    const size_t count = m_Properties.GetCount();
    // The cursor is shared with every other class, so it may point past the end of this class's
    // list; it is reset to the start then.
    if (s_FindPropertyCursor >= count)
        s_FindPropertyCursor = 0;
    size_t found = count;
    // The count check keeps an empty class from reading entry 0. Example: with properties A, B, C,
    // finding A leaves the cursor at 1, so a following lookup of B hits on the first comparison.
    if (count && SameNameNoCase(m_Properties[s_FindPropertyCursor]->GetName(), name)) {
        found = s_FindPropertyCursor;
    } else {
        for (size_t i = 0; i < count && found == count; ++i)
            if (SameNameNoCase(m_Properties[i]->GetName(), name))
                found = i;
    }
    if (found < count) {
        // The cursor only moves on a hit by current name. A match through an old name leaves it
        // where it was.
        s_FindPropertyCursor = found + 1;
    } else {
        // Old names are consulted only after no current name matched, so a current name always
        // takes precedence over an old one.
        for (size_t i = 0; i < count && found == count; ++i) {
            const CJString& oldName = m_Properties[i]->GetOldName();
            if (oldName.IsNotEmpty() && oldName.CompareNoCase(name) == 0)
                found = i;
        }
    }
    if (index)
        *index = found < count ? static_cast<int>(found) : -1;
    return found < count ? m_Properties[found] : nullptr;
}

CProperty* CClassInfo::FindProperty(const char* name, int* index) {
    return FindProperty(CJString(name), index);
}

CProperty* CClassInfo::FindPropertyClaimingName(const CJString& name) const {
    // The first property in list order wins; inherited ones come first.
    for (CProperty* property : m_Properties)
        if (property->ClaimsName(name))
            return property;
    return nullptr;
}

CProperty* CClassInfo::FindPropertyByOffset(size_t offset) const {
    // The first property in list order with that member offset is returned.
    for (CProperty* property : m_Properties)
        if (property->GetMemberOffset() == offset)
            return property;
    return nullptr;
}

bool CClassInfo::HasAlias(const char* name) const {
    // Only this class's own aliases are searched, unlike the ignored names below, which are
    // inherited along the parent chain.
    return name && ContainsNameNoCase(m_Aliases, name);
}

bool CClassInfo::IsIgnoredProperty(const char* name) const {
    if (!name)
        return false;
    for (const CClassInfo* record = this; record; record = record->m_Parent)
        if (ContainsNameNoCase(record->m_IgnoredNames, name))
            return true;
    return false;
}

void CClassInfo::AddChildClass(CClassInfo* child) {
    // A child registered after its parent already has dynamic properties receives all of them
    // here. The result is then the same whether the property or the child came first.
    m_Children.Append(child);
    for (int i = 0; i < m_DynamicProperties->GetCount(); ++i)
        child->RegisterDynamicProperty(m_DynamicProperties->GetPropertyAt(i), m_DynamicProperties->GetValueAt(i));
}

void CClassInfo::RegisterDynamicProperty(CProperty* property, int32_t value) {
    // The property is flagged before it is added. The registration then recurses down through
    // every descendant, so the whole subtree sees it.
    property->SetDynamicFlag();
    m_DynamicProperties->Add(property, value);
    for (CClassInfo* child : m_Children)
        child->RegisterDynamicProperty(property, value);
}

CNormalClassInfo::CNormalClassInfo(CNormalClassInfo** slot, const char* name, float declaredVersion,
                                   CParentClass parent, size_t objectSize, bool abstract, CreateObjectFunction create,
                                   CreateObjectArrayFunction createArray, RegisterPropertiesFunction registration)
    : CClassInfo(name, declaredVersion, objectSize), m_Create(create), m_CreateArray(createArray) {
    // m_None means the class has no parent. Otherwise a null parent pointer means CObject's
    // record, so every class but the root descends from CObject.
    if (!parent.m_None)
        m_Parent = parent.m_Parent ? parent.m_Parent : CObject::SGetClassInfo();
    if (m_Parent) {
        m_Parent->AddChildClass(this);
        // A new class starts in its parent's full category path, sub-category included; a class
        // without a parent is filed under "Miscellaneous".
        m_Category = m_Parent->GetCategoryPath();
        m_CategoryPath = m_Category;
    } else {
        m_Category = "Miscellaneous";
        m_CategoryPath = "Miscellaneous";
    }
    m_Abstract = abstract;
    // The slot already holds the record while the inherited properties are cloned and the
    // registration function runs.
    if (slot)
        *slot = this;
    InheritProperties();
    if (registration)
        registration();
    // The final version combines the declared version, the properties this class adds, and the
    // parent's final version. Example: declared 1.0, two own properties, parent version 5 give 1 +
    // 14 + 15 = 30. AddClass keeps whichever same-named record has the higher value.
    m_Version = declaredVersion + 7.0f * static_cast<float>(GetPropertyCount() - m_InheritedCount);
    if (m_Parent)
        m_Version += 3.0f * m_Parent->GetVersion();
}

CObject* CNormalClassInfo::CreateObject(void* argument1, intptr_t argument2) {
    // A record without a create function yields null.
    return m_Create ? m_Create(argument1, argument2) : nullptr;
}

CObject* CNormalClassInfo::CreateObjectArray(size_t count, void* argument2, intptr_t argument3) {
    return m_CreateArray ? m_CreateArray(count, argument2, argument3) : nullptr;
}

namespace {

// These stand in as the create functions of the class below, so creating it can never produce an
// object.
CObject* CreateNothing(void*, intptr_t) {
    return nullptr;
}
CObject* CreateNoArray(size_t, void*, intptr_t) {
    return nullptr;
}

} // namespace

CClassInfo* GetClassThatCanNotBeConstructedOrDerivedFromInfo() {
    static CNormalClassInfo* s_Info = nullptr;
    // The record is built once, on the first call; the constructor stores it in s_Info through the
    // slot. It is abstract, so CClassInfoList::CreateObject refuses it.
    if (!s_Info)
        new CNormalClassInfo(&s_Info, "CClassThatCanNotBeConstructedOrDerivedFrom", 0.0f, CObject::SGetClassInfo(),
                             sizeof(CObject), true, &CreateNothing, &CreateNoArray, nullptr);
    return s_Info;
}

// ---------------------------------------------------------------------------------------------------------------
// The registry of classes

CClassInfoList* GetClassInfoList() {
    // Made first, the pool and the global dynamic properties outlive the registry, whose records give their
    // strings back to the pool when they are deleted.
    GetSmallBlockPool();
    GetGlobalDynamicPropertyRegistry();
    // Constructed on the first call, after the pool and the global registry, so it is destroyed
    // before them.
    static CClassInfoList s_List;
    return &s_List;
}

CClassInfoList::~CClassInfoList() {
    // Every remaining record is deleted, last to first.
    for (size_t i = m_Classes.GetCount(); i-- > 0;)
        delete m_Classes[i];
    m_Classes.RemoveAll();
}

const char* CClassInfoList::GetItemName(int index) {
    CClassInfo* record = GetAt(index);
    return record ? record->GetName() : nullptr;
}

CJString CClassInfoList::GetItemNameString(int index) {
    CClassInfo* record = GetAt(index);
    return record ? CJString(record->GetName()) : CJString();
}

CClassInfo* CClassInfoList::GetAt(int index) const {
    // Out-of-range indices, including the -1 that FindClass gives for a miss, return null.
    return index >= 0 && static_cast<size_t>(index) < m_Classes.GetCount() ? m_Classes[static_cast<size_t>(index)]
                                                                           : nullptr;
}

int CClassInfoList::IndexOf(const CClassInfo* record) const {
    // The position map is used only while the index is valid; otherwise the lookup is a linear
    // scan by pointer.
    if (m_IndexValid) {
        auto found = m_Positions.find(record);
        return found != m_Positions.end() ? found->second : -1;
    }
    for (size_t i = 0; i < m_Classes.GetCount(); ++i)
        if (m_Classes[i] == record)
            return static_cast<int>(i);
    return -1;
}

void CClassInfoList::EnsureIndex() {
    // The index is rebuilt when the list changed or when aliases were added since the last build,
    // which the alias generation reveals.
    if (m_IndexValid && m_IndexedAliasGeneration == CClassInfo::GetAliasGeneration())
        return;
    m_NameIndex.Clear();
    m_AliasIndex.Clear();
    m_Positions.clear();
    // From the last class to the first: where two classes share an alias, the later one answers.
    for (size_t i = m_Classes.GetCount(); i-- > 0;) {
        CClassInfo* record = m_Classes[i];
        m_NameIndex.Add(record->GetName(), static_cast<int>(i));
        for (const char* alias : record->GetAliases())
            m_AliasIndex.Add(alias, static_cast<int>(i));
        m_Positions[record] = static_cast<int>(i);
    }
    m_IndexValid = true;
    m_IndexedAliasGeneration = CClassInfo::GetAliasGeneration();
}

CClassInfo* CClassInfoList::FindClass(const char* name, int* index) {
    if (index)
        *index = -1;
    if (!name)
        return nullptr;
    // A hash of the folded name finds the class whatever the size of the registry, sorted or not.
    EnsureIndex();
    // Real names are searched before aliases, so a class name always wins over another class's
    // alias.
    int found = m_NameIndex.Find(name);
    if (found < 0)
        found = m_AliasIndex.Find(name);
    // A miss is retried once with a "C" prefix, so "Light" finds "CLight". The retried name starts
    // with 'C', so the recursion stops there. A miss on a name already starting with 'C' yields
    // null and index -1.
    if (found < 0 && name[0] != 'C') {
        CJString prefixed("C");
        prefixed += name;
        return FindClass(prefixed.GetText(), index);
    }
    if (index)
        *index = found;
    return GetAt(found);
}

CClassInfo* CClassInfoList::FindClass(const CJString& name, int* index) {
    // Wide names are narrowed first because the indexes hold 8-bit names.
    if (name.IsWide()) {
        CJString narrow(name);
        narrow.MakeNarrow();
        return FindClass(narrow.GetText(), index);
    }
    return FindClass(name.GetText(), index);
}

void CClassInfoList::AddClass(CClassInfo* record, PlugInModule module) {
    int existing = -1;
    // Duplicates are found by case-folded name, and the last match in the list is the one
    // replaced.
    for (size_t i = 0; i < m_Classes.GetCount(); ++i)
        if (StrICmp(m_Classes[i]->GetName(), record->GetName()) == 0)
            existing = static_cast<int>(i);
    if (existing >= 0) {
        // A new record whose version does not exceed the existing one is simply not added, and the
        // older class stays registered.
        if (m_Classes[static_cast<size_t>(existing)]->GetVersion() >= record->GetVersion())
            return;
        RemoveAt(existing);
    }
    record->SetModule(module);
    m_Classes.Append(record);
    // Any addition invalidates both the sort order and the lookup index.
    m_Sorted = false;
    m_IndexValid = false;
}

void CClassInfoList::Sort() {
    // The sort orders by case-folded name, and the stable sort keeps equal names in registration
    // order. Positions change, so the index must be rebuilt.
    std::stable_sort(m_Classes.begin(), m_Classes.end(),
                     [](const CClassInfo* a, const CClassInfo* b) { return StrICmp(a->GetName(), b->GetName()) < 0; });
    m_Sorted = true;
    m_IndexValid = false;
}

void CClassInfoList::RemoveAt(int index) {
    // No plug-in libraries are ever loaded, so there is no module to release with the entry.
    if (index >= 0)
        m_Classes.RemoveAt(static_cast<size_t>(index));
    // The index is invalidated even when a negative index removed nothing.
    m_IndexValid = false;
}

namespace {

// The parts of the report on a class that cannot be created.
CLocalizedString s_NotFound("Tried to use a class named \"%s\" but there is no class with that name.");
CLocalizedString s_Abstract("Tried to use a class named \"%s\" but that class is an Abstract Base Class "
                            "(ABC) and can not be used.");
CLocalizedString s_UsedInFile("  The bad class name is used in the file \"%s\"");
CLocalizedString s_UnknownLocation("  Problem originates in an unknown location.");
// The two "%s" markers are both filled with the load source.
CLocalizedString s_NewerExe(
    "\r\n\r\nThis usually means that you recently got a new version of \"%s\" and it requires a newer version of "
    "the EXE.  You should first try to get a new version of the EXE from SourceSafe.  If this doesn't fix your "
    "problem then it probably means the new EXE hasn't been built yet.  In that case, ask Tavik or Brannoc to "
    "make a new build of the EXE and/or ask the people who changed \"%s\" to undo their changes until the new "
    "EXE is available.");
// The markers are filled with the load source first, then the class name, matching the order the
// report passes.
CLocalizedString s_Edited("\r\n\r\nThis error could also mean that you (or some one else) manually edited "
                          "\"%s\" and accidentally typed \"%s\" when you ment to type something else.");
CLocalizedString s_Copied(
    "\r\n\r\nAnother possibility is that someone may have copied \"%s\" from another game but it's use of \"%s\" "
    "makes it incompatible with this game.  For example, you can't copy an Inventory Item Definition from "
    "Dravenhold and use it in Qim");
CLocalizedString s_NotLinked(
    "\r\n\r\nFinally, if this project is using the Harvelton libs and the class in question is not referenced "
    "anywhere in the code then it will not be linked in. This can be fixed by adding a SGetClassInfo() call on "
    "that class at some point in the application.");

} // namespace

CObject* CClassInfoList::CreateObject(const char* className, void* argument1, intptr_t argument2, bool fatal) {
    int index = -1;
    CClassInfo* record = FindClass(className, &index);
    // Only a found, non-abstract record at a valid position creates an object. Every other case
    // returns null when not fatal.
    if (record && !record->IsAbstract() && index >= 0 && index < GetCount())
        return record->CreateObject(argument1, argument2);
    if (!fatal)
        return nullptr;

    // A null class name is quoted as empty text.
    const CJString name(className ? className : "");
    const CJString& source = CurrentLoadSource;
    // A record that was found but refused is reported as abstract; a missing one is reported as
    // not found.
    CJString report = SubstituteTexts(record ? s_Abstract : s_NotFound, {&name});
    if (source.IsNotEmpty())
        report += SubstituteTexts(s_UsedInFile, {&source});
    else
        report += s_UnknownLocation;
    report += SubstituteTexts(s_NewerExe, {&source, &source});
    report += SubstituteTexts(s_Edited, {&source, &name});
    report += SubstituteTexts(s_Copied, {&source, &name});
    report += s_NotLinked;
    // The report is narrowed because the fatal report receives 8-bit text.
    if (report.IsWide())
        report.MakeNarrow();
    FatalDataError("FATAL ERROR!", report.GetText());
    // The fatal path never returns to the caller.
    std::exit(-1);
}

// ---------------------------------------------------------------------------------------------------------------
// Static registration helpers

CClassRegistrar::CClassRegistrar(CClassInfo* record) {
    // Static registrars add their records with no module.
    GetClassInfoList()->AddClass(record, nullptr);
}

CStartupCall::CStartupCall(Function function) {
    // The startup function runs at once and receives the registering object itself.
    if (function)
        function(this);
}

CShutdownCall::~CShutdownCall() {
    if (m_Function) {
        // The function is copied out and the member cleared before the call, so anything reached
        // from inside the call already sees it as unset.
        Function function = m_Function;
        m_Function = nullptr;
        function();
    }
}

CDynamicPropertyRegistrar::CDynamicPropertyRegistrar(CClassInfo* record, CProperty* property, int32_t value,
                                                     const char* description) {
    // The property is registered before its description is set. A null description leaves the
    // existing one unchanged.
    record->RegisterDynamicProperty(property, value);
    if (description)
        property->SetDescription(description);
}
