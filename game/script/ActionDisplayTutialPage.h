// The script action that shows a tutorial page: the page of its "Tutorial", once per player, as the game shows
// the pages that power-ups and bricks ask for.
#pragma once

#include "game/script/Action.h"

#include <cstdint>

class CActionDisplayTutialPage : public CAction {
public:
    CActionDisplayTutialPage();
    ~CActionDisplayTutialPage() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Shows the page unless the player has seen it; reports done either way.
    void DoExecute(CActionContext* context) override;

    int32_t m_Tutorial = 0;
};
