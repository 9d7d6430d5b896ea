// CPlayerShipStyleSheet, one kind of player ship (its body animation, whether it has the larger engines, and its
// specialty: the power-ups the ship-specialty power-up awards it), the object-file list of style sheets, and the
// filling of the menu and HUD items that show a player's ship and specialty.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrameOverlayOptions;
class CTextSubstitutionList;

class CPlayerShipStyleSheet : public CObject {
public:
    CPlayerShipStyleSheet();
    ~CPlayerShipStyleSheet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Power-up indices, awarded in this order; equal neighbours are awarded and shown together.
    CPropertyArray<int32_t> m_ShipSpecialtyPowerUpIndex;
    // The text as written and its translation.
    CJString m_ShipSpecialtyDescription[2];
    int32_t m_ShipSequence = 0;
    bool m_ShipHasLargerEngines = false;
};

struct CPlayerShipStyleSheetExtension {
    static const char* GetFileExtensions() { return "PlayerShipStyleSheet.txt"; }
};

class CPlayerShipStyleSheetArray : public CObjectArrayTemplate<CPlayerShipStyleSheet, CPlayerShipStyleSheetExtension> {
public:
    using CObjectArrayTemplate<CPlayerShipStyleSheet, CPlayerShipStyleSheetExtension>::CObjectArrayTemplate;
};

// The list "PlayerShipStyleSheet" of the folder "Resources", made on first use.
CPlayerShipStyleSheetArray& GetPlayerShipStyleSheetArray();

// The style's "Ship Sequence", -1 when the index is outside the list.
int32_t GetShipSequenceIndex(int32_t styleIndex);

// The index of a profile's "Ship Art": the index itself while it names a style sheet of the list, otherwise
// "Default Player Ship", otherwise the first style sheet (a profile may name a sheet that was since removed).
int32_t ResolveShipStyleIndex(int32_t shipArt);

// One slot of the specialty display: the run of equal power-ups it shows.
struct CSpecialtySlot {
    int32_t m_PowerUpIndex = -1;
    int32_t m_Count = 0;
};
// Merges the specialty list into at most four slots of runs of equal entries ("A A B C C C D E" gives A x2, B,
// C x3, D); slots beyond the list stay empty (power-up -1, count 0).
void MergeSpecialtySlots(const int32_t* powerUps, int32_t count, CSpecialtySlot slots[4]);

// The sequences named "Icon " or "Big " followed by the file name part (after the last "/" or "\\") of the ship
// sequence's item name; a name the sequence list lacks stops the game with the list's not-found report.
int32_t GetShipIconSequence(int32_t shipSequence);
int32_t GetShipBigSequence(int32_t shipSequence);

// Fills a menu or HUD page and its text substitutions for one player (number 1 to 3). The game type (an object
// with the bool property "Each Player Has Own Ball") may be null.
void SetUpPlayerHudItems(int32_t styleIndex, int32_t ballSequence, CFrameOverlayOptions* page,
                         CTextSubstitutionList* substitutions, int playerNumber, CObject* gameType);
