// The outline editor's tool window over the level editor and the shape-decoration tool.
#include "game/editor/Shape2DEditorTool.h"

#include "engine/object/Command.h"
#include "engine/object/Undo.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/ScreenWindow.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/play/Playfield.h"
#include "game/play/ViewOffset.h"
#include "game/scenery/DecorationShape.h"

#include <functional>

CShape2DEditorTool::CShape2DEditorTool(CBrickLayoutEditorWindow* editor) : CEditorTool(editor, "Shape2DEditorTool") {}

CShape2DEditorTool::~CShape2DEditorTool() {
    // An open point menu runs commands on this tool: it goes first.
    if (CJWindow* menu = m_PointMenu) {
        m_PointMenu = nullptr;
        menu->Close();
    }
}

// Measures local units per screen pixel by mapping two window points 10000 pixels apart and
// dividing the x distance by 10000; if ToLocal gives x of 0 and 20000, the editor gets 2.0. Only
// the x span is measured, so both axes share the one figure.
void CShape2DEditorTool::RefreshUnitsPerPixel() {
    m_Editor.SetUnitsPerPixel((ToLocal(CIntPoint{10000, 10000}).x - ToLocal(CIntPoint{0, 0}).x) / 10000.0f);
}

void CShape2DEditorTool::Update(float seconds) {
    // Refreshing every frame keeps the editor's pixel radii for picking, snapping and adding
    // points in step with the current view scale.
    RefreshUnitsPerPixel();
    CJWindow::Update(seconds);
}

void CShape2DEditorTool::Draw(CFrameInterface* frame) {
    const CFPoint zero = ToLocal(CIntPoint{0, 0});
    const float span = ToLocal(CIntPoint{10000, 10000}).x - zero.x;
    // The origin is the negated local position of window point (0, 0), and the scale is pixels per
    // local unit, the inverse of RefreshUnitsPerPixel; a span of 20000 gives 0.5. A zero span
    // falls back to 1 instead of dividing by zero.
    m_Editor.Draw(frame, CFPoint(-zero.x, -zero.y), span != 0.0f ? 10000.0f / span : 1.0f);
    CJWindow::Draw(frame);
}

bool CShape2DEditorTool::OnMouseDrag(const CIntPoint& point, const CIntPoint&, uint32_t buttons, CSequence** cursor) {
    RefreshUnitsPerPixel();
    m_Mouse = point;
    const CFPoint local = ToLocal(point);
    // The hovered window's pointer was chosen before this step moved anything: the drop it shows follows the move.
    auto showCursor = [&]() {
        // The caller may pass no cursor slot; the event still counts as handled.
        if (cursor != nullptr)
            *cursor = GetPointCursorSequence(m_Editor.GetCursor(local));
        return true;
    };
    // While the tool holds a button captured, further drag events are moves of the current
    // gesture, not new presses.
    if ((GetCaptureMask() & buttons) != 0) {
        m_Editor.OnMouseMove(local);
        return showCursor();
    }
    // Left wins over the others: bit 0 gives button 0, otherwise bit 1 gives 1, anything else 2;
    // buttons 3 gives 0.
    const int button = buttons & 1u ? 0 : (buttons & 2u ? 1 : 2);
    if (m_Editor.OnMouseDown(button, local))
        return showCursor();
    // A right click the editor declined opens the point menu instead.
    if (button == 1) {
        ShowPointMenu(point);
        return true;
    }
    // A declined left click goes on to the editor window (its selection clicks).
    return button != 0;
}

void CShape2DEditorTool::OnMouseRelease(const CIntPoint& point, uint32_t buttons) {
    RefreshUnitsPerPixel();
    // Only the left button's release reaches the editor, always as button 0.
    if (buttons & 1u)
        m_Editor.OnMouseUp(0, ToLocal(point));
}

bool CShape2DEditorTool::MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) {
    // Without a press held the move only stretches the rubber band of a new outline.
    if (GetCaptureMask() == 0) {
        RefreshUnitsPerPixel();
        m_Mouse = point;
        m_Editor.OnMouseMove(ToLocal(point));
    }
    // The base window gets every move, whether or not the editor saw it.
    return CJWindow::MouseMove(point, delta, cursor);
}

