// The level editor's editing commands: pasting copied selections under the pointer (with the renaming of a pasted
// group's taken brick names), pasting single values onto the selected bricks, aligning, spacing, drawing order,
// flips and the selection of a brick's referrers, with the keys that reach them.
#include "engine/object/ObjectClipboard.h"
#include "engine/object/Undo.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickChangeArea.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/bricks/LevelCaps.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/FindReferencesToBrick.h"
#include "game/editor/LayerList.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/play/Playfield.h"
#include "game/play/ViewOffset.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/scenery/Decoration.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

// The snap distance a paste uses. It is positive, so the options' "Snap Distance" (used for
// negative distances) does not apply to pastes.
constexpr int kPasteSnapDistance = 20;

// The round every command works on: the playfield's current round, or null without a playfield.
// Each command that reads it returns early on null.
CBrickLayout* CommandRound() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
}

// Kind tests that accept null (giving false), so selection entries and clipboard objects can be
// passed straight in.
bool IsBrick(const CObject* object) {
    return object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo());
}

bool IsDecoration(const CObject* object) {
    return object != nullptr && object->IsKindOf(CDecoration::SGetClassInfo());
}

// The taken-name test handed to AdjustPastedBrickNames: a name is taken when at least one brick of
// the playfield carries it. stripReserved is passed through unchanged.
bool RoundHasBrickNamed(const CJString& name, bool stripReserved) {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->CountBricksWithName(name, stripReserved) > 0;
}

// What the value pastes copy from: a brick on the clipboard, or the first object of a copied selection when that is
// a brick. The holder owns what was read.
struct CClipboardSource {
    // Owns the whole object read from the clipboard. m_Object may point inside it (the first
    // object of a copied selection), so the holder must outlive every use of m_Object.
    std::unique_ptr<CObject> m_Holder;
    CObject* m_Object = nullptr;

    CBrickBase* Brick() const { return IsBrick(m_Object) ? static_cast<CBrickBase*>(m_Object) : nullptr; }
};

// Reads the first clipboard object of an accepted class, asking for no refusal text. A copied
// selection is unwrapped to its first object; an empty one leaves m_Object null while the holder
// still owns the read copy.
CClipboardSource ReadClipboardSource(std::initializer_list<const CClassInfo*> accepted) {
    CClipboardSource source;
    source.m_Holder.reset(GetObjectClipboard()->PasteObjectOfClasses(accepted, nullptr));
    source.m_Object = source.m_Holder.get();
    if (source.m_Object != nullptr && source.m_Object->IsKindOf(CSelectedObjects::SGetClassInfo())) {
        auto* selection = static_cast<CSelectedObjects*>(source.m_Object);
        source.m_Object = selection->GetCount() > 0 ? selection->GetObjectAt(0) : nullptr;
    }
    return source;
}

// Asks only whether a class could be pasted, without reading the object. A copied selection
// therefore counts even when its first object is not a brick or shape.
bool ClipboardHolds(std::initializer_list<const CClassInfo*> classes) {
    CObjectClipboard* clipboard = GetObjectClipboard();
    for (const CClassInfo* classInfo : classes)
        if (clipboard->CanPaste(classInfo))
            return true;
    return false;
}

// The plain text on the clipboard that no object of our own came with.
bool GetOutsideText(CJString& text) {
    // True only when no object is on the object clipboard, the text clipboard yields text, and
    // that text is not empty. A copied object therefore always wins over text.
    return !GetObjectClipboard()->HasObject() && GetTextClipboard()->GetText(text) && !text.IsEmpty();
}

// Any object that is neither a brick nor a decoration gives the zero point. AlignSelection asks
// only for bricks and decorations.
CFPoint PositionOf(CObject* object) {
    if (IsBrick(object))
        return static_cast<CBrickBase*>(object)->m_Position;
    if (IsDecoration(object))
        return static_cast<CDecoration*>(object)->m_Position;
    return CFPoint();
}

// Overwrites the first order.size() entries in place. Callers pass a reordering of exactly the
// round's bricks, so the array keeps its length and no brick is added or lost.
void ReorderList(CPropertyArray<CBrickBase*>& array, const std::vector<CBrickBase*>& order) {
    for (size_t i = 0; i < order.size(); ++i)
        array[i] = order[i];
}

} // namespace

