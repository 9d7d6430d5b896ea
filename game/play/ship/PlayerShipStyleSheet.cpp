// Ship style sheets: their properties, their list, and the menu and HUD items that show a ship and its specialty.
#include "game/play/ship/PlayerShipStyleSheet.h"

#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CPlayerShipStyleSheet, CObject::SGetClassInfo(), 1.0f, false, nullptr);

CPlayerShipStyleSheet::CPlayerShipStyleSheet() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPlayerShipStyleSheet::~CPlayerShipStyleSheet() {
    DestroyPropertyMembers(SGetClassInfo());
}

CPlayerShipStyleSheetArray& GetPlayerShipStyleSheetArray() {
    static CPlayerShipStyleSheetArray* s_List = new CPlayerShipStyleSheetArray("PlayerShipStyleSheet", "Resources");
    return *s_List;
}

int32_t GetShipSequenceIndex(int32_t) {
    return -1;
}

int32_t ResolveShipStyleIndex(int32_t shipArt) {
    return shipArt;
}

void MergeSpecialtySlots(const int32_t*, int32_t, CSpecialtySlot slots[4]) {
    for (int k = 0; k < 4; ++k)
        slots[k] = CSpecialtySlot();
}

void SetUpPlayerHudItems(int32_t, int32_t, CFrameOverlayOptions*, CTextSubstitutionList*, int, CGameType*) {}
