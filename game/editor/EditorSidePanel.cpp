// The level editor's side panel: the validation line and the layer list on a dark translucent plate.
#include "game/editor/EditorSidePanel.h"

#include "engine/frames/Frame.h"
#include "engine/ui/JStatic.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/LayerList.h"
#include "game/editor/RoundValidation.h"
#include "game/play/Playfield.h"

CEditorSidePanel::CEditorSidePanel(CJWindow* parent) : CJWindow(parent, "Layers") {
    m_pValidation = new CJStatic(this, "");
    AddChild(m_pValidation, kPlaceTopLeft);
    m_pLayerList = new CLayerList(this);
    AddChild(m_pLayerList, kPlaceBelowPrev);
    RefreshValidation();
}

CEditorSidePanel::~CEditorSidePanel() = default;

const CJString& CEditorSidePanel::GetValidationText() const {
    return m_pValidation->GetText();
}

void CEditorSidePanel::RefreshValidation() {
    CPlayfield* playfield = GetPlayfield();
    CBrickLayout* round = playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
    m_pValidation->SetText(round != nullptr ? ComputeRoundValidationSummary(round) : CJString());
    GrowToFitChildren();
}

void CEditorSidePanel::Update(float seconds) {
    CJWindow::Update(seconds);
    m_ValidationCountdown -= seconds;
    if (m_ValidationCountdown < 0.0f) {
        m_ValidationCountdown = kValidationPeriod;
        RefreshValidation();
    }
}

void CEditorSidePanel::Draw(CFrameInterface* frame) {
    frame->FillRectCoords(0, 0, GetWidth(), GetHeight(), CColor(0, 0, 0, 160));
    CJWindow::Draw(frame);
}
