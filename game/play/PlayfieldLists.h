// The few things of the playfield that sprites, shots and rising texts need: the shot list, the foreground layer
// list and the play area. The playfield installs them when it is made; until then shots and texts have no list
// to join and are deleted at once.
#pragma once

#include "engine/object/IntRect.h"

class CSpriteList;

struct CPlayfieldLists {
    CSpriteList* m_Shots = nullptr;
    // Layer list 3, drawn in front of everything.
    CSpriteList* m_Foreground = nullptr;
    // The play area for bricks and texts: x 11 to 626, y 10 to 600.
    CIntRect m_Bounds{11, 10, 626, 600};
};

void SetPlayfieldLists(const CPlayfieldLists& lists);
const CPlayfieldLists& GetPlayfieldLists();
