// The level editor's small services: the object editor over the editor window (opening it on the right object and
// owner, keeping it on the selected object, keeping it after an undo), the hosts the object editor and the script
// target picker call back into, unique brick names, the palette's style order, the starfish reset and the depth
// sort order.
#include "game/editor/BrickLayoutEditorWindowServices.h"

#include "engine/editors/ObjectEditor.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStarfishGoal.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/LevelEditorPickHost.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"
#include "game/scenery/BackgroundDefinition.h"

#include <cctype>
#include <string>

namespace {

CBrickLayout* EditedRound() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
}

// What the object editor saves, and names in its title, for the round and what it holds: the file holding it.
CObject* EditedRoundOwner() {
    return GetRoundFileHolder(EditedRound());
}

} // namespace

void CBrickLayoutEditorWindow::InstallEditorHosts(bool install) {
    if (install) {
        SetObjectEditorHost(this);
        if (m_PickHost == nullptr)
            m_PickHost = new CLevelEditorPickHost(this);
        SetScriptTargetPickHost(m_PickHost);
        return;
    }
    // The picker and the object editor call back into this window while they close.
    if (m_PickWindow != nullptr) {
        CJWindow* picker = m_PickWindow;
        m_PickWindow = nullptr;
        picker->Close();
    }
    CloseCurrentObjectEditor();
    if (GetScriptTargetPickHost() == m_PickHost)
        SetScriptTargetPickHost(nullptr);
    if (GetObjectEditorHost() == this)
        SetObjectEditorHost(nullptr);
    delete m_PickHost;
    m_PickHost = nullptr;
}

void CBrickLayoutEditorWindow::OpenObjectEditor(CObject* object, CObject* owner) {
    ::OpenObjectEditor(this, object, owner, true);
}

void CBrickLayoutEditorWindow::FollowSelectionWithObjectEditor() {
    CObjectEditor* current = GetCurrentObjectEditor();
    if (current == nullptr)
        return;
    CObject* object = m_Selection.GetCount() == 1 ? GetFirstSelectedObject() : nullptr;
    if (object != nullptr && object == current->GetObject())
        return;
    CloseCurrentObjectEditor();
    if (object == nullptr)
        return;
    auto* editor = new CObjectEditor(this, object, EditedRoundOwner(), false);
    AddChild(editor, kPlaceNone);
}

void CBrickLayoutEditorWindow::EditSelectedObject() {
    if (!HasSelection())
        return;
    OpenObjectEditor(GetFirstSelectedObject(), EditedRoundOwner());
}

void CBrickLayoutEditorWindow::EditCurrentRoundProperties() {
    CBrickLayout* round = EditedRound();
    CPlayfield* playfield = GetPlayfield();
    if (round == nullptr || playfield == nullptr)
        return;
    OpenObjectEditor(round, EditedRoundOwner());
}

void CBrickLayoutEditorWindow::EditBrickStyleSheet(int32_t style) {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    if (style < 0 || style >= styles.GetCount())
        return;
    CObject* sheet = styles.GetObject(style);
    OpenObjectEditor(sheet, sheet);
}

void CBrickLayoutEditorWindow::EditRoundSetProperties() {
    if (CRoundSet* set = GetSelectedRoundSet())
        OpenObjectEditor(set, set);
}

void CBrickLayoutEditorWindow::MakeObjectNameUnique(CBrickBase* brick) {
    CBrickLayout* round = EditedRound();
    if (brick == nullptr || round == nullptr)
        return;
    brick->m_Name = round->MakeUniqueBrickName(brick->m_Name);
}

int CBrickLayoutEditorWindow::GetObjectEditorBrickIndex() const {
    CObjectEditor* current = GetCurrentObjectEditor();
    CBrickLayout* round = EditedRound();
    if (current == nullptr || round == nullptr || current->GetObject() == nullptr)
        return -1;
    if (current->GetObject() == round)
        return -2;
    for (int i = 0; i < round->GetBrickCount(); ++i)
        if (round->GetBrick(i) == current->GetObject())
            return i;
    return -1;
}

void CBrickLayoutEditorWindow::FollowUndoWithObjectEditor(int brickIndex) {
    CBrickLayout* round = EditedRound();
    // The step cleared the selection, which closed the object editor: the round itself is shown again.
    if (brickIndex == -2) {
        EditCurrentRoundProperties();
        return;
    }
    if (brickIndex < 0 || round == nullptr)
        return;
    // The step replaced the round's bricks: the shown one is gone, its copy stands at the same index.
    CloseCurrentObjectEditor();
    if (brickIndex >= round->GetBrickCount())
        return;
    CBrickBase* brick = round->GetBrick(brickIndex);
    if (brick == nullptr)
        return;
    SelectObject(::kBrickLayer, brick, false);
    OpenObjectEditor(brick, EditedRoundOwner());
}

