// The script target editor and its picker window: names typed, picked from the level editor's selection, counted
// and selected on the playfield.
#include "game/script/ScriptTargetPropertyEditor.h"

#include "game/bricks/BrickBase.h"
#include "game/play/Playfield.h"
#include "game/script/ScriptReferenceToTarget.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JStatic.h"

namespace {

// The one installed host, shared by every script target editor and picker; it is read at each use
// rather than kept, and the picker's destructor compares it with its own host to tell whether that
// host has withdrawn.
CScriptTargetPickHost* g_PickHost = nullptr;

// Enter and Escape as KeyPressed receives them, compared after the frame window has had its turn.
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;

// Leaves the array untouched when no playfield is running or the name is empty, so callers then
// count 0 bricks.
void FindNamedBricks(const CJString& name, CDynamicArray<CBrickBase*>& out) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr && !name.IsEmpty())
        playfield->FindBricksWithName(name, out, false);
}

} // namespace

// Passing null makes later picks impossible and makes an open picker skip EndPickLayer when it
// closes.
void SetScriptTargetPickHost(CScriptTargetPickHost* host) {
    g_PickHost = host;
}

CScriptTargetPickHost* GetScriptTargetPickHost() {
    return g_PickHost;
}

// The text and the optional count come from the same search, so they always agree: a name carried
// by 3 bricks gives "(Qty 3)" and *count = 3, and an empty name gives "(Qty 0)".
CJString MakeScriptTargetCountText(const CJString& name, int* count) {
    CDynamicArray<CBrickBase*> bricks;
    FindNamedBricks(name, bricks);
    CJString text;
    text.Format("(Qty %d)", static_cast<int>(bricks.GetCount()));
    if (count != nullptr)
        *count = static_cast<int>(bricks.GetCount());
    return text;
}

// Without an object editor nothing is made; otherwise the new editor is registered with it under
// the given label.
CPropertyEditor* CScriptTargetProperty::CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                                     const CJString& label) {
    if (editor == nullptr)
        return nullptr;
    auto* made = new CScriptTargetPropertyEditor(editor, object, this, pageProperty);
    editor->AddPropertyEditor(made, &label);
    return made;
}

CScriptTargetPropertyEditor::CScriptTargetPropertyEditor(CObjectEditor* editor, CObject* object,
                                                         CScriptTargetProperty* property, CProperty* pageProperty)
    : CTextPropertyEditor(editor, object, property, pageProperty) {}

// Pick is enabled only if the page is enabled and a host is installed at the moment the controls
// are made. RefreshCount runs last because it does nothing while the count button is still null.
void CScriptTargetPropertyEditor::CreateControls(bool enabled) {
    CTextPropertyEditor::CreateControls(enabled);
    CJWindow* page = GetWindow();
    m_PickButton = new CJButton(page, "Pick");
    m_PickButton->SetEnabled(enabled && g_PickHost != nullptr);
    page->AddChild(m_PickButton, kPlaceRightOfPrev);
    m_CountButton = new CJButton(page, "(Qty 0)");
    page->AddChild(m_CountButton, kPlaceRightOfPrev);
    RefreshCount();
}

// Reads the text stored in the property, not the edit field, so the count shows what is committed;
// with 0 matches the button is disabled, as there would be nothing to select.
void CScriptTargetPropertyEditor::RefreshCount() {
    if (m_CountButton == nullptr)
        return;
    int count = 0;
    m_CountText = MakeScriptTargetCountText(GetTextProperty()->GetText(GetObject()), &count);
    m_CountButton->SetText(m_CountText);
    m_CountButton->SetEnabled(count != 0);
}

bool CScriptTargetPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    if (window != nullptr && window == m_PickButton && code == kNotifyUsed) {
        // The picker is added on top of the level editor window and gets this editor's field as
        // its target, so that Apply writes back into it.
        if (g_PickHost != nullptr && g_PickHost->GetPickSource() != nullptr) {
            auto* picker = new CJPickLayerPartWindow(g_PickHost, GetObjectEditor(), GetEdit());
            g_PickHost->GetPickSource()->AddChildOnTop(picker, kPlaceNone);
        }
        // The click counts as handled even with no host, so the base class never sees it.
        return true;
    }
    if (window != nullptr && window == m_CountButton && code == kNotifyUsed) {
        CDynamicArray<CBrickBase*> bricks;
        FindNamedBricks(GetTextProperty()->GetText(GetObject()), bricks);
        // The matches and the host are taken into locals before the current object editor is
        // closed, and nothing of this editor is used afterwards.
        CScriptTargetPickHost* host = g_PickHost;
        CloseCurrentObjectEditor();
        if (host != nullptr)
            host->SelectObjects(bricks);
        return true;
    }
    // Each edit is committed at once so that RefreshCount, which reads the property, counts the
    // new name.
    if (window != nullptr && window == GetEdit() && code == kNotifyChanged) {
        CommitEditText();
        RefreshCount();
        return true;
    }
    return CTextPropertyEditor::OnControlNotify(window, code);
}

void CScriptTargetPropertyEditor::Refresh() {
    CTextPropertyEditor::Refresh();
    RefreshCount();
}

