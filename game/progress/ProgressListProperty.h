// The list properties of the progress records: each names an item of a list that is looked up when it is needed
// (so that lists owned by the playfield, the bricks or the frames can be installed later), and a name or default
// item the list lacks reads as item 0 instead of stopping the game, since a missing asset must never make a
// player's saved profile unreadable.
#pragma once

#include "engine/object/ListProperty.h"

class CVirtualArray;

// Lists that other parts of the game own and install at start-up.
enum class EProgressList : int {
    kPlayerShipStyleSheets = 0, // the player-ship style sheets ("Ship Art")
    kSequences,                 // the sequence list (ball art, planet and cursor pictures)
    kRounds,                    // the shared list of level files (rounds of built-in round sets)
    kBackgrounds,               // the background definitions (planet environments)
    kCount
};

void SetProgressList(EProgressList which, CVirtualArray* list);
// Null until installed.
CVirtualArray* GetProgressList(EProgressList which);

using ProgressListGetter = CVirtualArray* (*)();

class CProgressListProperty : public CListPropertyABC {
public:
    CProgressListProperty(const char* name, size_t offset, size_t size, size_t ignored, ProgressListGetter getter,
                          const char* defaultItemName = nullptr, int32_t kind = kPropertyNormal);
    // Over one of the installed lists.
    CProgressListProperty(const char* name, size_t offset, size_t size, size_t ignored, EProgressList which,
                          const char* defaultItemName = nullptr, int32_t kind = kPropertyNormal);
    CProgressListProperty(const CProgressListProperty& other) = default;

    CProperty* Clone() const override;
    CVirtualArray* GetList(const CObject* object) const override;
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    // A stored name the list lacks (or none) reads as -1 (no item) instead of the default item, for a reference
    // whose owner has a better fallback of its own.
    void SetMissingIsNone(bool flag) { m_MissingIsNone = flag; }

private:
    // The default item's index, 0 when the list lacks it or is not installed.
    int32_t FindDefaultOrZero(const CObject* object) const;

    ProgressListGetter m_Getter = nullptr;
    EProgressList m_Which = EProgressList::kCount;
    bool m_MissingIsNone = false;
};
