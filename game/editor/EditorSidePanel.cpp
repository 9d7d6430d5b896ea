// The level editor's side panel: the layer list and the validation line on a dark translucent plate.
#include "game/editor/EditorSidePanel.h"

#include "engine/frames/Frame.h"
#include "engine/ui/JStatic.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/LayerList.h"
#include "game/editor/RoundValidation.h"
#include "game/play/Playfield.h"

#include <algorithm>

CEditorSidePanel::CEditorSidePanel(CJWindow* parent) : CJWindow(parent, "Layers") {
    // The layer list keeps its size; the validation line below it may wrap onto more lines as the round changes.
    m_pLayerList = new CLayerList(this);
    AddChild(m_pLayerList, kPlaceTopLeft);
    m_pValidation = new CJStatic(this, "");
    m_pValidation->SetWrapWidth(kTextWidth, -1);
    AddChild(m_pValidation, kPlaceBelowPrev);
    SetWidth(std::max(m_pLayerList->GetWidth(), kTextWidth) + 4 * GetUnit());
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
