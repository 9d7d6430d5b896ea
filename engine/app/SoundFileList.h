// The music list: the sound files of a folder in shuffled play order, found by name with either extension and
// through aliases that keep old track names working.
#pragma once

#include "engine/files/FileList.h"
#include "engine/object/RemapList.h"

class CSoundFileList : public CFileList {
public:
    // The sorted search; ".wav" and ".ogg" stand for each other; then the aliases. -1 when not found.
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;
    // Maps the alias to the item of the name; a name the list lacks is the not-found report.
    void AddAlias(const char* alias, const char* name);

private:
    CRemapList m_Aliases;
};

// The music list of the process, filled from "Music/" when the music player is made.
CSoundFileList& GetMusicList();
