// Brick style sheets: CBrickStyleSheet holds what all bricks of one style share (texts, image, polygons, score,
// tutorials, tint, style-sheet plug-ins), and its class decides the brick class that the style makes. The global
// CBrickStyleSheetArray loads them from ".BrickStyleSheet" files on demand; bricks refer to them by index. Also
// here: CBrickStyleSheetPlugIn, the creation of bricks (and brick sprites) from a style, and the browser item.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/frames/Color.h"
#include "engine/frames/ImageBrowserItem.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "engine/object/Object.h"
#include "engine/shapes/Polygon2D.h"

#include <cstdint>
#include <memory>

class CBrickBase;
class CParticleTypesList;
class CFrame;
class CFrameInterface;
class CLayeredSprite;
class CSprite;

// What a style-sheet plug-in draws with: the brick, a frame whose origin is the brick sprite's position, and the
// playfield frame.
struct CBrickStyleSheetDrawContext {
    CBrickBase* m_pBrick = nullptr;
    CFrameInterface* m_pBrickFrame = nullptr;
    CFrameInterface* m_pPlayFrame = nullptr;
};

class CBrickStyleSheetPlugIn : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Called for every brick of the style when it gets its sprite.
    virtual void AttachToBrick(CBrickBase* brick);
    // Called after the brick's plug-ins have drawn.
    virtual void DrawOntoBrick(const CBrickStyleSheetDrawContext& context);
    virtual CJString GetDisplayName() const = 0;
};

class CBrickStyleSheet : public CObject {
public:
    CBrickStyleSheet();
    ~CBrickStyleSheet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Finds the background a style belongs to from the folder it is filed in.
    void AfterLoad(CUntypedCObjectPointer* owner) override;

    CJString GetBrickClassName() const;
    virtual CClassInfo* GetBrickClassInfo() const = 0;
    // A new brick of the style's brick class with its defaults and the default tint; null when the class is
    // missing or abstract.
    virtual CBrickBase* CreateBrick() const;
    virtual void ApplyDefaultTint(CBrickBase* brick) const;
    // The index of the kind's primary (idle) sequence, the first property of every concrete style.
    virtual int32_t GetPrimarySequence() const { return 0; }

    // The first frame of "Editor Button Sequence", or null.
    CFrame* GetEditorButtonFrame() const;
    // The translated "Name".
    const CJString& GetDisplayName() const { return m_Name[1]; }

    // "Particles/Break Particle Types" as the spark bursts read them (made again when the entries change); null
    // while the style has none, so that its break generator's own types are used.
    const CParticleTypesList* GetBreakParticleTypes();

    int32_t GetPlugInCount() const { return m_PlugIns.GetCount(); }
    CBrickStyleSheetPlugIn* GetPlugIn(int32_t index) const { return m_PlugIns.m_Data[index]; }
    // Appends a plug-in that the style then owns.
    void AddPlugIn(CBrickStyleSheetPlugIn* plugIn);

    // The file text and its translation.
    CJString m_Name[2];
    CJString m_Description[2];
    int32_t m_BackgroundThemeIndex = 0;
    int32_t m_EditorButtonSequence = 0;
    CPolygon2D m_CollisionPoly;
    CPolygon2D m_GridPolygon;
    int32_t m_Score = 1;
    int32_t m_HitTutorial = 0;
    int32_t m_DestroyedTutorial = 0;
    CColor m_DefaultTint;
    CPropertyArray<CBrickStyleSheetPlugIn*> m_PlugIns;
    CPropertyArray<CObject*> m_BreakParticleTypes;

private:
    std::unique_ptr<CParticleTypesList> m_BreakTypesList;
    uint32_t m_BreakTypesChecksum = 0;
};

// Gives a style-sheet class its own defaults of the inherited "Collision Poly" and "Grid Polygon": rectangles
// about the centre with the given half sizes (corners from the top left, clockwise), or empty polygons where both
// half sizes are 0. Called from the class's property registration.
void SetStylePolygonDefaults(CClassInfo* info, float collisionHalfWidth, float collisionHalfHeight, float gridHalfWidth,
                             float gridHalfHeight);

struct CBrickStyleSheetExtension {
    static const char* GetFileExtensions() { return "BrickStyleSheet"; }
};

// Every style sheet, by index or item name ("Sub Folder/Name"); loaded on first use.
class CBrickStyleSheetArray : public CObjectArrayTemplate<CBrickStyleSheet, CBrickStyleSheetExtension> {
public:
    CBrickStyleSheetArray(const char* listName, const char* folder);

    // The style's translated "Name", or the item name when that is empty.
    CJString GetItemDisplayName(int index) override;
    // Item names, then the old names that level files still use ("Programmer/AcceleratorExample").
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;

    // The style sheet at the index (an index beyond the list gives the first). An empty list is a data error
    // that names the list and the folder, and ends the program.
    CBrickStyleSheet* GetAtOrFatal(int index);
    // The browser's preview of an item (the caller owns it).
    bool HasBrowserItems() override { return true; }
    CImageBrowserItemBridge* CreateBrowserItem(int index) override;
};

// The list "BrickStyleSheet" over "Resources/Brick Style Sheets", with its old names.
CBrickStyleSheetArray& GetBrickStyleSheetArray();

// Modes of CreateBrickFromStyleSheet.
enum EBrickCreateMode : int32_t {
    kConvertBrick = 0,        // convert the old brick (reused when the class matches, else replaced and deleted)
    kNewBrickWithPlugIns = 1, // a new brick with the old one's properties and plug-ins
    kNewBrick = 2,            // a new brick with the old one's properties (when given), without its plug-ins
};

// Null when the style cannot make a brick; the old brick then stays as it was.
CBrickBase* CreateBrickFromStyleSheet(CBrickStyleSheetArray* list, int32_t styleIndex, int32_t mode,
                                      CBrickBase* oldBrick);
// The brick on a new layered sprite that owns it, placed at the centre when one is given; null when the style
// cannot make a brick.
CLayeredSprite* CreateBrickWithSprite(CBrickStyleSheetArray* list, int32_t styleIndex, int32_t mode,
                                      CBrickBase* oldBrick, const CFPoint* center);

// Unlinks the brick from the sprite's behaviour chain without deleting it; false when the sprite does not run it.
bool DetachBrickFromSprite(CSprite* sprite, CBrickBase* brick);

// A style sheet in the image browser: a preview brick sprite made from the style.
class CBrickStyleSheetBrowserItem : public CImageBrowserItemBridge {
public:
    CBrickStyleSheetBrowserItem(CObjectFileArray* list, int index);
    ~CBrickStyleSheetBrowserItem() override;

    void Draw(CFrameInterface* destination, const CIntPoint& point) override;
    void Update(float seconds) override;
    void GetBounds(CIntRect& rect) override;

    CSprite* GetSprite() const { return m_pSprite; }

private:
    CSprite* m_pSprite = nullptr;
};
