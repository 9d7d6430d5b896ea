// The level list and its new items, the play log, and putting a level on the playfield: a copy of its bricks to
// play, or its own bricks to edit, followed by its background, music, every-level bricks and sprite generators.
#include "game/bricks/LevelList.h"

#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/InflateLimit.h"
#include "engine/files/Localization.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickBase.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

namespace {

// Registers the play log's two counters as class properties. LivesLost is registered hidden and
// RecallUpdates normal, both with zero bounds and no code table.
void RegisterPlayLogStats() {
    CClassInfo* info = CPlayLogStats::SGetClassInfo();
    info->AddProperty(
        new CUintProperty("LivesLost", PROPERTY_MEMBER(CPlayLogStats, m_LivesLost), kPropertyHidden, 0, nullptr, 0, 0));
    info->AddProperty(new CUintProperty("RecallUpdates", PROPERTY_MEMBER(CPlayLogStats, m_RecallUpdates),
                                        kPropertyNormal, 0, nullptr, 0, 0));
}

// Texts the level's source has always registered with the localisation table.
const CLocalizedString g_Confirmation("Confirmation");
const CLocalizedString g_Cancel("Cancel");

} // namespace

IMPLEMENT_CLASS_INFO(CPlayLogStats, CObject::SGetClassInfo(), 1.0f, false, RegisterPlayLogStats);

// The property members are constructed before SetDefaults, which writes their default values into
// them.
CPlayLogStats::CPlayLogStats() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

// Undoes ConstructPropertyMembers for the same class info.
CPlayLogStats::~CPlayLogStats() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The list is configured only once, on the first call: the lambda runs a single time to initialise
// the static reference, and later calls return the same list.
CRoundList& GetRoundList() {
    static CRoundList& s_List = []() -> CRoundList& {
        static CRoundList list;
        list.SetFatalOnLoadError(false);
        // A single round from outside may inflate to no more than a whole round set.
        list.SetInflateLimit(kMaxInflatedOutsideFile);
        return list;
    }();
    return s_List;
}

// Reports only a failure that this call caused. An entry that had already failed before is not
// reported again, which keeps the message to one per file. A list that is fatal on load errors
// shows nothing here.
void CRoundList::LoadItem(int index) {
    // Read before the base load, since the base load sets m_Failed for this entry.
    const bool failedBefore = IsValidIndex(index) && GetEntry(index)->m_Failed;
    CObjectArrayTemplate<CBrickLayout, CRoundListExtension>::LoadItem(index);
    if (failedBefore || !IsValidIndex(index) || !GetEntry(index)->m_Failed || IsFatalOnLoadError())
        return;
    CJString path;
    GetItemPath(index, path);
    CJString message("The level \"");
    message += path;
    message += "\" cannot be played: ";
    const CJString& error = GetEntry(index)->m_Error;
    // Without an error text from the loader, a generic reason completes the sentence.
    message += error.IsEmpty() ? CJString("the file could not be read") : error;
    message += ". The file is left as it is.";
    ShowErrorMessage(CJString("Level Refused"), message);
}

// Splits the comma-separated extension text. The index equal to the length acts as a final comma,
// so the last entry is kept. Blanks are trimmed and empty entries dropped: " a, ,b" gives ".a" and
// ".b", and "Caromble" gives ".Caromble".
void CRoundList::GetExtensionList(std::vector<CJString>& list) {
    CJString all(GetFileExtensions());
    int start = 0;
    const int length = all.GetLength();
    for (int i = 0; i <= length; ++i) {
        if (i == length || all.GetAtOrZeroIfEmpty(i) == ',') {
            CJString entry = all.Mid(start, i - start);
            entry.TrimLeft();
            entry.TrimRight();
            if (!entry.IsEmpty()) {
                CJString extension(".");
                extension += entry;
                list.push_back(extension);
            }
            start = i + 1;
        }
    }
}

// A name that fails IsSafeItemName gives -1 before anything is made. Unlike
// CreateNewItemFromOptions, no item-added broadcast follows.
int CRoundList::CreateNewItem(const CJString& name) {
    if (!IsSafeItemName(name))
        return -1;
    auto* level = new CBrickLayout;
    level->SetDefaults();
    return AddAndSave(level, name);
}

// The result path, when set, wins over the plain name. A template is duplicated; otherwise the
// class to create is made and given its defaults. Nothing made, or an object that is not a level,
// gives -1. Only a successful add is broadcast.
int CRoundList::CreateNewItemFromOptions(CNewFileOptionsCObject* options) {
    if (options == nullptr)
        return -1;
    CJString name = options->m_ResultPath.IsNotEmpty() ? options->m_ResultPath : options->m_Name;
    if (!IsSafeItemName(name))
        return -1;
    CObject* object = nullptr;
    if (options->GetTemplate() != nullptr) {
        object = options->GetTemplate()->Duplicate();
    } else if (options->m_ClassToCreate != nullptr) {
        object = options->m_ClassToCreate->CreateObject();
        if (object != nullptr)
            object->SetDefaults();
    }
    if (object == nullptr)
        return -1;
    // The list holds only levels, and an object it will not take is deleted here, since nothing
    // else owns it.
    if (!object->IsKindOf(CBrickLayout::SGetClassInfo())) {
        delete object;
        return -1;
    }
    const int index = AddAndSave(static_cast<CBrickLayout*>(object), name);
    if (index >= 0)
        BroadcastItemAdded(index);
    return index;
}