// ---------- brick names

namespace {

CJString Stripped(const CJString& name, bool strip) {
    CJString copy(name);
    if (strip)
        copy.StripReservedChars();
    return copy;
}

} // namespace

int CountBricksNamedInGroup(const CSelectedObjects& group, const CJString& name, bool strip) {
    const CJString wanted = Stripped(name, strip);
    int count = 0;
    for (int32_t i = 0; i < group.GetCount(); ++i) {
        CObject* object = group.GetObjectAt(i);
        if (object == nullptr || !object->IsKindOf(CBrickBase::SGetClassInfo()))
            continue;
        if (Stripped(static_cast<CBrickBase*>(object)->m_Name, strip).CompareNoCase(wanted) == 0)
            ++count;
    }
    return count;
}

int RenameBricksInGroup(CSelectedObjects& group, const CJString& oldName, const CJString& newName) {
    int count = 0;
    for (int32_t i = 0; i < group.GetCount(); ++i) {
        CObject* object = group.GetObjectAt(i);
        if (object == nullptr || !object->IsKindOf(CBrickBase::SGetClassInfo()))
            continue;
        CBrickBase* brick = static_cast<CBrickBase*>(object);
        if (brick->m_Name.CompareNoCase(oldName) == 0) {
            brick->m_Name = newName;
            ++count;
        }
    }
    return count;
}

CJString MakeUniqueBrickName(const CSelectedObjects& group, const CJString& name) {
    constexpr int64_t kLast = 9998;
    std::string base = name.GetText();
    size_t digits = base.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1])))
        --digits;
    int64_t start = 2;
    if (digits < base.size()) {
        // A number too long to count on from cannot be followed within the range either.
        const std::string number = base.substr(digits);
        start = number.size() > 6 ? kLast + 1 : std::stoll(number) + 1;
        base.erase(digits);
    } else {
        while (!base.empty() && std::isspace(static_cast<unsigned char>(base.back())))
            base.pop_back();
        base += ' ';
    }
    CPlayfield* playfield = GetPlayfield();
    for (int64_t i = start; i <= kLast; ++i) {
        CJString candidate(base.c_str());
        candidate.AppendInt(static_cast<int>(i));
        if (CountBricksNamedInGroup(group, candidate, true) != 0)
            continue;
        if (playfield == nullptr || playfield->CountBricksWithName(candidate, true) == 0)
            return candidate;
    }
    return CJString(base.c_str());
}

// ---------- palette order, starfish, depth sort

int CompareStyleSheetsForPalette(int a, int b) {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    CBrickStyleSheet* first = styles.GetAt(a);
    CBrickStyleSheet* second = styles.GetAt(b);
    if (first == nullptr || second == nullptr)
        return a - b;
    // Styles of no background's folder (index 0) are offered on every background, like the "Common" ones.
    const int common = GetBackgroundDefinitionList().Find("Common");
    const auto group = [common](const CBrickStyleSheet* style) {
        return style->m_BackgroundThemeIndex == 0 ? common : style->m_BackgroundThemeIndex;
    };
    if (group(first) != group(second))
        return group(first) == common ? -1 : 1;
    const int byClass = first->GetBrickClassName().CompareNoCase(second->GetBrickClassName());
    return byClass != 0 ? byClass : a - b;
}

void SetStarfishTypeAutomatic(CObject* object) {
    if (object != nullptr && object->IsKindOf(CBrickPlugInStarFish::SGetClassInfo()))
        static_cast<CBrickPlugInStarFish*>(object)->m_Type = CBrickPlugInStarFish::kAutomatic;
}

void SetStarfishTypeAutomaticInTree(CObject* root) {
    struct CStarfishVisitor : CObjectVisitor {
        void Begin(CObject* object) override { SetStarfishTypeAutomatic(object); }
        void End(CObject*) override {}
    } visitor;
    if (root != nullptr)
        root->Accept(visitor);
}

int CompareBricksForDepthSort(const CBrickBase& a, const CBrickBase& b) {
    const float d = (b.m_Position.x - a.m_Position.x) + (b.m_Position.y - a.m_Position.y);
    return d > 0.0f ? 1 : (d < 0.0f ? -1 : 0);
}
