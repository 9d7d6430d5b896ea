// Ship style sheets: their properties, their list, and the menu and HUD items that show a ship and its specialty.
#include "game/play/ship/PlayerShipStyleSheet.h"

#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/play/PowerUpBase.h"

#include <cstdio>

namespace {

// Registers the four editable properties of a style sheet with its class info. The specialty
// power-ups form an array whose entries are each chosen from the power-up type list, and the
// description is a localized string.
void RegisterPlayerShipStyleSheet() {
    CClassInfo* info = CPlayerShipStyleSheet::SGetClassInfo();
    info->AddProperty(
        new CListProperty("Ship Sequence", PROPERTY_MEMBER(CPlayerShipStyleSheet, m_ShipSequence), &GetSequenceList()));
    info->AddProperty(new CBoolProperty("Ship Has Larger Engines",
                                        PROPERTY_MEMBER(CPlayerShipStyleSheet, m_ShipHasLargerEngines), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(new CPropertyArrayProperty(
        "Ship Specialty Power-Ups", PROPERTY_ARRAY_MEMBER(CPlayerShipStyleSheet, m_ShipSpecialtyPowerUpIndex), false,
        new CListProperty("Ship Specialty Power-Up", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray()), kPropertyNormal,
        nullptr));
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Ship Specialty Description",
                                           PROPERTY_MEMBER(CPlayerShipStyleSheet, m_ShipSpecialtyDescription)));
}

// Builds the prefix followed by the part of the item name after its last "/" or "\\". For example,
// item "Ships/Hawk" with prefix "Icon " gives "Icon Hawk". When the index is outside the list,
// only the bare prefix is looked up. Either way a name the list lacks is fatal.
int32_t FindShipSequenceOrFatal(int32_t shipSequence, const char* prefix) {
    CSequenceList& list = GetSequenceList();
    CJString name(prefix);
    if (shipSequence >= 0 && shipSequence < list.GetCount()) {
        const CJString& item = list.GetItemNameString(shipSequence);
        int start = 0;
        for (int i = 0; i < item.GetLength(); ++i)
            if (item.GetText()[i] == '/' || item.GetText()[i] == '\\')
                start = i + 1;
        name += item.GetText() + start;
    }
    return list.FindOrFatal(name.GetText());
}

// The sequence named prefix + the name of the style's ship sequence; 0 (none) when either is missing.
int32_t FindPrefixedShipSequence(CPlayerShipStyleSheet* style, const char* prefix) {
    if (style == nullptr)
        return 0;
    CSequenceList& list = GetSequenceList();
    if (style->m_ShipSequence < 0 || style->m_ShipSequence >= list.GetCount())
        return 0;
    CJString name(prefix);
    // Unlike FindShipSequenceOrFatal, this appends the whole item name, folders included, and a
    // missing name gives 0 instead of stopping.
    name += list.GetItemNameString(style->m_ShipSequence);
    const int index = list.Find(name);
    return index < 0 ? 0 : index;
}

// Does nothing for a null page, an absent overlay, or an overlay that is not a sequence overlay.
void SetItemSequence(CFrameOverlayOptions* page, const char* name, int32_t sequence) {
    if (page == nullptr)
        return;
    if (auto* item = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString(name))))
        item->m_Sequence = sequence;
}

// The game type's "Each Player Has Own Ball"; a game type without the property counts as giving each his own.
bool EachPlayerHasOwnBall(CObject* gameType) {
    // The value is read by formatting it as text and converting to an integer, so any nonzero
    // value counts as true.
    CProperty* property = gameType->GetClassInfo()->FindProperty("Each Player Has Own Ball");
    if (property == nullptr)
        return true;
    CJString text;
    property->FormatValue(gameType, text);
    return text.ToInt() != 0;
}

} // namespace

IMPLEMENT_CLASS_INFO(CPlayerShipStyleSheet, CObject::SGetClassInfo(), 1.0f, false, RegisterPlayerShipStyleSheet);

// Property members are constructed from the class info before SetDefaults fills them, and
// DestroyPropertyMembers in the destructor undoes this.
CPlayerShipStyleSheet::CPlayerShipStyleSheet() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPlayerShipStyleSheet::~CPlayerShipStyleSheet() {
    DestroyPropertyMembers(SGetClassInfo());
}

CPlayerShipStyleSheetArray& GetPlayerShipStyleSheetArray() {
    // Made on the first call and never freed; every later call returns the same list.
    static CPlayerShipStyleSheetArray* s_List = new CPlayerShipStyleSheetArray("PlayerShipStyleSheet", "Resources");
    return *s_List;
}

int32_t GetShipSequenceIndex(int32_t styleIndex) {
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    if (styleIndex < 0 || styleIndex >= list.GetCount())
        return -1;
    CPlayerShipStyleSheet* style = list.GetAt(styleIndex);
    return style != nullptr ? style->m_ShipSequence : -1;
}

int32_t GetShipIconSequence(int32_t shipSequence) {
    return FindShipSequenceOrFatal(shipSequence, "Icon ");
}

int32_t GetShipBigSequence(int32_t shipSequence) {
    return FindShipSequenceOrFatal(shipSequence, "Big ");
}

