// Style sheets: the base class and its properties, the style-sheet plug-in base, the global list with its old
// names, the creation of bricks and brick sprites from a style, and the browser's preview item.
#include "game/bricks/BrickStyleSheet.h"

#include "engine/files/ZipArchive.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickListProperties.h"
#include "game/bricks/BrickServices.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/ParticleGeneratorInfo.h"

#include <cstdlib>
#include <deque>

namespace {

// Set during RegisterStyleSheet and used by AddPlugIn to append to a style's plug-in list.
CPropertyArrayProperty* g_StylePlugInsProperty = nullptr;

// A closed rectangle centred on the origin: half sizes 20 and 12 give a 40 by 24 box.
CPolygon2D MakeRectangle(float halfWidth, float halfHeight) {
    const CFPoint points[] = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    CPolygon2D polygon;
    polygon.SetPoints(points, 4);
    polygon.Close();
    return polygon;
}

// Score defaults to 1 point; the polygon and tint defaults follow below.
void RegisterStyleSheet() {
    CClassInfo* info = CBrickStyleSheet::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Name", PROPERTY_MEMBER(CBrickStyleSheet, m_Name)));
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Description",
                                           PROPERTY_MEMBER(CBrickStyleSheet, m_Description)));
    info->AddProperty(new CListProperty("Editor Button Sequence",
                                        PROPERTY_MEMBER(CBrickStyleSheet, m_EditorButtonSequence), &GetSequenceList()));
    info->AddProperty(new CIntProperty("Score", "Points", PROPERTY_MEMBER(CBrickStyleSheet, m_Score), kPropertyNormal,
                                       1, nullptr, 0, 0));
    info->AddProperty(new CTutorialListProperty("Hit Tutorial", PROPERTY_MEMBER(CBrickStyleSheet, m_HitTutorial)));
    info->AddProperty(
        new CTutorialListProperty("Destroyed Tutorial", PROPERTY_MEMBER(CBrickStyleSheet, m_DestroyedTutorial)));
    // The editors do not show the particle types.
    info->AddProperty(new CPropertyArrayProperty(
        "Particles/Break Particle Types", PROPERTY_ARRAY_MEMBER(CBrickStyleSheet, m_BreakParticleTypes), true,
        new CPObjectProperty("Particle Type", 0, sizeof(CObject*), 0, CParticleType::SGetClassInfo()), kPropertyHidden,
        nullptr));
    // Static because the properties keep pointers to their defaults; the collision box (39.5 by
    // 22) is a little smaller than the grid cell (40 by 24).
    static const CPolygon2D collision = MakeRectangle(19.75f, 11.0f);
    static const CPolygon2D grid = MakeRectangle(20.0f, 12.0f);
    info->AddProperty(new CPolygon2DProperty("Collision Poly", PROPERTY_MEMBER(CBrickStyleSheet, m_CollisionPoly),
                                             kPropertyNormal, &collision));
    info->AddProperty(new CPolygon2DProperty("Grid Polygon", PROPERTY_MEMBER(CBrickStyleSheet, m_GridPolygon),
                                             kPropertyNormal, &grid));
    g_StylePlugInsProperty = new CPropertyArrayProperty(
        "Plug Ins List", PROPERTY_ARRAY_MEMBER(CBrickStyleSheet, m_PlugIns), true,
        new CPObjectProperty("Plug Ins", 0, sizeof(CObject*), 0, CBrickStyleSheetPlugIn::SGetClassInfo()),
        kPropertyNormal, nullptr);
    info->AddProperty(g_StylePlugInsProperty);
    // The default tint is opaque white.
    info->AddProperty(new CColorProperty("Default Tint", PROPERTY_MEMBER(CBrickStyleSheet, m_DefaultTint),
                                         kPropertyNormal, 255, 255, 255, 255, nullptr));
}

// Old item names that level files still use, and the items they now mean.
struct CStyleSheetAlias {
    // The name a level file may still give.
    const char* m_OldName;
    // The name the item now has in the list.
    const char* m_CurrentName;
};
// Consulted by CBrickStyleSheetArray::Find only after the exact name fails; old names compare
// without regard to case.
const CStyleSheetAlias kStyleSheetAliases[] = {
    {"Programmer/AcceleratorExample", "Ball Accelerator"},
    {"Programmer/DeceleratorExample", "Ball Decelerator"},
    // The ring's style was called so before it took the name round validation counts rings by.
    {"Gold Ring", "Coin"},
};

} // namespace

IMPLEMENT_CLASS_INFO(CBrickStyleSheetPlugIn, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheet, CObject::SGetClassInfo(), 1.0f, true, RegisterStyleSheet);

