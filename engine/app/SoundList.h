// The sound list: every ".wav" and ".ogg" file below the folder "Sounds", each item a sound that loads on its
// first use, played by name or index. Also the message by which controls ask for a sound, and the block reader
// that plays a recorded sound.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"
#include "engine/object/Message.h"
#include "engine/object/ObjectFileArrayUsage.h"

#include <cstdint>
#include <memory>

class CSound;
class CDirectoryTree;

struct CSoundListItem {
    CJString m_Name; // the path below the folder, with its extension ("UI/Button Action.wav")
    CSound* m_Sound = nullptr;
    CObjectFileArrayUsage m_Usage;
    uint8_t m_Loaded = 0;
    int32_t m_Instances = 0;
};

class CSoundList : public CObjectFileArray {
public:
    CSoundList();
    ~CSoundList() override;

    // Lists every file below the folder with either extension (subfolders included), each with a deferred
    // sound, sorted by name; the item count.
    int Load(const char* listName, const char* folder, const char* extension, const char* secondExtension);

    // The item's sound (null outside the list); notes a use and tells the sound its index.
    CSound* GetSound(int index);
    CSound* GetSoundByName(const char* name);
    // False when no item matches; otherwise plays (a duplicate when the sound still plays) and answers true.
    bool PlayByName(const char* name);
    bool PlayByIndex(int index);
    // A new duplicate owned by the caller (who hands it to the device's DeleteSound later), or null.
    CSound* CreateInstance(int index);
    void ReleaseInstance(int index);
    void UnloadAll();
    int32_t GetInstanceCount(int index) const;

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    CJString GetListName() override;
    const char* GetFolder() override { return m_Folder.GetText(); }
    // The sorted search; ".wav" and ".ogg" stand for each other, then the file-name part alone is tried.
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;
    // A missing sound is silence: the game plays on without it.
    bool CanDoWithoutItems() override { return true; }
    bool IsItemLoaded(int index) override;
    void LoadWithReferences(int index) override;
    CDirectoryTree* GetTree() override { return m_Tree.get(); }
    int GetCount() override { return static_cast<int>(m_Items.GetCount()); }
    bool HasItemAction() override { return true; }
    const char* GetItemActionText() override { return "Play"; }
    void DoItemAction(int index) override;
    void DoItemActionForwarded(int index) override { DoItemAction(index); }

    CObjectFileArrayUsage* GetUsage(int index) override;
    CObject* Load(int index) override;
    void Unload(int index) override;
    void ClearWantedFlags() override;
    bool IsWanted(int index) override;
    uint8_t GetUsageStateA(int index) override;
    void SetUsageStateA(int index, uint8_t value) override;
    CClassInfo* GetElementClass() override { return nullptr; }
    bool GetPathOfObject(const CObject*, CJString&) override { return false; }
    int FindIndexOfObject(const CObject*) override { return -1; }
    bool IsReady() override { return true; }
    void Declare(const char* listName, const char* folderSpecification, uint32_t flags) override;
    void DeclareNamed(const char* listName, const char* folder) override;
    // The decoded bytes the item's sound holds (0 without a sound).
    int32_t GetItemSize(int index);

    // Adds one more enumeration match (the scan's receiver).
    void AddFoundFile(const char* name);
    bool IsListed(const char* name);

private:
    CSoundListItem* Item(int index) const { return m_Items[static_cast<size_t>(index)]; }
    void DeleteItems();
    CJString MakeItemPath(int index) const;

    CList<CSoundListItem*> m_Items;
    CJString m_Folder;
    std::unique_ptr<CDirectoryTree> m_Tree;
    bool m_InRegistry = false;
};

// The sound list of the process ("Sound List").
CSoundList& GetSoundList();

// Sent by controls that want a sound played (a button's click); the game base plays it by name.
class CPlaySoundMessage : public CMessage {
public:
    explicit CPlaySoundMessage(const CJString& soundName) : CMessage(GetClassMessageId()), m_SoundName(soundName) {}
    // The id of "CPlaySoundMessage".
    static int GetClassMessageId();

    CJString m_SoundName;
};

class CBlockStream;
// Records a sound-list index for the block reader "!PlaySoundFromStream", which plays it when read.
void WritePlaySoundToStream(CBlockStream& stream, int index);