// The mirrored turn is kept as the plain negation of the old one (both name the same turn) rather than wrapped
// into one positive turn, so that a second flip restores the angle bit for bit.
void MirrorBrickAbout(CBrickBase* brick, float factorX, float factorY, const CFPoint& pivot) {
    // The turn is read before ScaleAbout, so the negation starts from the turn the brick had
    // before the mirror. Example: 30 becomes -30, and a second flip gives 30 again. Zero stays 0.0
    // rather than becoming -0.0.
    const float rotation = brick->GetRotation();
    brick->ScaleAbout(factorX, factorY, pivot, false);
    // Path polygons keep whatever turn ScaleAbout leaves them with.
    if (!brick->IsKindOf(CBrickPathPolygon::SGetClassInfo()))
        brick->SetRotation(rotation == 0.0f ? 0.0f : -rotation);
}

// ---------- the caps on what a level holds

bool CBrickLayoutEditorWindow::RefuseOverLevelCap(const CLevelCounts& added, const char* notDone) {
    // Without a round there is nothing to weigh, so nothing is refused.
    CBrickLayout* round = CommandRound();
    if (round == nullptr)
        return false;
    // Only what the addition raises is weighed: a count the edit leaves alone never refuses it.
    CLevelCounts after = AddLevelCounts(CountLevel(*round), added);
    // Example: the round already holds more bricks than the cap, and a paste adds 0 bricks and 5
    // decorations. The brick count is zeroed, so only the decoration count can refuse the paste.
    if (added.m_Bricks <= 0)
        after.m_Bricks = 0;
    if (added.m_Decorations <= 0)
        after.m_Decorations = 0;
    if (added.m_ShapePoints <= 0)
        after.m_ShapePoints = 0;
    if (added.m_PathPoints <= 0)
        after.m_PathPoints = 0;
    // An empty description means every weighed count is within its cap.
    CJString text = DescribeLevelOverCap(*round, after, true);
    if (text.IsEmpty())
        return false;
    text += ". ";
    text += notDone;
    // The message box tells the user. The true result tells the caller to stop before changing
    // anything.
    new CJMessageBox(this, CJString("Level Full"), text, this);
    return true;
}

namespace {

// What a pasted object would add to the level.
CLevelCounts CountPasted(const CObject* pasted) {
    // Counts for the three shapes a paste can take. Any other class gives all-zero counts, and
    // null entries of a selection pass neither kind test and add nothing.
    CLevelCounts counts;
    if (pasted->IsKindOf(CSelectedObjects::SGetClassInfo())) {
        const auto* selection = static_cast<const CSelectedObjects*>(pasted);
        for (int32_t i = 0; i < selection->GetCount(); ++i) {
            CObject* object = selection->GetObjectAt(i);
            if (IsBrick(object))
                CountBrick(static_cast<const CBrickBase*>(object), counts);
            else if (IsDecoration(object))
                CountDecoration(static_cast<const CDecoration*>(object), counts);
        }
    } else if (pasted->IsKindOf(CSelectedBricks::SGetClassInfo())) {
        for (const CBrickBase* brick : static_cast<const CSelectedBricks*>(pasted)->m_pSelectedBrickArray)
            CountBrick(brick, counts);
    } else if (pasted->IsKindOf(CSelectedDecorations::SGetClassInfo())) {
        for (const CDecoration* decoration :
             static_cast<const CSelectedDecorations*>(pasted)->m_pSelectedDecorationArray)
            CountDecoration(decoration, counts);
    }
    return counts;
}

} // namespace

// ---------- paste

