// The help menu's pages: the general object "Help Menu Options" with the page drawn under every help page and
// the help pages in order. The help menu (CarombleHelpMenu.h) reads them here.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstdint>

class CHelpMenuOptions : public CObject {
public:
    CHelpMenuOptions();
    ~CHelpMenuOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_StructureOverlay = 0;
    CPropertyArray<int32_t> m_PageFrameOverlays;
};

// The general object "Help Menu Options", looked up by name once (a missing name stops the game with the
// not-found report).
CHelpMenuOptions* GetHelpMenuOptions();
