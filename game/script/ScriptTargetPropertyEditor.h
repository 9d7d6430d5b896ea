// The editor of a script target: the name in an edit field, a "Pick" button that opens CJPickLayerPartWindow, in
// which the level editor's selection fills in the names, and a button that counts the bricks carrying the name and
// selects them. The level editor provides what the picker needs through CScriptTargetPickHost.
#pragma once

#include "engine/editors/TextPropertyEditor.h"
#include "engine/object/DynamicArray.h"
#include "engine/ui/JFrameWindow.h"

class CBrickBase;
class CJButton;
class CJEdit;
class CJStatic;
class CScriptTargetProperty;

// The level editor's side of a pick. It tells the picker window of a pick made in the level editor (code 0) and of
// every change of its selection (code 1) through the picker's OnChildNotify, with GetPickSource as the child.
class CScriptTargetPickHost {
public:
    virtual ~CScriptTargetPickHost() = default;
    // The level editor window the picker opens on and reports from.
    virtual CJWindow* GetPickSource() = 0;
    virtual void BeginPickLayer(CJWindow* picker) = 0;
    virtual void EndPickLayer() = 0;
    virtual void SelectObjects(const CDynamicArray<CBrickBase*>& bricks) = 0;
    virtual void GetSelectedBricks(CDynamicArray<CBrickBase*>& out) = 0;
    // Gives a brick without a name one that no other brick has.
    virtual void MakeObjectNameUnique(CBrickBase* brick) = 0;
};

// The level editor installs itself while it is open (null removes it); without one "Pick" is greyed.
void SetScriptTargetPickHost(CScriptTargetPickHost* host);
CScriptTargetPickHost* GetScriptTargetPickHost();

// "(Qty %d)" with the number of bricks of the running playfield named exactly so.
CJString MakeScriptTargetCountText(const CJString& name, int* count = nullptr);

class CScriptTargetPropertyEditor : public CTextPropertyEditor {
public:
    CScriptTargetPropertyEditor(CObjectEditor* editor, CObject* object, CScriptTargetProperty* property,
                                CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    void Refresh() override;

    CJButton* GetPickButton() const { return m_PickButton; }
    CJButton* GetCountButton() const { return m_CountButton; }

private:
    void RefreshCount();

    CJButton* m_PickButton = nullptr;
    CJButton* m_CountButton = nullptr;
    CJString m_CountText;
};

class CJPickLayerPartWindow : public CJFrameWindow {
public:
    CJPickLayerPartWindow(CScriptTargetPickHost* host, CJWindow* objectEditor, CJEdit* target);
    ~CJPickLayerPartWindow() override;

    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;

    CJEdit* GetEdit() const { return m_Edit; }
    CJStatic* GetCountLabel() const { return m_CountLabel; }
    // Copies the picker's text into the property editor's field, which commits it.
    void Apply();

private:
    void SelectByName();
    void RefreshCount();

    CScriptTargetPickHost* m_Host;
    CJWindow* m_ObjectEditor;
    CJEdit* m_Target;
    CJEdit* m_Edit = nullptr;
    CJButton* m_OkButton = nullptr;
    CJStatic* m_CountLabel = nullptr;
    bool m_Busy = false;
};