CSequence* CShape2DEditorTool::GetCursor(const CIntPoint& point) {
    RefreshUnitsPerPixel();
    const CIntRect& rect = GetScreenRect();
    // This point is relative to the window's screen rectangle, so its top-left is added before
    // ToLocal, which the other handlers call on their points unchanged.
    return GetPointCursorSequence(m_Editor.GetCursor(ToLocal(CIntPoint{point.x + rect.left, point.y + rect.top})));
}

bool CShape2DEditorTool::MouseWheel(int clicks, const CIntPoint&) {
    RefreshUnitsPerPixel();
    // The wheel counts as handled even when the editor makes nothing of it.
    m_Editor.OnWheel(clicks);
    return true;
}

bool CShape2DEditorTool::KeyPressed(int key) {
    RefreshUnitsPerPixel();
    // Escape is taken here first so that the mouse capture is released as the drag ends.
    if (key == kKeyEscape && m_Editor.IsDragging()) {
        ReleaseMouseCapture();
        m_Editor.CancelDrag();
        return true;
    }
    // The editor's own keys come first; the context-menu key then opens the menu at the last mouse
    // position that a drag or move stored.
    if (m_Editor.OnKey(key, ToLocal(m_Mouse)))
        return true;
    if (key == kKeyContextMenu) {
        ShowPointMenu(m_Mouse);
        return true;
    }
    return false;
}

bool CShape2DEditorTool::ClipboardCopy(CClipboardQueryType query) {
    return m_Editor.Copy(query == kClipboardPerform);
}

bool CShape2DEditorTool::ClipboardPaste(CClipboardQueryType query) {
    return m_Editor.Paste(query == kClipboardPerform);
}

bool CShape2DEditorTool::ClipboardDelete(CClipboardQueryType query) {
    return m_Editor.Delete(query == kClipboardPerform);
}

bool CShape2DEditorTool::ClipboardCut(CClipboardQueryType query) {
    if (query == kClipboardQuery)
        return m_Editor.Copy(false);
    // The query asks only whether copying is possible; performing deletes only when the copy
    // succeeded, because && stops at a failed copy.
    return m_Editor.Copy(true) && m_Editor.Delete(true);
}

void CShape2DEditorTool::ShowPointMenu(const CIntPoint& point) {
    CJWindow* root = GetRootWindow();
    // Only one point menu exists at a time, and none without a root window.
    if (root == nullptr || m_PointMenu != nullptr)
        return;
    RefreshUnitsPerPixel();
    const CFPoint local = ToLocal(point);
    CShape2DEditor& shape = m_Editor;
    auto* menu = new CJPullDownMenu(root);
    auto add = [menu](const char* text, std::function<void()> step, bool enabled = true) {
        auto* item = new CJTextMenuItem(menu, CJString(text), new CPointEditStepCommand(std::move(step)));
        item->SetEnabled(enabled);
        menu->AddItem(item);
    };
    // Passing -1 excepts no point; only a point within kCurveRadius pixels offers Delete Point.
    const int near = shape.FindNearestPointExcept(local, CShape2DEditor::kCurveRadius, -1);
    if (near >= 0) {
        // The editor keeps the menu's point and segment until the close notification below clears
        // them.
        shape.m_MenuPoint = near;
        add(
            "&Del&ete Point", [&shape, near]() { shape.DeletePointAt(near); }, shape.IsValidPoint(near));
        menu->AddSeparator();
    }
    float t = 0.0f;
    // Segments are searched only while an outline is attached; otherwise the curve items are left
    // out.
    const int segment = shape.GetHolder() != nullptr
                            ? shape.FindNearestSegment(local, static_cast<float>(CShape2DEditor::kCurveRadius), t)
                            : -1;
    if (segment >= 0) {
        shape.m_HoveredSegment = segment;
        // The menu's position is captured, so a new control point goes where the menu was opened,
        // not where the pointer is when the item is chosen.
        add(
            "&> Increase Curve Order", [&shape, segment, local]() { shape.IncreaseCurveOrder(segment, local); },
            shape.CanIncreaseCurveOrder(segment));
        add(
            "&< Decrease Curve Order", [&shape, segment]() { shape.DecreaseCurveOrder(segment); },
            shape.CanDecreaseCurveOrder(segment));
        menu->AddSeparator();
    }
    add("Select &All Points", [&shape]() { shape.SelectAllPoints(); });
    add("Select Next Point  &Tab&", [&shape]() { shape.SelectNextPoint(); });
    menu->AddSeparator();
    add("Flip &Horizontally", [&shape]() { shape.FlipHorizontally(); });
    add("Flip &Vertically", [&shape]() { shape.FlipVertically(); });
    // The factors are the square root of 2 and its inverse, so scaling up then down returns to
    // about the first size.
    add("&+ Scale Up", [&shape]() { shape.ScaleShape(1.4142135f); });
    add("&- Scale Down", [&shape]() { shape.ScaleShape(0.7071068f); });
    add("&Rotate (can use 0-9)", [&shape]() { shape.RotateShape(0.5f); });
    add("Smart A&lign", [&shape]() { shape.SmartAlign(); });
    // Break Shape is offered only for a closed loop of more than two commands; the segment is
    // chosen when the menu opens.
    if (shape.GetCommandCount() > 2 && shape.IsClosedLoop()) {
        menu->AddSeparator();
        const int at = shape.FindBreakSegment(local);
        add("Break Shape", [&shape, at]() { shape.BreakShape(at); });
    }
    // Closing the menu by any route clears the hover and menu point and frees m_PointMenu so the
    // next menu can open.
    menu->AddChild(new CCloseNotification(new CPointEditStepCommand([this]() {
        m_Editor.m_HoveredSegment = -1;
        m_Editor.m_MenuPoint = -1;
        m_PointMenu = nullptr;
    })));
    m_PointMenu = menu;
    root->ShowOnTop(menu, kPlaceAtPointer);
}