// Plug-ins that need no setup on the brick keep this empty default.
void CBrickStyleSheetPlugIn::AttachToBrick(CBrickBase*) {}

// Empty unless a plug-in draws on the brick.
void CBrickStyleSheetPlugIn::DrawOntoBrick(const CBrickStyleSheetDrawContext&) {}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheet::CBrickStyleSheet() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheet::~CBrickStyleSheet() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Each entry's particle type and weight (as an integer) go into a CRC-32; entries that are not
// particle types are skipped. Null is returned when none is left. The cached list is rebuilt only
// when missing or when the checksum moves, so an earlier returned pointer is invalid after a
// rebuild.
const CParticleTypesList* CBrickStyleSheet::GetBreakParticleTypes() {
    // The list is made from the entries' settings and made again whenever they change.
    uint32_t checksum = kZipCrc32Start;
    int32_t entries = 0;
    for (const CObject* object : m_BreakParticleTypes) {
        const auto* type = dynamic_cast<const CParticleType*>(object);
        if (type == nullptr)
            continue;
        const int32_t fields[2] = {type->m_ParticleType, static_cast<int32_t>(type->m_Weight)};
        checksum = ZipCrc32Update(checksum, fields, sizeof(fields));
        ++entries;
    }
    if (entries == 0)
        return nullptr;
    if (m_BreakTypesList == nullptr || checksum != m_BreakTypesChecksum) {
        m_BreakTypesList = std::make_unique<CParticleTypesList>();
        for (const CObject* object : m_BreakParticleTypes)
            if (const auto* type = dynamic_cast<const CParticleType*>(object))
                m_BreakTypesList->Add(MakeParticleTypeEntry(*type));
        m_BreakTypesChecksum = checksum;
    }
    return m_BreakTypesList.get();
}

// Only a style with no background theme yet is assigned one, and only if it is found in the global
// style list.
void CBrickStyleSheet::AfterLoad(CUntypedCObjectPointer* owner) {
    CObject::AfterLoad(owner);
    if (m_BackgroundThemeIndex != 0)
        return;
    // The style belongs to the background whose name is that of the folder the file lies in.
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    const int index = list.FindIndexOfObject(this);
    if (index < 0)
        return;
    const CJString itemName = list.GetItemNameString(index);
    // The last folder name of the item's path: the text between the last two slashes.
    int end = -1;
    int start = 0;
    for (int i = itemName.GetLength() - 1; i >= 0; --i) {
        if (itemName.GetAt(i) != '/')
            continue;
        if (end < 0) {
            end = i;
        } else {
            start = i + 1;
            break;
        }
    }
    if (end <= 0)
        return;
    const CJString folder = itemName.Mid(start, end - start);
    if (folder.IsEmpty())
        return;
    CBackgroundDefinitionList& backgrounds = GetBackgroundDefinitionList();
    // The first background whose theme name or file name equals the folder wins; its list index is
    // stored.
    for (int i = 0; i < backgrounds.GetCount(); ++i) {
        const CBackgroundDefinition* background = backgrounds.GetAt(i);
        if (background != nullptr &&
            (background->GetThemeName().Compare(folder) == 0 || background->GetFileName().Compare(folder) == 0)) {
            m_BackgroundThemeIndex = i;
            return;
        }
    }
}

// Lets a subclass give its own polygon defaults. The deque never moves existing elements, so
// earlier returned pointers stay valid. Both half sizes 0 set no default; a class lacking either
// property is left alone.
void SetStylePolygonDefaults(CClassInfo* info, float collisionHalfWidth, float collisionHalfHeight, float gridHalfWidth,
                             float gridHalfHeight) {
    // The polygons live as long as the class records that point at them: to the end of the program.
    static std::deque<CPolygon2D> s_Polygons;
    auto polygon = [](float halfWidth, float halfHeight) -> const CPolygon2D* {
        if (halfWidth == 0.0f && halfHeight == 0.0f)
            return nullptr;
        return &s_Polygons.emplace_back(MakeRectangle(halfWidth, halfHeight));
    };
    if (auto* collision = dynamic_cast<CPolygon2DProperty*>(info->FindProperty("Collision Poly")))
        collision->SetDefaultPolygon(polygon(collisionHalfWidth, collisionHalfHeight));
    if (auto* grid = dynamic_cast<CPolygon2DProperty*>(info->FindProperty("Grid Polygon")))
        grid->SetDefaultPolygon(polygon(gridHalfWidth, gridHalfHeight));
}

// An empty name when the style has no brick class.
CJString CBrickStyleSheet::GetBrickClassName() const {
    CClassInfo* info = GetBrickClassInfo();
    return CJString(info != nullptr ? info->GetName() : "");
}

