// The level editor's side panel: the layer list on a dark translucent plate.
#include "game/editor/EditorSidePanel.h"

#include "engine/frames/Frame.h"
#include "game/editor/LayerList.h"

CEditorSidePanel::CEditorSidePanel(CJWindow* parent) : CJWindow(parent, "Layers") {
    m_pLayerList = new CLayerList(this);
    AddChild(m_pLayerList, kPlaceTopLeft);
    GrowToFitChildren();
}

CEditorSidePanel::~CEditorSidePanel() = default;

void CEditorSidePanel::Draw(CFrameInterface* frame) {
    frame->FillRectCoords(0, 0, GetWidth(), GetHeight(), CColor(0, 0, 0, 160));
    CJWindow::Draw(frame);
}