bool CBrickLayoutEditorWindow::ClipboardPaste(CClipboardQueryType query) {
    // The base window is asked first. When it handles the query or the paste, the editor does
    // nothing.
    if (CJWindow::ClipboardPaste(query))
        return true;
    // A query only answers whether a paste can happen, changing nothing. Plain outside text counts
    // here, although the paste below reads only objects.
    if (query == kClipboardQuery) {
        CJString text;
        return m_CanModify && (ClipboardHolds({CSelectedObjects::SGetClassInfo(), CSelectedBricks::SGetClassInfo(),
                                               CSelectedDecorations::SGetClassInfo()}) ||
                               GetOutsideText(text));
    }
    // On a read-only round a real paste is noted as refused and still reported as handled.
    if (!m_CanModify) {
        RefuseEdit();
        return true;
    }
    CJString refusal;
    // The refusal text is filled in when the clipboard holds something that cannot be pasted. The
    // box is shown only then; an empty clipboard just ends the paste.
    std::unique_ptr<CObject> pasted(GetObjectClipboard()->PasteObjectOfClasses(
        {CSelectedObjects::SGetClassInfo(), CSelectedBricks::SGetClassInfo(), CSelectedDecorations::SGetClassInfo()},
        &refusal));
    if (pasted == nullptr) {
        if (!refusal.IsEmpty())
            new CJMessageBox(this, CJString("Paste"), refusal, this);
        return true;
    }
    // A paste that would take the level over a cap is refused whole, before anything or its undo step is made.
    if (RefuseOverLevelCap(CountPasted(pasted.get()), "Nothing was pasted."))
        return true;
    // The paste is one undo step of its own, apart from any edit before it.
    RecordPendingChange();
    // The checkpoint before and the snapshot after bracket exactly the paste. A cap refusal
    // returns before either, so it leaves no empty undo step.
    AddUndoCheckpoint("PasteCheckpoint", "");
    // Only the three classes were accepted, so anything that is neither a selection nor a brick
    // list is the decoration list.
    if (pasted->IsKindOf(CSelectedObjects::SGetClassInfo()))
        PasteSelection(static_cast<CSelectedObjects*>(pasted.get()));
    else if (pasted->IsKindOf(CSelectedBricks::SGetClassInfo()))
        PasteBricks(static_cast<CSelectedBricks*>(pasted.get()));
    else
        PasteDecorations(static_cast<CSelectedDecorations*>(pasted.get()));
    // The paste's changes are recorded with the snapshot after the paste.
    TakeUndoSnapshot();
    return true;
}

// Each pasted object is duplicated into the round. The clipboard copy stays owned by
// ClipboardPaste's holder, which destroys it afterwards.
void CBrickLayoutEditorWindow::PasteSelection(CSelectedObjects* pasted) {
    CBrickLayout* round = CommandRound();
    if (pasted == nullptr || round == nullptr)
        return;
    if (!m_CanModify) {
        RefuseEdit();
        return;
    }
    // Names are adjusted in the pasted copy before duplication, so the duplicates carry the
    // adjusted names.
    if (GetLevelEditorOptions()->m_AutoAdjustNames)
        AdjustPastedBrickNames(*pasted, &RoundHasBrickNamed);
    // Clearing first makes the selection exactly the pasted objects, which PlacePastedSelection
    // then moves under the pointer.
    ClearSelection();
    bool bricksAdded = false;
    for (int32_t i = 0; i < pasted->GetCount(); ++i) {
        CObject* object = pasted->GetObjectAt(i);
        // Each entry keeps the layer it was copied from, as recorded in the selection's info.
        const int32_t layer = pasted->GetInfo(i)->m_Layer;
        if (IsBrick(object)) {
            auto* brick = static_cast<CBrickBase*>(object->Duplicate());
            if (brick == nullptr)
                continue;
            round->AddBrick(brick);
            m_Selection.AddObject(layer, brick);
            // The current brick ends up as the last brick pasted.
            m_pCurrentBrick = brick;
            bricksAdded = true;
        } else if (IsDecoration(object)) {
            CDecorationSet* set = GetDecorationSet(layer);
            auto* decoration = static_cast<CDecoration*>(object->Duplicate());
            // A decoration whose layer has no set in this round is dropped. Its duplicate is
            // deleted so it is not left unowned.
            if (set == nullptr || decoration == nullptr) {
                delete decoration;
                continue;
            }
            set->Add(decoration);
            m_Selection.AddObject(layer, decoration);
        }
    }
    PlacePastedSelection(bricksAdded, true);
}

// A plain brick list carries no layers: every brick is pasted onto the brick layer.
void CBrickLayoutEditorWindow::PasteBricks(CSelectedBricks* pasted) {
    CBrickLayout* round = CommandRound();
    if (pasted == nullptr || round == nullptr)
        return;
    if (!m_CanModify) {
        RefuseEdit();
        return;
    }
    ClearSelection();
    bool bricksAdded = false;
    for (CBrickBase* source : pasted->m_pSelectedBrickArray) {
        auto* brick = source != nullptr ? static_cast<CBrickBase*>(source->Duplicate()) : nullptr;
        if (brick == nullptr)
            continue;
        round->AddBrick(brick);
        m_Selection.AddObject(kBrickLayer, brick);
        m_pCurrentBrick = brick;
        bricksAdded = true;
    }
    PlacePastedSelection(bricksAdded, true);
}