int CRoundList::Duplicate(CNewFileOptionsCObject* options) {
    return CreateNewItemFromOptions(options);
}

// Takes ownership of the level: it is deleted when the save fails, or handed to the list
// otherwise. The extension is removed case-insensitively before the path is built, so
// "Mine.caromble" and "Mine" both become "Mine" + ".Caromble" in the base folder.
int CRoundList::AddAndSave(CBrickLayout* level, const CJString& name) {
    CJString entryName(name);
    const CJString extension = GetFirstExtension();
    if (extension.IsNotEmpty())
        entryName.RemoveSuffixNoCase(extension);
    ScanIfPending();
    CJString path;
    path.MakePath(m_BaseFolder, entryName, extension);
    // An item whose file could not be written is not added: the list would show a level that is not there.
    if (!level->SaveToFile(path.GetText(), FILE_CREATE_FOLDERS)) {
        delete level;
        return -1;
    }
    return AddObject(level, entryName);
}

// The dialog offers the level class's display name as the default name; null when no options could
// be made.
CNewFileOptionsCObject* CRoundList::GetNewFileOptions() {
    CNewFileOptionsCObject* options = CreateNewFileOptions();
    if (options == nullptr)
        return nullptr;
    options->m_Name = CBrickLayout::SGetClassInfo()->GetDisplayName();
    return options;
}

// ---------- the playfield

namespace {

// Empties each of the playfield's layer sprite lists, from 0 to kLayerListCount - 1.
void DeleteLayerSprites(CPlayfield& playfield) {
    for (int i = 0; i < CPlayfield::kLayerListCount; ++i)
        playfield.GetLayerList(i).DeleteAll();
}

// A new layered sprite driven by the brick, appended to the bricks list.
CLayeredSprite* AppendBrickSprite(CPlayfield& playfield, CBrickBase* brick) {
    // The sprite is attached to the brick before it is appended, so the list never holds a sprite
    // without its brick.
    auto* sprite = new CLayeredSprite;
    brick->AttachSprite(sprite);
    playfield.GetBricks().Append(sprite);
    return sprite;
}

} // namespace

// Play runs on duplicates, so nothing that happens in play changes the level's own bricks. Null
// bricks and failed duplicates are skipped. The background, with the editor flag false, follows
// the bricks and starts the music only when asked to.
void CBrickLayout::StartLevel(bool startMusic) {
    ComputePowerUpWeights();
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    DeleteLayerSprites(*playfield);
    playfield->GetBricks().DeleteAll();
    for (CBrickBase* brick : m_InitialBrickLayout) {
        if (brick == nullptr)
            continue;
        CObject* copy = brick->Duplicate();
        if (copy == nullptr)
            continue;
        AppendBrickSprite(*playfield, static_cast<CBrickBase*>(copy));
    }
    ApplyBackground(this, GetBackgroundColorForCanvas(), m_BackgroundType, false, startMusic);
}

// The editor works on the level's own bricks. The sprites of an earlier rebuild run those same
// bricks, so the bricks are taken off before DeleteAll deletes the sprites. Bricks hidden in the
// editor still get a sprite, but an invisible one.
void CBrickLayout::RebuildForEditor() {
    ComputePowerUpWeights();
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    DeleteLayerSprites(*playfield);
    DetachBricksFromPlayfield();
    playfield->GetBricks().DeleteAll();
    for (CBrickBase* brick : m_InitialBrickLayout) {
        if (brick == nullptr)
            continue;
        CLayeredSprite* sprite = AppendBrickSprite(*playfield, brick);
        if (brick->m_EditorHidden)
            sprite->SetVisible(false);
    }
    ApplyBackground(this, GetBackgroundColorForCanvas(), m_BackgroundType, true, true);
}

// Made on first request, so a level that never asks for its play log holds none.
CPlayLogStats* CBrickLayout::GetPlayLogStats() {
    if (m_PlayLogStats == nullptr)
        m_PlayLogStats = new CPlayLogStats;
    return static_cast<CPlayLogStats*>(m_PlayLogStats);
}

// Reset to null so that the next GetPlayLogStats starts a fresh log.
void CBrickLayout::DeletePlayLogStats() {
    delete m_PlayLogStats;
    m_PlayLogStats = nullptr;
}

// Only sprites that run a brick lose their CBrickBase behaviour; other sprites are untouched. Does
// nothing without a playfield.
void DetachBricksFromPlayfield() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        if (sprite != nullptr && GetBrickOfSprite(sprite) != nullptr)
            sprite->RemoveAI(CBrickBase::SGetClassInfo());
    }
}

void ClearPlayfieldBricks() {
    DetachBricksFromPlayfield();
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr)
        playfield->GetBricks().DeleteAll();
}