// ---------- the shape-decoration tool

CDecorationShapeEditor::CDecorationShapeEditor(CBrickLayoutEditorWindow* editor) : CShape2DEditorTool(editor) {}

CFPoint CDecorationShapeEditor::ToLocal(const CIntPoint& point) {
    CIntPoint at = point;
    if (CPlayfield* playfield = GetPlayfield())
        playfield->GetViewOffset()->ApplyTo(at);
    CFPoint local(static_cast<float>(at.x), static_cast<float>(at.y));
    // Without a held decoration the point stays in the playfield's coordinates. Otherwise, if the
    // view offset turns (300, 200) into (1300, 200) and the decoration sits at (1000, 100), the
    // local point is (300, 100).
    if (m_Holder.m_Decoration != nullptr) {
        local.x -= m_Holder.m_Decoration->m_Position.x;
        local.y -= m_Holder.m_Decoration->m_Position.y;
    }
    return local;
}

bool CDecorationShapeEditor::CanEdit() const {
    // Only the first selected decoration counts, whatever else is selected.
    CDecoration* first = GetEditor() != nullptr ? GetEditor()->GetFirstSelectedDecoration() : nullptr;
    return first != nullptr && first->IsKindOf(CDecorationShape::SGetClassInfo());
}

void CDecorationShapeEditor::UpdateCommandState() {
    SetEnabled(CanEdit());
}

bool CDecorationShapeEditor::Activate() {
    if (!CanEdit()) {
        // A refused activation also runs Deactivate, so nothing is left attached.
        Deactivate();
        return false;
    }
    // The static_cast rests on the kind check CanEdit has just made.
    m_Holder.m_Decoration = static_cast<CDecorationShape*>(GetEditor()->GetFirstSelectedDecoration());
    m_Editor.SetHolder(&m_Holder);
    return true;
}

void CDecorationShapeEditor::Deactivate() {
    // The menu closes first because its items call into the editor; the editor is then detached
    // while the holder still names the decoration, and only after that is the decoration dropped.
    if (CJWindow* menu = m_PointMenu) {
        m_PointMenu = nullptr;
        menu->Close();
    }
    OnDetach();
    m_Editor.SetHolder(nullptr);
    m_Holder.m_Decoration = nullptr;
}

void CDecorationShapeEditor::OnSelectionChanged() {
    // The hand-over happens only while this tool is the current one.
    if (!StillFitsSelection() && GetEditor() != nullptr && GetEditor()->GetCurrentTool() == this)
        GetEditor()->SelectDefaultTool();
}

bool CDecorationShapeEditor::StillFitsSelection() const {
    // The check compares the objects themselves, so a different shape selected first fails it.
    return GetEditor() != nullptr && m_Holder.m_Decoration != nullptr &&
           GetEditor()->GetFirstSelectedDecoration() == m_Holder.m_Decoration;
}
