// The level editor's selection: CSelectedObjectInfo records one selected brick or decoration with its layer,
// CSelectedObjects is the ordered list of them (and what Copy puts on the object clipboard), CSelectedBricks and
// CSelectedDecorations are lists of only bricks or only decorations. To the property system every pointer here
// owns its object; the editor's live selection borrows the round's objects and nulls each pointer before it lets
// a record go, so that no brick of the round is ever deleted with its record.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstdint>

class CBrickBase;
class CCodeTableList;
class CDecoration;

// Editor layers: background decorations, bricks, canvas decorations.
enum EEditorLayer : int32_t { kBackgroundLayer = 0, kBrickLayer = 1, kCanvasArtLayer = 2, kEditorLayerCount = 3 };
CCodeTableList& GetEditorLayerList();

class CSelectedObjectInfo : public CObject {
public:
    CSelectedObjectInfo();
    ~CSelectedObjectInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CObject* m_pSelectedObject = nullptr;
    int32_t m_Layer = kBrickLayer;
};

class CSelectedObjects : public CObject {
public:
    CSelectedObjects();
    ~CSelectedObjects() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // With several records: the count, " Objects: ", the first object's description and "..."; one record: its
    // object's description; none: the plain object description.
    void Describe(CJString& out, const char* word) const override;

    // Appends a record without looking for duplicates.
    void AddObject(int32_t layer, CObject* object);
    // Lets the first record of the object go (the object itself stays); nothing when it is not there.
    void RemoveObject(CObject* object);
    // Lets every record go without touching the objects they point to (the live selection's way of emptying).
    void ClearBorrowed();

    int32_t GetCount() const { return m_pSelectedObjectsArray.GetCount(); }
    bool IsEmpty() const { return GetCount() == 0; }
    CSelectedObjectInfo* GetInfo(int32_t index) const { return m_pSelectedObjectsArray[static_cast<size_t>(index)]; }
    CObject* GetObjectAt(int32_t index) const;
    bool Contains(const CObject* object) const;

    CPropertyArray<CSelectedObjectInfo*> m_pSelectedObjectsArray;
};

class CSelectedBricks : public CObject {
public:
    CSelectedBricks();
    ~CSelectedBricks() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Append(CBrickBase* brick);
    void Empty();

    CPropertyArray<CBrickBase*> m_pSelectedBrickArray;
    // False for a view of bricks owned elsewhere: the bricks are then not deleted with the list.
    bool m_OwnsElements = true;
};

class CSelectedDecorations : public CObject {
public:
    CSelectedDecorations();
    ~CSelectedDecorations() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CPropertyArray<CDecoration*> m_pSelectedDecorationArray;
};

// The distance from the brick's position to the nearest other brick of the current round that is not hidden in
// the editor; about 3162.3 (the square root of 9999999) when there is none.
float GetDistanceToNearestBrick(const CBrickBase* brick);
