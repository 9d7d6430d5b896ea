// Lookups of the music list.
#include "engine/app/SoundFileList.h"

namespace {

// The comparison ignores case while the stem keeps its own, so "Theme.WAV" becomes "Theme.ogg";
// names shorter than four characters give an empty string.
CJString SwapMusicExtension(const CJString& name) {
    const int length = name.GetLength();
    if (length < 4)
        return CJString();
    const CJString extension = name.Mid(length - 4);
    CJString swapped = name.Left(length - 4);
    if (extension.CompareNoCase(".wav") == 0)
        swapped += ".ogg";
    else if (extension.CompareNoCase(".ogg") == 0)
        swapped += ".wav";
    else
        return CJString();
    return swapped;
}

} // namespace

int CSoundFileList::Find(const char* name, int hint) {
    return Find(CJString(name ? name : ""), hint);
}

int CSoundFileList::Find(const CJString& name, int hint) {
    // Only this first search gets the hint; the search under the swapped extension runs without
    // it.
    int index = CFileList::Find(name, hint);
    if (index != -1)
        return index;
    const CJString swapped = SwapMusicExtension(name);
    if (!swapped.IsEmpty() && (index = CFileList::Find(swapped)) != -1)
        return index;
    // Aliases come last, so a real file of the same name wins over an alias.
    return m_Aliases.IndexOf(name);
}

void CSoundFileList::AddAlias(const char* alias, const char* name) {
    m_Aliases.Add(CJString(alias), FindOrFatal(name));
}

CSoundFileList& GetMusicList() {
    // Created on first use and never deleted.
    static CSoundFileList* s_List = new CSoundFileList;
    return *s_List;
}
