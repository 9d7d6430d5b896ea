// CLevelEditorPickHost, the level editor's side of a script target pick: the picker window opens over the level
// editor, reads and sets its selection and names the bricks it picks.
#pragma once

#include "game/script/ScriptTargetPropertyEditor.h"

class CBrickLayoutEditorWindow;

class CLevelEditorPickHost : public CScriptTargetPickHost {
public:
    explicit CLevelEditorPickHost(CBrickLayoutEditorWindow* editor) : m_Editor(editor) {}

    CJWindow* GetPickSource() override;
    void BeginPickLayer(CJWindow* picker) override;
    void EndPickLayer() override;
    void SelectObjects(const CDynamicArray<CBrickBase*>& bricks) override;
    void GetSelectedBricks(CDynamicArray<CBrickBase*>& out) override;
    void MakeObjectNameUnique(CBrickBase* brick) override;

private:
    CBrickLayoutEditorWindow* m_Editor;
};