int32_t ResolveShipStyleIndex(int32_t shipArt) {
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    const int count = list.GetCount();
    // A "!" item is the list's placeholder for none (a player without ship art has index 0): no ship to draw.
    if (shipArt >= 0 && shipArt < count && list.GetItemNameString(shipArt).GetAtOrZeroIfEmpty(0) != '!')
        return shipArt;
    // If "Default Player Ship" is absent too, index 0 is returned, even if it is the "!"
    // placeholder.
    const int fallback = list.Find("Default Player Ship");
    return fallback >= 0 ? fallback : 0;
}

// Each slot takes one run. i advances to the run's last equal entry, and the ++i after the slot
// steps past it. For "A A B", slot 0 gets A x2 (i ends at 1, then 2), slot 1 gets B x1, and slots
// 2 and 3 stay empty because i is then at or past count. Runs after the fourth are not shown. With
// count 0, powerUps is never read.
void MergeSpecialtySlots(const int32_t* powerUps, int32_t count, CSpecialtySlot slots[4]) {
    int32_t i = 0;
    for (int k = 0; k < 4; ++k) {
        slots[k] = CSpecialtySlot();
        int32_t c = 1;
        while (i + 1 < count && powerUps[i] == powerUps[i + 1]) {
            ++c;
            ++i;
        }
        if (i < count) {
            slots[k].m_PowerUpIndex = powerUps[i];
            slots[k].m_Count = c;
        }
        ++i;
    }
}

void SetUpPlayerHudItems(int32_t styleIndex, int32_t ballSequence, CFrameOverlayOptions* page,
                         CTextSubstitutionList* substitutions, int playerNumber, CObject* gameType) {
    CPlayerShipStyleSheet* style = nullptr;
    // Style index 0 leaves style null. FindPrefixedShipSequence then yields 0 for both ship items,
    // and the specialty slots all come out empty.
    if (styleIndex != 0) {
        CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
        if (styleIndex > 0 && styleIndex < list.GetCount())
            style = list.GetAt(styleIndex);
    }
    char name[64];
    std::snprintf(name, sizeof(name), "Player%dShip", playerNumber);
    SetItemSequence(page, name, FindPrefixedShipSequence(style, "Big "));
    SetItemSequence(page, "HoverShip", FindPrefixedShipSequence(style, "Icon "));
    std::snprintf(name, sizeof(name), "Player%dBall", playerNumber);
    SetItemSequence(page, name, ballSequence);

    // For player 2 in a game type where players share a ball, all four specialty texts and icons
    // are blanked and nothing else is filled.
    if (playerNumber == 2 && gameType != nullptr && !EachPlayerHasOwnBall(gameType)) {
        for (int k = 1; k <= 4; ++k) {
            if (substitutions != nullptr) {
                // The doubled percent sign produces a literal "%s" in the key, e.g. "%s[P2Item1]".
                std::snprintf(name, sizeof(name), "%%s[P2Item%d]", k);
                substitutions->AddString(CJString(name), CJString());
                std::snprintf(name, sizeof(name), "%%s[P2x%d]", k);
                substitutions->AddString(CJString(name), CJString());
            }
            std::snprintf(name, sizeof(name), "Player2Item%dIcon", k);
            SetItemSequence(page, name, 0);
        }
        return;
    }

    CSpecialtySlot slots[4];
    if (style != nullptr)
        MergeSpecialtySlots(style->m_ShipSpecialtyPowerUpIndex.m_Data, style->m_ShipSpecialtyPowerUpIndex.GetCount(),
                            slots);
    else
        MergeSpecialtySlots(nullptr, 0, slots);
    for (int k = 1; k <= 4; ++k) {
        const CSpecialtySlot& slot = slots[k - 1];
        CJString slotName;
        std::snprintf(name, sizeof(name), "Player%dItem%dIcon", playerNumber, k);
        // The icon is cleared first, so an empty slot or an out-of-range power-up index shows no
        // icon.
        SetItemSequence(page, name, 0);
        if (slot.m_Count > 0) {
            CPowerUpTypeArray& powerUps = GetPowerUpTypeArray();
            if (slot.m_PowerUpIndex >= 0 && slot.m_PowerUpIndex < powerUps.GetCount())
                if (CPowerUpBase* definition = powerUps.GetAt(slot.m_PowerUpIndex)) {
                    // The translated specialty name (element 1) is preferred. When it is empty,
                    // the power-up's translated name is used instead.
                    slotName = definition->m_SpecialtyName[1].IsEmpty() ? definition->GetTranslatedName()
                                                                        : definition->m_SpecialtyName[1];
                    SetItemSequence(page, name, definition->m_PrimarySequence);
                }
        }
        CJString multiplier;
        // Only runs of two or more get a multiplier: a count of 3 gives "x3", while a single entry
        // leaves the text empty.
        if (slot.m_Count >= 2) {
            multiplier = "x";
            multiplier.AppendInt(slot.m_Count);
        }
        // Substitutions are optional; with a null list, only the page's icons are set.
        if (substitutions != nullptr) {
            std::snprintf(name, sizeof(name), "%%s[P%dItem%d]", playerNumber, k);
            substitutions->AddString(CJString(name), slotName);
            std::snprintf(name, sizeof(name), "%%s[P%dX%d]", playerNumber, k);
            substitutions->AddString(CJString(name), multiplier);
        }
    }
}
