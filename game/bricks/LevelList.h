// The level list "Rounds" of single-level ".Caromble" files, the play log a level carries, and the operations
// that put a level's bricks on the playfield: a copy to play, or the level's own bricks to edit.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/Object.h"
#include "game/bricks/BrickLayout.h"

#include <cstdint>
#include <vector>

// Per level: the lives that ended and the steps spent recalling balls, for one attempt.
class CPlayLogStats : public CObject {
public:
    CPlayLogStats();
    ~CPlayLogStats() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t m_LivesLost = 0;
    uint32_t m_RecallUpdates = 0;
};

struct CRoundListExtension {
    static const char* GetFileExtensions() { return "Caromble"; }
};

class CRoundList : public CObjectArrayTemplate<CBrickLayout, CRoundListExtension> {
public:
    using CObjectArrayTemplate<CBrickLayout, CRoundListExtension>::CObjectArrayTemplate;

    // A list that is not fatal on load errors refuses a level it cannot read (one naming a class this build does
    // not know, a broken file): the entry gives null, the file is left as it is, and the player is told once,
    // with the file and what is wrong with it.
    void LoadItem(int index) override;

    // The extensions with their dots (".Caromble").
    void GetExtensionList(std::vector<CJString>& list);
    // A new default level saved at once as name + ".Caromble"; its index, -1 when the name is refused (a name
    // must stay inside the list's folder) or the file cannot be written.
    int CreateNewItem(const CJString& name);
    int CreateNewItemFromOptions(CNewFileOptionsCObject* options);
    // The new-file dialog's duplicate goes through the same checks.
    int Duplicate(CNewFileOptionsCObject* options) override;
    CNewFileOptionsCObject* GetNewFileOptions();

private:
    int AddAndSave(CBrickLayout* level, const CJString& name);
};

// The one list, made on first use; the game object names it "Rounds" in "Resources". Levels reach players from
// each other, so the list refuses the ones it cannot read instead of ending the game.
CRoundList& GetRoundList();

// Takes the brick behaviour off every sprite of the playfield's bricks list without deleting it.
void DetachBricksFromPlayfield();
// DetachBricksFromPlayfield, then deletes every sprite of the bricks list.
void ClearPlayfieldBricks();