// Unlike the other pastes, this one moves the clipboard copy's decorations into the set instead of
// duplicating them.
void CBrickLayoutEditorWindow::PasteDecorations(CSelectedDecorations* pasted) {
    if (pasted == nullptr)
        return;
    if (!m_CanModify) {
        RefuseEdit();
        return;
    }
    // Where new decorations go; without an active decoration layer the user is told and nothing is pasted.
    const int32_t layer = GetNewDecorationLayer(this);
    // A negative layer means no active decoration layer, so no set.
    CDecorationSet* set = layer >= 0 ? GetDecorationSet(layer) : nullptr;
    // Returning before ClearSelection keeps the current selection when nothing can be pasted.
    if (set == nullptr || pasted->m_pSelectedDecorationArray.GetCount() == 0)
        return;
    ClearSelection();
    // The decorations are taken over from the clipboard's copy, which is emptied before it goes.
    for (CDecoration*& decoration : pasted->m_pSelectedDecorationArray) {
        if (decoration == nullptr)
            continue;
        set->Add(decoration);
        m_Selection.AddObject(layer, decoration);
        decoration = nullptr;
    }
    // A decoration-only paste neither rebuilds the playfield nor snaps.
    PlacePastedSelection(false, false);
}

// The order matters. The selection change comes first, so the pivot and handles see the pasted
// objects. The rebuild lets the playfield hold the new bricks before they move, and the second
// rebuild follows the move. Example: pointer at playfield (400,300), pivot (120,80): the move is
// (280,220).
void CBrickLayoutEditorWindow::PlacePastedSelection(bool bricksAdded, bool snap) {
    OnSelectionChanged();
    if (bricksAdded)
        RebuildPlayfield();
    int x = 0;
    int y = 0;
    GetPointerPosition(x, y);
    // The pointer arrives in window coordinates and is turned into playfield ones, the space of
    // the pivot.
    const CIntPoint pointer = ToPlayfield(CIntPoint{x, y});
    const CFPoint pivot = GetSelectionPivot();
    MoveSelection(static_cast<int>(std::lround(static_cast<float>(pointer.x) - pivot.x)),
                  static_cast<int>(std::lround(static_cast<float>(pointer.y) - pivot.y)));
    if (bricksAdded)
        RebuildPlayfield();
    OnSelectionChanged();
    // The remainder is cleared before the snap so a leftover from an earlier drag does not shift
    // the paste. It is cleared after it so the snap's leftover does not carry into the next drag.
    // With a zero delta the selection moves only when a point lies within 20 pixels of another
    // brick's.
    if (snap && IsSnapActive()) {
        m_SnapRemainder = CIntPoint();
        SnapMoveSelection(0, 0, kPasteSnapDistance);
        m_SnapRemainder = CIntPoint();
        RebuildPlayfield();
    }
    // The handles are framed anew around the moved selection.
    m_HandlesDirty = true;
}

// Bricks add only their centre point; decorations add their whole bounds. An empty selection, or
// one holding neither kind, gives (0,0). Example: brick centre (100,50) and decoration bounds
// (130,40)-(171,90) give the box 100..171 by 40..90. Its centre (135.5,65) rounds to (136,65).
CFPoint CBrickLayoutEditorWindow::GetSelectionPivot() const {
    bool any = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // The first box sets all four edges, so the union is not stretched towards a starting corner
    // of (0,0). Later boxes only widen it.
    auto unite = [&](float l, float t, float r, float b) {
        if (!any) {
            left = l;
            top = t;
            right = r;
            bottom = b;
            any = true;
            return;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    };
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (IsBrick(object)) {
            const CFPoint centre = static_cast<CBrickBase*>(object)->GetCenter();
            unite(centre.x, centre.y, centre.x, centre.y);
        } else if (IsDecoration(object)) {
            CIntRect bounds;
            static_cast<CDecoration*>(object)->GetBounds(bounds);
            unite(static_cast<float>(bounds.left), static_cast<float>(bounds.top), static_cast<float>(bounds.right),
                  static_cast<float>(bounds.bottom));
        }
    }
    // Whole pixels, so that turning about the pivot twice lands exactly where it started.
    return CFPoint(std::round((left + right) / 2.0f), std::round((top + bottom) / 2.0f));
}

// ---------- value pastes