// The caller has already checked that the host and its pick source are non-null. m_Busy stays set
// while the window is built, so selection changes reported during BeginPickLayer are not turned
// into text. The edit is created with a long text and then given the target's text; the label's
// format text is replaced by RefreshCount. The default position is used only when no placement has
// been stored under "Select Brick".
CJPickLayerPartWindow::CJPickLayerPartWindow(CScriptTargetPickHost* host, CJWindow* objectEditor, CJEdit* target)
    : CJFrameWindow(host->GetPickSource(), CJString("Select Brick")), m_Host(host), m_ObjectEditor(objectEditor),
      m_Target(target) {
    CJFrameWindow::SetTransparent(this, false);
    m_Busy = true;
    if (m_ObjectEditor != nullptr)
        m_ObjectEditor->Show(false, true);
    m_Host->BeginPickLayer(this);
    AddCloseButton();
    AddTransparencyButton();
    m_Edit = new CJEdit(this, "Long long long long long long long long long string");
    m_Edit->SetText(target != nullptr ? target->GetText() : CJString());
    AddChild(m_Edit, kPlaceTopLeft);
    m_OkButton = new CJButton(this, "OK");
    AddChild(m_OkButton, kPlaceRightOfPrev);
    m_CountLabel = new CJStatic(this, "(Qty %d)");
    AddChild(m_CountLabel, kPlaceRightOfPrev);
    RefreshCount();
    MoveTo(50, 50);
    RestorePlacement("Select Brick", false);
    m_Busy = false;
    SelectByName();
}

CJPickLayerPartWindow::~CJPickLayerPartWindow() {
    // A level editor that is going away has withdrawn as the host first.
    if (g_PickHost == m_Host)
        m_Host->EndPickLayer();
    // Shown again in front, where it was: the palette that came back must not cover it or its close button.
    if (m_ObjectEditor != nullptr && m_ObjectEditor == GetCurrentObjectEditor())
        m_ObjectEditor->Show(true, true);
}

// Counts the picker's own text, which may differ from the property until Apply.
void CJPickLayerPartWindow::RefreshCount() {
    m_CountLabel->SetText(MakeScriptTargetCountText(m_Edit->GetText()));
}

// The host reports the new selection back through OnChildNotify; m_Busy makes that report be
// ignored, so the edit text is not rebuilt from a selection that was itself made from the text.
void CJPickLayerPartWindow::SelectByName() {
    m_Busy = true;
    CDynamicArray<CBrickBase*> bricks;
    FindNamedBricks(m_Edit->GetText(), bricks);
    m_Host->SelectObjects(bricks);
    m_Busy = false;
}

void CJPickLayerPartWindow::Apply() {
    // The property editor's field belongs to the object editor, which is only hidden while the picker is open.
    if (m_Target == nullptr || m_ObjectEditor == nullptr || m_ObjectEditor != GetCurrentObjectEditor())
        return;
    // Notifying the field as changed runs the property editor's kNotifyChanged branch, which
    // commits the text and recounts.
    m_Target->SetText(m_Edit->GetText());
    m_Target->NotifyParent(kNotifyChanged);
}

bool CJPickLayerPartWindow::KeyPressed(int key) {
    if (CJFrameWindow::KeyPressed(key))
        return true;
    // Enter keeps the text and closes; Escape closes without writing anything back.
    if (key == kKeyEnter) {
        Apply();
        RequestClose();
        return true;
    }
    if (key == kKeyEscape) {
        RequestClose();
        return true;
    }
    return false;
}

int CJPickLayerPartWindow::OnChildNotify(CJWindow* child, int code) {
    CJWindow* source = m_Host->GetPickSource();
    // A pick made in the level editor ends the picker the same way the OK button does.
    if (code == kNotifyUsed && child != nullptr && (child == source || child == m_OkButton)) {
        Apply();
        RequestClose();
        return code;
    }
    // Builds a comma-separated list of the selected bricks' distinct names. Unnamed bricks are
    // named first, so every entry has a name. A name is skipped when an earlier brick has it in
    // any letter case: bricks named "Door", "door" and "Gate" give "Door, Gate". The selection is
    // then set again from the text.
    if (code == kNotifyChanged && child != nullptr && child == source) {
        if (m_Busy)
            return code;
        CDynamicArray<CBrickBase*> selected;
        m_Host->GetSelectedBricks(selected);
        CJString text;
        for (size_t i = 0; i < selected.GetCount(); ++i) {
            CBrickBase* brick = selected[i];
            if (brick->m_Name.IsEmpty())
                m_Host->MakeObjectNameUnique(brick);
            const CJString& name = brick->m_Name;
            bool present = false;
            for (size_t j = 0; j < i && !present; ++j)
                present = selected[j]->m_Name.CompareNoCase(name) == 0;
            if (present)
                continue;
            if (!text.IsEmpty())
                text += ", ";
            text += name;
        }
        m_Edit->SetText(text);
        RefreshCount();
        SelectByName();
        return code;
    }
    // Typing in the picker recounts and reselects at once, but the property is left unchanged
    // until Apply.
    if (code == kNotifyChanged && child != nullptr && child == m_Edit) {
        RefreshCount();
        SelectByName();
        return code;
    }
    return CJFrameWindow::OnChildNotify(child, code);
}
