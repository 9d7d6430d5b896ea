// CEditorTool, the base of the level editor's tools (the rotate-and-scale handles and the point editors): an
// invisible window over the whole editor, so that it sees every mouse event over the level before the editor does.
#pragma once

#include "engine/ui/JWindow.h"

class CBrickLayoutEditorWindow;

class CEditorTool : public CJWindow {
public:
    // A tool placed in an editor of any size covers it entirely.
    static constexpr int kToolExtent = 9999;

    CEditorTool(CBrickLayoutEditorWindow* editor, const char* name);
    ~CEditorTool() override;

    // The tool becomes the editor's current one: false when it finds nothing to work on (the editor then falls back
    // to its default tool). The base follows the selection.
    virtual bool Activate();
    // The tool stops being the current one: it lets go of what it edited.
    virtual void Deactivate();
    // The editor's selection changed.
    virtual void OnSelectionChanged();
    // Whether the tool edits the points of the selection itself (the editor then leaves the selection alone).
    virtual bool EditsSelection() const;
    // Undo (redo) steps the tool keeps itself, for what the editor's undo list does not hold: whether one is
    // there, and taking it. The editor takes these before its own.
    virtual bool CanUndoStep(bool redo) const;
    virtual bool UndoStep(bool redo);

    // A click brings the tool to the front of the editor's children; it goes back behind them once the mouse is
    // free again, so that the editor's panels keep their hover and their clicks.
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseUp(int button, const CIntPoint& point) override;

    CBrickLayoutEditorWindow* GetEditor() const { return m_pEditor; }

private:
    void GoBehindPanels();

    CBrickLayoutEditorWindow* m_pEditor;
};
