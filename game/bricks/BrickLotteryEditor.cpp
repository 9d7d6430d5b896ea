// The slot machine's custom editor: a caption and the button that opens the group's lottery list for the round.
#include "game/bricks/BrickLotteryEditor.h"

#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickLottery.h"
#include "game/play/Playfield.h"

#include "engine/ui/JButton.h"
#include "engine/ui/JStatic.h"

void CBrickLotteryEditor::CreateControls(CJWindow* pane, CJWindow*, CObject*, CObject*) {
    auto* caption = new CJStatic(pane, "Power-ups:");
    // A pane margin of 255 is treated as 0, so the caption then sits flush left and directly under
    // the pane's current bottom; any other margin offsets it both ways.
    const int margin = pane->GetMargin() == 255 ? 0 : pane->GetMargin();
    pane->AddChild(caption, kPlaceAt, nullptr, margin, CObjectEditor::GetPaneBottom(pane) + margin, kPlaceFlagPixels);
    m_EditButton = new CJButton(pane, "Edit List");
    pane->AddChild(m_EditButton, kPlaceRightOfPrev);
}

// Only the Edit List button's kNotifyUsed is handled; anything else returns false. The group's
// list opens with the current round as its owner, which is null without a playfield. The
// notification counts as handled even when the brick has no list and nothing opens.
bool CBrickLotteryEditor::OnNotify(CJWindow* source, int code) {
    if (source == nullptr || source != m_EditButton || code != kNotifyUsed)
        return false;
    CPlayfield* playfield = GetPlayfield();
    CObject* round = playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
    if (CObject* list = m_Brick->GetList())
        OpenObjectEditorForEditor(list, round);
    return true;
}
