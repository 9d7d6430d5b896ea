// CBrickLotteryEditor is the slot machine's part of its object editor: the "Edit List" button that opens the
// power-up list its group draws from, which the level keeps, in the object editor.
#pragma once

#include "engine/editors/ObjectEditor.h"

class CBrickLottery;
class CJButton;

class CBrickLotteryEditor : public CCustomEditor {
public:
    explicit CBrickLotteryEditor(CBrickLottery* brick) : m_Brick(brick) {}

    void CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject* owner) override;
    bool OnNotify(CJWindow* source, int code) override;

    CJButton* GetEditButton() const { return m_EditButton; }

private:
    CBrickLottery* m_Brick;
    CJButton* m_EditButton = nullptr;
};