bool CBrickLayoutEditorWindow::CanPasteBrickName() {
    // Outside text enables the name paste even with no brick selected. ApplyValuePaste still names
    // only brick targets.
    if (!m_CanModify)
        return false;
    CJString text;
    if (GetOutsideText(text))
        return true;
    // Each query reads the clipboard object to check that it, or its first object when it is a
    // selection, is a brick.
    return GetFirstSelectedBrick() != nullptr &&
           ReadClipboardSource({CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()}).Brick() != nullptr;
}

void CBrickLayoutEditorWindow::PasteBrickName() {
    if (!m_CanModify)
        return;
    CJString name;
    // Outside text is used only when no object was copied, so a copied brick's name wins over
    // stale text.
    if (GetOutsideText(name)) {
        ApplyValuePaste(kPasteName, nullptr, &name, SelectedObjectList());
    } else {
        CClipboardSource source = ReadClipboardSource({CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
        if (source.Brick() == nullptr)
            return;
        ApplyValuePaste(kPasteName, source.Brick(), nullptr, SelectedObjectList());
    }
    // The selection is kept across the refresh.
    RefreshAfterChange(true);
}

// One test serves the rotation, scale and tint pastes alike: the selection needs a brick and the
// clipboard a source brick.
bool CBrickLayoutEditorWindow::CanPasteBrickValues() {
    return m_CanModify && GetFirstSelectedBrick() != nullptr &&
           ReadClipboardSource({CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()}).Brick() != nullptr;
}

// Without a source brick the paste ends silently and nothing refreshes.
void CBrickLayoutEditorWindow::PasteBrickValue(EValuePaste kind) {
    if (!m_CanModify)
        return;
    CClipboardSource source = ReadClipboardSource({CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
    if (source.Brick() == nullptr)
        return;
    ApplyValuePaste(kind, source.Brick(), nullptr, SelectedObjectList());
    RefreshAfterChange(true);
}

bool CBrickLayoutEditorWindow::CanPasteChangeToStyle() {
    return m_CanModify && GetFirstSelectedBrick() != nullptr &&
           ClipboardHolds({CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
}

// This goes ahead even without a source brick. ApplyValuePaste then gives each selected change
// area style 0.
void CBrickLayoutEditorWindow::PasteChangeToStyle() {
    if (!m_CanModify)
        return;
    CClipboardSource source = ReadClipboardSource({CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
    ApplyValuePaste(kPasteChangeToStyle, source.Brick(), nullptr, SelectedObjectList());
}

bool CBrickLayoutEditorWindow::CanPastePlugIns() {
    return m_CanModify && GetFirstSelectedBrick() != nullptr &&
           ClipboardHolds(
               {CBrickPlugIn::SGetClassInfo(), CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
}

// The source is passed as m_Object rather than Brick(), so a copied plug-in reaches
// ApplyValuePaste as well as a copied brick.
void CBrickLayoutEditorWindow::PastePlugIns(bool append) {
    if (!m_CanModify)
        return;
    CClipboardSource source = ReadClipboardSource(
        {CBrickPlugIn::SGetClassInfo(), CBrickBase::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
    ApplyValuePaste(append ? kPasteAppendPlugIns : kPasteReplacePlugIns, source.m_Object, nullptr,
                    SelectedObjectList());
}

// Only the first selected decoration is checked. Whether each target is a shape is decided in
// ApplyValuePaste.
bool CBrickLayoutEditorWindow::CanPasteShapeStyle() {
    CDecoration* first = GetFirstSelectedDecoration();
    return m_CanModify && first != nullptr &&
           ClipboardHolds({CDecorationShape::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
}

void CBrickLayoutEditorWindow::PasteShapeStyle() {
    if (!m_CanModify)
        return;
    CClipboardSource source =
        ReadClipboardSource({CDecorationShape::SGetClassInfo(), CSelectedObjects::SGetClassInfo()});
    // Only a shape is a source. A copied selection whose first object is not a shape pastes
    // nothing.
    if (source.m_Object == nullptr || !source.m_Object->IsKindOf(CDecorationShape::SGetClassInfo()))
        return;
    ApplyValuePaste(kPasteShapeStyle, source.m_Object, nullptr, SelectedObjectList());
    RefreshAfterChange(true);
}

// Null entries are skipped. The rest keep selection order.
std::vector<CObject*> CBrickLayoutEditorWindow::SelectedObjectList() const {
    std::vector<CObject*> objects;
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i)
        if (CObject* object = m_Selection.GetObjectAt(i))
            objects.push_back(object);
    return objects;
}

// Targets are filtered one by one: the shape paste takes only shapes, and every other kind only
// bricks. sourceBrick is null when the source is not a brick, and each case then leaves the target
// as it was. The exceptions are the name paste given text, and the style paste, which sets 0.
void ApplyValuePaste(EValuePaste kind, CObject* source, const CJString* text, const std::vector<CObject*>& targets) {
    CBrickBase* sourceBrick = IsBrick(source) ? static_cast<CBrickBase*>(source) : nullptr;
    // The plug-ins come from a plug-in on the clipboard, else from the source brick's root list.
    CObject* plugIns = nullptr;
    // A copied plug-in wins. Otherwise the source brick's own plug-in list, taken by address, is
    // copied.
    if (source != nullptr && source->IsKindOf(CBrickPlugIn::SGetClassInfo()))
        plugIns = source;
    else if (sourceBrick != nullptr)
        plugIns = &sourceBrick->GetPlugIns();
    for (CObject* target : targets) {
        // Only the fill and outline looks are copied: textures, colours and the outline width. The
        // shape's points stay as they were.
        if (kind == kPasteShapeStyle) {
            if (source == nullptr || !source->IsKindOf(CDecorationShape::SGetClassInfo()) || target == nullptr ||
                !target->IsKindOf(CDecorationShape::SGetClassInfo()))
                continue;
            auto* from = static_cast<CDecorationShape*>(source);
            auto* shape = static_cast<CDecorationShape*>(target);
            shape->m_FillTexture = from->m_FillTexture;
            shape->m_FillColor = from->m_FillColor;
            shape->m_OutlineTexture = from->m_OutlineTexture;
            shape->m_OutlineWidth = from->m_OutlineWidth;
            shape->m_OutlineColor = from->m_OutlineColor;
            continue;
        }
        if (!IsBrick(target))
            continue;
        auto* brick = static_cast<CBrickBase*>(target);
        switch (kind) {
        case kPasteName:
            // Given text wins over the source brick's name.
            if (text != nullptr)
                brick->m_Name = *text;
            else if (sourceBrick != nullptr)
                brick->m_Name = sourceBrick->m_Name;
            break;
        case kPasteRotation:
            if (sourceBrick != nullptr)
                brick->SetRotation(sourceBrick->GetRotation());
            break;
        case kPasteScale:
            if (sourceBrick != nullptr) {
                float scaleX = 1.0f;
                float scaleY = 1.0f;
                sourceBrick->GetScale(&scaleX, &scaleY);
                brick->SetScale(scaleX, scaleY);
            }
            break;
        case kPasteTint:
            if (sourceBrick != nullptr)
                brick->m_Tint = sourceBrick->m_Tint;
            break;
        // Only change areas take this. A change-area source gives its own change-to style, and any
        // other brick its style sheet index. Example: a plain brick of style 3 makes each selected
        // change area change to 3.
        case kPasteChangeToStyle:
            if (brick->IsKindOf(CBrickChangeArea::SGetClassInfo())) {
                int32_t style = 0;
                if (sourceBrick != nullptr)
                    style = sourceBrick->IsKindOf(CBrickChangeArea::SGetClassInfo())
                                ? static_cast<CBrickChangeArea*>(sourceBrick)->m_ChangeToStyle
                                : sourceBrick->GetStyleSheetIndex();
                static_cast<CBrickChangeArea*>(brick)->m_ChangeToStyle = style;
            }
            break;
        case kPasteReplacePlugIns:
        case kPasteAppendPlugIns: {
            // Each target gets a fresh duplicate, so no two bricks share a plug-in object. A
            // failed duplicate skips only that brick.
            auto* copy = plugIns != nullptr ? static_cast<CBrickPlugIn*>(plugIns->Duplicate()) : nullptr;
            if (copy == nullptr)
                break;
            if (kind == kPasteAppendPlugIns)
                brick->GetPlugIns().MergePlugIn(copy);
            else
                brick->GetPlugIns().ReplacePlugIns(copy);
            // After the merge or replace, the brick's plug-in list is attached to the brick again.
            brick->GetPlugIns().AttachToBrick(brick);
            break;
        }
        default:
            break;
        }
    }
}

// ---------- arranging

bool CBrickLayoutEditorWindow::CanModifySeveralBricks() {
    // This counts selected bricks only. CanModifySeveral counts every selected object.
    return m_CanModify && GetSelectedBricks()->m_pSelectedBrickArray.GetCount() > 1;
}

// Brick and decoration positions are gathered first. ComputeAlignValue turns them into one
// coordinate, and AlignsX says which axis receives it. Bricks are written through m_Position
// directly; decorations go through SetPosition with their other coordinate unchanged.
void CBrickLayoutEditorWindow::AlignSelection(EAlignment alignment) {
    if (!m_CanModify || m_Selection.IsEmpty())
        return;
    std::vector<CFPoint> positions;
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (IsBrick(object) || IsDecoration(object))
            positions.push_back(PositionOf(object));
    }
    if (positions.empty())
        return;
    const float value = ComputeAlignValue(alignment, positions);
    const bool alignX = AlignsX(alignment);
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (IsBrick(object)) {
            CFPoint& position = static_cast<CBrickBase*>(object)->m_Position;
            (alignX ? position.x : position.y) = value;
        } else if (IsDecoration(object)) {
            auto* decoration = static_cast<CDecoration*>(object);
            decoration->SetPosition(alignX ? value : decoration->m_Position.x,
                                    alignX ? decoration->m_Position.y : value);
        }
    }
    m_HandlesDirty = true;
    RefreshAfterChange(true);
}

// Only bricks are spaced, and at least two are needed. spaced[i] is written back to bricks[i], so
// the result is paired with the input by index.
void CBrickLayoutEditorWindow::SpaceEvenly() {
    if (!m_CanModify)
        return;
    std::vector<CBrickBase*> bricks;
    for (CBrickBase* brick : GetSelectedBricks()->m_pSelectedBrickArray)
        bricks.push_back(brick);
    if (bricks.size() < 2)
        return;
    std::vector<CFPoint> positions;
    for (CBrickBase* brick : bricks)
        positions.push_back(brick->m_Position);
    const std::vector<CFPoint> spaced = ComputeEvenSpacing(positions);
    for (size_t i = 0; i < bricks.size(); ++i)
        bricks[i]->m_Position = spaced[i];
    m_HandlesDirty = true;
    RefreshAfterChange(true);
}

// The round's brick order is copied out, reordered by ChangeDrawingOrder around the selected
// bricks and written back. The same is done for the decorations of each of the two decoration
// layers. The checkpoint before and the snapshot after make it one undo step.
void CBrickLayoutEditorWindow::ChangeOrder(EOrderChange change) {
    CBrickLayout* round = CommandRound();
    if (round == nullptr || !HasSelection())
        return;
    AddUndoCheckpoint("OrderChangeCheckpoint", "");
    std::vector<CBrickBase*> bricks(round->m_InitialBrickLayout.begin(), round->m_InitialBrickLayout.end());
    std::vector<CBrickBase*> selectedBricks;
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i)
        if (IsBrick(m_Selection.GetObjectAt(i)))
            selectedBricks.push_back(static_cast<CBrickBase*>(m_Selection.GetObjectAt(i)));
    ChangeDrawingOrder(bricks, selectedBricks, change);
    ReorderList(round->m_InitialBrickLayout, bricks);
    // Only the background and canvas-art sets are reordered. A selected decoration counts for a
    // set only when its recorded layer is that set's layer.
    for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer}) {
        CDecorationSet* set = GetDecorationSet(layer);
        if (set == nullptr)
            continue;
        std::vector<CDecoration*> decorations(set->m_Decorations.begin(), set->m_Decorations.end());
        std::vector<CDecoration*> selected;
        for (int32_t i = 0; i < m_Selection.GetCount(); ++i)
            if (m_Selection.GetInfo(i)->m_Layer == layer && IsDecoration(m_Selection.GetObjectAt(i)))
                selected.push_back(static_cast<CDecoration*>(m_Selection.GetObjectAt(i)));
        ChangeDrawingOrder(decorations, selected, change);
        for (size_t i = 0; i < decorations.size(); ++i)
            set->m_Decorations[i] = decorations[i];
    }
    TakeUndoSnapshot();
    RefreshAfterChange(true);
}

// Bricks are sorted by their positions around the selected ones. The leading :: calls the free
// function of the same name, not this member.
void CBrickLayoutEditorWindow::AutomaticZSort() {
    CBrickLayout* round = CommandRound();
    if (round == nullptr || !m_CanModify)
        return;
    std::vector<CBrickBase*> bricks(round->m_InitialBrickLayout.begin(), round->m_InitialBrickLayout.end());
    std::vector<CBrickBase*> selected;
    for (CBrickBase* brick : GetSelectedBricks()->m_pSelectedBrickArray)
        selected.push_back(brick);
    ::AutomaticZSort(bricks, selected, [](CBrickBase* brick) { return brick->m_Position; });
    ReorderList(round->m_InitialBrickLayout, bricks);
    RefreshAfterChange(true);
}

// The pivot is taken once, before anything moves, so every object mirrors about the same point.
void CBrickLayoutEditorWindow::FlipHorizontally() {
    if (!HasSelection())
        return;
    const CFPoint pivot = GetSelectionPivot();
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (IsBrick(object))
            MirrorBrickAbout(static_cast<CBrickBase*>(object), -1.0f, 1.0f, pivot);
        else if (IsDecoration(object))
            static_cast<CDecoration*>(object)->Scale(-1.0f, 1.0f, pivot);
    }
    m_HandlesDirty = true;
    RefreshAfterChange(true);
}

void CBrickLayoutEditorWindow::FlipVertically() {
    if (!HasSelection())
        return;
    const CFPoint pivot = GetSelectionPivot();
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (IsBrick(object))
            MirrorBrickAbout(static_cast<CBrickBase*>(object), 1.0f, -1.0f, pivot);
        else if (IsDecoration(object))
            // The mirror in y directly: a mirror in x and a half turn give the same outline, but the turn's
            // rounding would keep a second flip from restoring the decoration exactly.
            static_cast<CDecoration*>(object)->Scale(1.0f, -1.0f, pivot);
    }
    m_HandlesDirty = true;
    RefreshAfterChange(true);
}

// ---------- reference finder

void CBrickLayoutEditorWindow::SelectAllWithReferencesToThis() {
    // A visitor walks the round and collects the owners of references to the first selected brick.
    // These are handed to SelectObjects on the brick layer.
    CBrickBase* target = GetFirstSelectedBrick();
    CBrickLayout* round = CommandRound();
    if (target == nullptr || round == nullptr)
        return;
    CFindReferencesToBrick search(target);
    round->Accept(search);
    SelectObjects(search.GetOwners(), kBrickLayer);
}

// ---------- keys

bool CBrickLayoutEditorWindow::HandleCommandKey(int key) {
    // False means the key is no command here, or its command cannot run now, so the caller may use
    // the key otherwise. The digits follow a keypad: 4 left, 6 right, 8 top, 2 bottom, 5 vertical
    // centre.
    switch (key) {
    case '4':
    case '6':
    case '8':
    case '2':
    case '5': {
        if (!CanModifySeveral())
            return false;
        const EAlignment alignment = key == '4'   ? kAlignLeft
                                     : key == '6' ? kAlignRight
                                     : key == '8' ? kAlignTop
                                     : key == '2' ? kAlignBottom
                                                  : kAlignCenterVertical;
        AlignSelection(alignment);
        return true;
    }
    case 'E':
    case 'e':
        if (!CanModifySeveralBricks())
            return false;
        SpaceEvenly();
        return true;
    case kKeyPageUp:
    case kKeyHome:
    case kKeyEnd:
    case kKeyPageDown: {
        if (!HasSelection())
            return false;
        // Page Up moves one step forward and Page Down one step back; Home brings to the front and
        // End sends to the back.
        const EOrderChange change = key == kKeyPageUp ? kBringForward
                                    : key == kKeyHome ? kBringToFront
                                    : key == kKeyEnd  ? kSendToBack
                                                      : kSendBackward;
        ChangeOrder(change);
        return true;
    }
    case 'Z':
    case 'z':
        if (!m_CanModify || GetFirstSelectedBrick() == nullptr)
            return false;
        AutomaticZSort();
        return true;
    case 'F':
    case 'f':
        if (!HasSelection())
            return false;
        FlipHorizontally();
        return true;
    case 'R':
    case 'r':
        if (GetFirstSelectedBrick() == nullptr)
            return false;
        SelectAllWithReferencesToThis();
        return true;
    case 'V':
    case 'v':
        if (!CanPasteBrickName())
            return false;
        PasteBrickName();
        return true;
    case 'C':
    case 'c':
        if (!CanPasteBrickValues())
            return false;
        // This key pastes only the tint.
        PasteBrickValue(kPasteTint);
        return true;
    case '=':
        if (!CanPasteChangeToStyle())
            return false;
        PasteChangeToStyle();
        return true;
    case '+':
        if (!CanPastePlugIns())
            return false;
        // This key replaces the selected bricks' plug-ins rather than appending to them.
        PastePlugIns(false);
        return true;
    default:
        return false;
    }
}
