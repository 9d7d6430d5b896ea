// CShape2DEditorTool, the level editor's tool window that feeds the outline editor (CShape2DEditor) its mouse,
// wheel, key and clipboard events in the outline's own coordinates and draws it, with the point menu;
// CDecorationShapeEditor is the tool for the shape decoration selected first.
#pragma once

#include "game/editor/EditorTool.h"
#include "game/editor/Shape2DEditor.h"

class CShape2DEditorTool : public CEditorTool {
public:
    explicit CShape2DEditorTool(CBrickLayoutEditorWindow* editor);
    ~CShape2DEditorTool() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    // A press reaches the outline editor here (the tool holds the mouse while it keeps the press), and so do the
    // moves while it holds it.
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    void OnMouseRelease(const CIntPoint& point, uint32_t buttons) override;
    bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    bool ClipboardCut(CClipboardQueryType query) override;
    bool ClipboardCopy(CClipboardQueryType query) override;
    bool ClipboardPaste(CClipboardQueryType query) override;
    bool ClipboardDelete(CClipboardQueryType query) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    // The outline's coordinates of a point of this window.
    virtual CFPoint ToLocal(const CIntPoint& point) = 0;
    virtual void OnDetach() {}
    // The point menu at a point of this window.
    void ShowPointMenu(const CIntPoint& point);

    CShape2DEditor& GetShapeEditor() { return m_Editor; }

protected:
    void RefreshUnitsPerPixel();

    CShape2DEditor m_Editor;
    CIntPoint m_Mouse;
    CJWindow* m_PointMenu = nullptr;
};

// The tool for the shape decoration selected first: the palette's "Ed.Shape".
class CDecorationShapeEditor : public CShape2DEditorTool {
public:
    explicit CDecorationShapeEditor(CBrickLayoutEditorWindow* editor);

    CFPoint ToLocal(const CIntPoint& point) override;
    // Attaches to the first selected decoration when it is a shape; false (nothing attached) otherwise.
    bool Activate() override;
    void Deactivate() override;
    // Hands over to the default tool once the held shape is no longer the first selected decoration.
    void OnSelectionChanged() override;
    bool EditsSelection() const override { return true; }
    // Enabled exactly while the selection offers a shape to edit.
    void UpdateCommandState() override;
    // Whether the selection offers a shape to edit.
    bool CanEdit() const;
    // The held shape is no longer the first selected decoration: false, and the caller hands over.
    bool StillFitsSelection() const;

private:
    CDecorationShapeHolder m_Holder;
};