// Abstract classes and classes that are not bricks give null, which makes the static_cast below
// sound; a new brick gets its defaults before the style's tint.
CBrickBase* CBrickStyleSheet::CreateBrick() const {
    CClassInfo* info = GetBrickClassInfo();
    if (info == nullptr || info->IsAbstract() || !info->IsKindOf(CBrickBase::SGetClassInfo()))
        return nullptr;
    CObject* object = info->CreateObject();
    if (object == nullptr)
        return nullptr;
    auto* brick = static_cast<CBrickBase*>(object);
    brick->SetDefaults();
    ApplyDefaultTint(brick);
    return brick;
}

void CBrickStyleSheet::ApplyDefaultTint(CBrickBase* brick) const {
    brick->m_Tint = m_DefaultTint;
}

// Sequence 0 means no button, as does an empty sequence list; the button is the sequence's first
// frame.
CFrame* CBrickStyleSheet::GetEditorButtonFrame() const {
    if (m_EditorButtonSequence == 0)
        return nullptr;
    CSequenceList& sequences = GetSequenceList();
    if (sequences.GetCount() == 0)
        return nullptr;
    CSequence* sequence = sequences.GetAt(m_EditorButtonSequence);
    return sequence != nullptr ? sequence->GetFrame(0) : nullptr;
}

