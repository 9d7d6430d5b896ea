// Round sets: ordered lists of rounds (level objects) that players choose and progress is recorded against.
// Built-in sets name level files of the shared round list (CRoundSetSeparateFiles); user-made sets carry their
// rounds inside the set's file (CRoundSetUserMade). The round-set list finds them in its folder and in the disk
// folder "Rounds/" beside the program; "Levelsets.dat" caches each set's round count, author and description
// (CRoundSetInfoCache) so that menus and completion tests need not load every set. Rounds are reached only as
// CObjects with the level object's properties ("Author", "Note 1", "Source"), read and written by name.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CRoundSet : public CObject {
public:
    CRoundSet();
    ~CRoundSet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual int GetRoundCount() const = 0;
    // The round at an index below the count (null when it cannot be had).
    virtual CObject* GetRound(int index) = 0;
    // The object that must be saved when that round changes.
    virtual CObject* GetFileHoldingRound(int index) = 0;
    virtual void SwapRounds(int i, int j) = 0;
    // A position past the end appends; without a round the set decides what to insert.
    virtual void InsertRound(int position, CObject* round) = 0;
    // An index not below the count does nothing.
    virtual void RemoveRound(int index) = 0;

    CJString GetAuthor() const { return m_Author[1]; }
    CJString GetDescription() const { return m_Description[1]; }
    // The rings the rounds hold (at most five a round; five a round that cannot be loaded or counted), round 0
    // left out when its note says it holds none.
    int GetTotalRings();
    // The rings one of them holds, counted the same way (0 past the end).
    int GetRoundRings(int index);
    // Round 0's "Note 1" begins with "No Rings" (without regard to case): it holds no rings.
    bool IsFirstRoundWithoutRings();
    CJString GetDisplayName();

    CJString m_Author[2];
    CJString m_Description[2];
    uint32_t m_RoundToGetImageFrom = 0;
    // Owned level objects; entries may be null (no effect).
    CPropertyArray<CObject*> m_BrickLayerEffects;
};

class CRoundSetSeparateFiles : public CRoundSet {
public:
    CRoundSetSeparateFiles();
    ~CRoundSetSeparateFiles() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int GetRoundCount() const override { return m_RoundList.GetCount(); }
    CObject* GetRound(int index) override;
    CObject* GetFileHoldingRound(int index) override { return GetRound(index); }
    void SwapRounds(int i, int j) override;
    // The new entry names the given round's level file when the round list holds it; otherwise the round (now the
    // list's), or without one a copy of the "Template" round, becomes a level file of its own beside the template.
    void InsertRound(int position, CObject* round) override;
    void RemoveRound(int index) override;

    // Indexes into the shared round list.
    CPropertyArray<int32_t> m_RoundList;
};

class CRoundSetUserMade : public CRoundSet {
public:
    CRoundSetUserMade();
    ~CRoundSetUserMade() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Rounds without a "Source" get the author, the set's name and their position.
    void AfterLoad(CUntypedCObjectPointer* owner) override;
    // Compressed unless "Plain Text Roundsets.txt" was beside the program at the first save of the run.
    uint32_t GetSaveFlags() const override;

    int GetRoundCount() const override { return m_RoundList.GetCount(); }
    CObject* GetRound(int index) override;
    CObject* GetFileHoldingRound(int) override { return this; }
    void SwapRounds(int i, int j) override;
    // Takes ownership; without a round a copy of the round list's "Template" is inserted.
    void InsertRound(int position, CObject* round) override;
    void RemoveRound(int index) override;
    // Ten copies of "Template", the rounds of a new set.
    void AddInitialRounds();

    // Owned level objects.
    CPropertyArray<CObject*> m_RoundList;
};

// Whether user-made sets are saved as plain text; decided once per run (ResetPlainTextRoundSetDecision forgets it).
bool IsPlainTextRoundSetsWanted();
void ResetPlainTextRoundSetDecision();

struct CRoundSetFileExtension {
    static const char* GetFileExtensions() { return "CarombleZ"; }
};

// Registered as "Round Sets" in "Resources"; also lists the ".CarombleZ" files of the disk folder "Rounds/".
class CRoundSetList : public CObjectArrayTemplate<CRoundSet, CRoundSetFileExtension> {
public:
    CRoundSetList();

    const char* GetExtraFolder() override;
    // Loads inside the game's busy indication and refreshes the set's summary in the cache. A set that cannot be
    // read is refused: the entry gives null and the player is told once.
    void LoadItem(int index) override;
    void Declare(const char* listName, const char* folderSpecification, uint32_t flags) override;
    // The item loaded with error reports on or off for this call only.
    CRoundSet* GetObjectWithErrorMode(int index, bool reportErrors);

    // Item names that share a key (the name without its folder) with an earlier item: progress records and
    // summaries are keyed by that name, so such sets share them. Found and logged after every scan.
    const std::vector<CJString>& GetKeyCollisions();

private:
    void CheckKeyCollisions();
    // Tells the player once that the entry's file was refused, naming it and what is wrong with it.
    void TellRefusal(int index);

    CJString m_ExtraFolder;
    std::vector<CJString> m_KeyCollisions;
    bool m_CollisionsChecked = false;
    bool m_Refreshing = false;
};

CRoundSetList& GetRoundSetList();
// The current player's selected round set, loaded; the default set when it cannot be.
CRoundSet* GetSelectedRoundSet();
void GetSelectedRoundSetFilePath(CJString& out);
// The name players see: the planet's name when a quest plays the set, else its file name.
void GetRoundSetDisplayName(CJString& out, int index);
// Renames the ".CarombleEW" files of the disk folder "Rounds/" to ".CarombleZ"; a file whose new name is taken
// is left as it is (and logged). Answers how many were renamed.
int RenameOldRoundSetFiles();

class CRoundSetInfoCacheItem : public CObject {
public:
    CRoundSetInfoCacheItem();
    ~CRoundSetInfoCacheItem() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void UpdateFromRoundSet(CRoundSet& set);

    CJString m_FileName;
    CJString m_Author;
    CJString m_Description;
    // 0 means unknown (the set could not be loaded), never an empty set that is complete.
    uint32_t m_TotalRoundsInSet = 0;
};

class CRoundSetInfoCache : public CObject {
public:
    static constexpr const char* kFileName = "Levelsets.dat";

    CRoundSetInfoCache();
    ~CRoundSetInfoCache() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CRoundSetInfoCacheItem* FindOrAdd(const CJString& name);
    CRoundSetInfoCacheItem* GetItemForRoundSet(int index);
    void SetEntry(const CJString& name, uint32_t totalRounds);
    int GetCount() const { return m_LevelSets.GetCount(); }
    CRoundSetInfoCacheItem* GetAt(int index) const { return m_LevelSets.m_Data[index]; }

    // Reads "Levelsets.dat" (either form); a missing or unreadable file leaves the cache empty.
    bool Load();
    bool Save();

    CPropertyArray<CRoundSetInfoCacheItem*> m_LevelSets;
};

// Created and read on first call, saved at process exit.
CRoundSetInfoCache& GetRoundSetInfoCache();
// Saves and deletes the cache now (the next call reads it again).
void SaveAndDiscardRoundSetInfoCache();
// Deletes it without saving (tests).
void DiscardRoundSetInfoCache();