// Calling SGetClassInfo makes sure registration has run and g_StylePlugInsProperty is set;
// AppendElement gives the new slot, which receives the plug-in.
void CBrickStyleSheet::AddPlugIn(CBrickStyleSheetPlugIn* plugIn) {
    SGetClassInfo();
    *static_cast<CBrickStyleSheetPlugIn**>(g_StylePlugInsProperty->AppendElement(this)) = plugIn;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetArray::CBrickStyleSheetArray(const char* listName, const char* folder)
    : CObjectArrayTemplate<CBrickStyleSheet, CBrickStyleSheetExtension>(listName, folder) {}

// The alias's current name is looked up without the hint: "gold ring" finds nothing exactly,
// matches "Gold Ring" and returns the index of "Coin".
int CBrickStyleSheetArray::Find(const CJString& name, int hint) {
    const int index = CObjectArrayTemplate::Find(name, hint);
    if (index != -1)
        return index;
    for (const CStyleSheetAlias& alias : kStyleSheetAliases)
        if (name.CompareNoCase(CJString(alias.m_OldName)) == 0)
            return CObjectArrayTemplate::Find(CJString(alias.m_CurrentName));
    return -1;
}

int CBrickStyleSheetArray::Find(const char* name, int hint) {
    return Find(CJString(name), hint);
}

// Falls back to the list's item name when the style is missing or has no display name.
CJString CBrickStyleSheetArray::GetItemDisplayName(int index) {
    if (CBrickStyleSheet* style = GetAt(index)) {
        const CJString& name = style->GetDisplayName();
        if (!name.IsEmpty())
            return name;
    }
    return GetItemNameString(index);
}

// An empty list stops the program with a data error naming the list and its folder.
CBrickStyleSheet* CBrickStyleSheetArray::GetAtOrFatal(int index) {
    if (GetCount() == 0) {
        CJString text("The list of brick style sheets \"");
        text += GetListName();
        text += "\" holds no style sheet (folder \"";
        text += GetFolder() != nullptr ? GetFolder() : "";
        text += "\"), but every brick needs one.";
        FatalDataError("Fatal Not Found Error", text);
        std::exit(-1);
    }
    return GetAt(index);
}

CImageBrowserItemBridge* CBrickStyleSheetArray::CreateBrowserItem(int index) {
    return new CBrickStyleSheetBrowserItem(this, index);
}

// One shared list, created on first use, reading from "Resources/Brick Style Sheets".
CBrickStyleSheetArray& GetBrickStyleSheetArray() {
    static CBrickStyleSheetArray list("BrickStyleSheet", "Resources/Brick Style Sheets");
    return list;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickBase* CreateBrickFromStyleSheet(CBrickStyleSheetArray* list, int32_t styleIndex, int32_t mode,
                                      CBrickBase* oldBrick) {
    // A null list means the global one. Converting to a style of the same class only restyles the
    // old brick and returns it. Otherwise a new brick copies the old one's properties; converting
    // also carries over the old plug-ins and deletes the old brick, while kNewBrickWithPlugIns
    // copies the plug-ins but keeps the old brick.
    if (list == nullptr)
        list = &GetBrickStyleSheetArray();
    CBrickStyleSheet* style = list->GetAtOrFatal(styleIndex);
    if (style == nullptr)
        return nullptr;
    if (oldBrick != nullptr && mode == kConvertBrick && oldBrick->GetClassInfo() == style->GetBrickClassInfo()) {
        oldBrick->SetStyleSheetIndex(styleIndex);
        return oldBrick;
    }
    CBrickBase* brick = style->CreateBrick();
    if (brick == nullptr)
        return nullptr;
    if (oldBrick != nullptr) {
        brick->CopyFrom(*oldBrick);
        // The copy of the properties brought copies of the plug-ins along; the brick takes the old ones
        // themselves or none.
        brick->GetPlugIns().DeleteAllPlugIns();
        if (mode == kConvertBrick || mode == kNewBrickWithPlugIns)
            brick->CopyPlugInsFrom(oldBrick);
    }
    // When SetStyleSheetIndex reports false the index is stored directly and a sprite state change
    // is still noted.
    if (!brick->SetStyleSheetIndex(styleIndex)) {
        brick->m_StyleSheetIndex = styleIndex;
        NoteSpriteStateChange();
    }
    if (oldBrick != nullptr && mode == kConvertBrick) {
        // The caller puts the new brick in the old one's place; a sprite that still runs the old brick lets go
        // of it first, so that it never calls a deleted behaviour.
        if (CSprite* sprite = oldBrick->GetSprite())
            DetachBrickFromSprite(sprite, oldBrick);
        delete oldBrick;
    }
    return brick;
}

// The center is set before a new layered sprite is attached; the sprite, not the brick, is
// returned, and null when no brick could be made.
CLayeredSprite* CreateBrickWithSprite(CBrickStyleSheetArray* list, int32_t styleIndex, int32_t mode,
                                      CBrickBase* oldBrick, const CFPoint* center) {
    CBrickBase* brick = CreateBrickFromStyleSheet(list, styleIndex, mode, oldBrick);
    if (brick == nullptr)
        return nullptr;
    if (center != nullptr)
        brick->SetCenter(*center);
    // A reused brick may still run on its old sprite: it leaves it for the new one.
    if (CSprite* previous = brick->GetSprite())
        DetachBrickFromSprite(previous, brick);
    auto* sprite = new CLayeredSprite;
    brick->AttachSprite(sprite);
    return sprite;
}

// Walks the sprite's chain of AIs through a pointer to each link, so the head and inner links
// unlink alike; the brick forgets the sprite only if it pointed at this one. False when the brick
// is not in the chain.
bool DetachBrickFromSprite(CSprite* sprite, CBrickBase* brick) {
    for (CSpriteAI** link = &sprite->m_AI; *link != nullptr; link = &(*link)->m_Next) {
        if (*link == brick) {
            *link = brick->m_Next;
            brick->m_Next = nullptr;
            if (brick->m_pSprite == sprite)
                brick->m_pSprite = nullptr;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetBrowserItem::CBrickStyleSheetBrowserItem(CObjectFileArray* list, int index)
    : CImageBrowserItemBridge(list, index) {
    // Editor bricks are shown and the canvas turned off only while the preview brick is built,
    // then both flags are put back. A list that is not a style list casts to null and the global
    // style list is used.
    CPlayfield* playfield = GetPlayfield();
    bool showEditorBricks = false;
    bool canvasEnabled = true;
    if (playfield != nullptr) {
        showEditorBricks = playfield->m_ShowEditorBricks;
        canvasEnabled = playfield->m_CanvasEnabled;
        playfield->m_ShowEditorBricks = true;
        playfield->m_CanvasEnabled = false;
    }
    auto* styles = dynamic_cast<CBrickStyleSheetArray*>(list);
    m_pSprite = CreateBrickWithSprite(styles, index, kNewBrick, nullptr, nullptr);
    if (playfield != nullptr) {
        playfield->m_ShowEditorBricks = showEditorBricks;
        playfield->m_CanvasEnabled = canvasEnabled;
    }
}

CBrickStyleSheetBrowserItem::~CBrickStyleSheetBrowserItem() {
    // The item owns the preview sprite made in its constructor.
    delete m_pSprite;
}

void CBrickStyleSheetBrowserItem::Draw(CFrameInterface* destination, const CIntPoint& point) {
    if (m_pSprite == nullptr)
        return;
    // The preview is moved to the browser cell's point before each draw.
    m_pSprite->SetPosition(static_cast<float>(point.x), static_cast<float>(point.y));
    m_pSprite->Draw(destination);
}

void CBrickStyleSheetBrowserItem::Update(float) {
    if (m_pSprite != nullptr)
        m_pSprite->Update();
}

// An item with no sprite reports an empty rectangle.
void CBrickStyleSheetBrowserItem::GetBounds(CIntRect& rect) {
    if (m_pSprite != nullptr)
        m_pSprite->GetBounds(rect);
    else
        rect = CIntRect();
}
