// The statistics singleton: registration of CStats, reading "Stats.dat" in either form with the unreadable file
// kept aside, the durable save with its backup and failure notice, the player list, the progress lookups of the
// current player, finished games and the win summaries.
#include "game/progress/Stats.h"

#include "engine/app/CommandLine.h"
#include "engine/app/ProductInfo.h"
#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/files/ObjectStream.h"
#include "engine/files/WritePaths.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/platform/DurableFile.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "game/progress/GameType.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Set on first use by CStats::GetInstance and cleared by DiscardInstance; SaveAtExit does nothing
// while it is null, so a discarded instance is not saved at exit.
CStats* g_Instance = nullptr;
// -1 means no override, and IsCompressionOn then asks the command line; 0 forces plain output and
// any positive value forces compression.
int g_CompressionOverride = -1;
// While true, Save reports success without writing anything, so nothing on disk changes.
bool g_ReadOnly = false;
// Kept after registration so that player records can be appended and removed through the property,
// which keeps the array's count in step with its data.
CPropertyArrayProperty* g_PlayersProperty = nullptr;

// A function-local static, so the folder exists before any caller needs it; "." means the game's
// own folder, which MakePath treats specially.
CJString& StatsFolder() {
    static CJString s_Folder(".");
    return s_Folder;
}

// Every counter registered here is a 32-bit unsigned member, and the same offset is passed for
// both positions the property takes.
void AddUint(CClassInfo* info, const char* name, size_t offset, uint32_t defaultValue = 0) {
    info->AddProperty(
        new CUintProperty(name, offset, sizeof(uint32_t), offset, kPropertyNormal, defaultValue, nullptr, 0, 0));
}

// The names given here are the keys that the saved profile uses, so renaming one makes older files
// lose that value on load.
void RegisterStats() {
    CClassInfo* info = CStats::SGetClassInfo();
    g_PlayersProperty = new CPropertyArrayProperty(
        "Players", PROPERTY_ARRAY_MEMBER(CStats, m_Players), false,
        new CPObjectProperty("Player", 0, sizeof(CObject*), 0, CPlayerStats::SGetClassInfo()), kPropertyNormal,
        nullptr);
    info->AddProperty(g_PlayersProperty);
    AddUint(info, "Current Player", PROPERTY_MEMBER_OFFSET(CStats, m_CurrentPlayer));
    // Defaults to 3, so a fresh profile counts three launches down before NoteProgramStart stops
    // at zero.
    AddUint(info, "Program Launches Since Version Check",
            PROPERTY_MEMBER_OFFSET(CStats, m_ProgramLaunchesSinceVersionCheck), 3);
    info->AddProperty(new CObjectProperty("All Players Totals", PROPERTY_MEMBER(CStats, m_AllPlayersTotals),
                                          CGameStats::SGetClassInfo()));
    info->AddProperty(new CObjectProperty("All Players Best", PROPERTY_MEMBER(CStats, m_AllPlayersBest),
                                          CGameStats::SGetClassInfo()));
    info->AddProperty(
        new CObjectProperty("Current Game", PROPERTY_MEMBER(CStats, m_CurrentGame), CGameStats::SGetClassInfo()));
    info->AddProperty(new CJStringProperty("SessionID", PROPERTY_MEMBER(CStats, m_SessionID)));
    AddUint(info, "Program Launches", PROPERTY_MEMBER_OFFSET(CStats, m_ProgramLaunches));
    AddUint(info, "Frames Running", PROPERTY_MEMBER_OFFSET(CStats, m_FramesRunning));
    AddUint(info, "Frames Played", PROPERTY_MEMBER_OFFSET(CStats, m_FramesPlayed));
    AddUint(info, "Frames Played Mouse Melee", PROPERTY_MEMBER_OFFSET(CStats, m_FramesPlayedMouseMelee));
    info->AddProperty(
        new CPObjectProperty("URL Directory", PROPERTY_MEMBER(CStats, m_URLDirectory), CObject::SGetClassInfo()));
}

// When the hook is installed and answers a non-negative ship, that ship becomes the new player's
// art; a negative answer keeps the default from SetDefaults.
CPlayerStats* MakeFreshPlayer() {
    auto* player = new CPlayerStats();
    player->SetDefaults();
    if (GetProgressHooks().m_GetFirstPreUnlockedShip != nullptr) {
        const int32_t ship = GetProgressHooks().m_GetFirstPreUnlockedShip();
        if (ship >= 0)
            player->m_ShipArt = ship;
    }
    return player;
}

// Concatenates a, b and c in that order, for example ("Your saved profile \"", path, "\" was not
// found.").
CJString Joined(const char* a, const CJString& b, const char* c = "") {
    CJString text(a);
    text += b;
    text += c;
    return text;
}

// The text of a registered text property of an object of a class owned elsewhere ("tags" of a rating).
CJString GetTextProperty(CObject* object, const char* name) {
    // No object, no property of that name, or a property that is not text all give an empty
    // string, which CollectRatingTags skips.
    if (object == nullptr)
        return CJString();
    CProperty* property = object->GetClassInfo()->FindProperty(name);
    auto* text = dynamic_cast<CJStringProperty*>(property);
    return text != nullptr ? text->GetText(object) : CJString();
}

} // namespace

IMPLEMENT_CLASS_INFO(CStats, CObject::SGetClassInfo(), 1.0f, false, RegisterStats);

CStats::CStats() {
    ConstructPropertyMembers(SGetClassInfo());
}

CStats::~CStats() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Created on first call and loaded from disk straight away, so every caller sees the saved profile
// rather than bare defaults.
CStats& CStats::GetInstance() {
    if (g_Instance == nullptr) {
        // The lists that saving names items of are made first, so that they outlive the save at exit.
        GetRoundSetList();
        GetQuestArray();
        GetGameTypeArray();
        g_Instance = new CStats();
        g_Instance->SetDefaults();
        g_Instance->Load();
        // The static flag stays set after DiscardInstance, so an instance made again later does
        // not register SaveAtExit a second time.
        static bool s_ExitRegistered = false;
        if (!s_ExitRegistered) {
            s_ExitRegistered = true;
            std::atexit(&CStats::SaveAtExit);
        }
    }
    return *g_Instance;
}

void CStats::SaveAtExit() {
    if (g_Instance == nullptr)
        return;
    // Set before saving so that a failure message says progress is lost and is shown even if an
    // earlier failure was already reported.
    g_Instance->m_Closing = true;
    g_Instance->Save();
    DiscardInstance();
}

void CStats::DiscardInstance() {
    delete g_Instance;
    g_Instance = nullptr;
}

void CStats::SetFolder(const char* folder) {
    // A null or empty folder goes back to ".".
    StatsFolder() = folder != nullptr && *folder != 0 ? folder : ".";
}

const CJString& CStats::GetFolder() {
    return StatsFolder();
}

CJString CStats::MakePath(const char* fileName) {
    // While the game's own folder cannot be written, the path service places the file in the user's folder.
    if (StatsFolder().Compare(".") == 0 && AreWritesRedirected())
        return CJString(GetWritePath(fileName).c_str());
    CJString path(StatsFolder());
    if (path.IsEmpty() || (path.GetAt(path.GetLength() - 1) != '/' && path.GetAt(path.GetLength() - 1) != '\\'))
        path += "/";
    path += fileName;
    return path;
}

bool CStats::IsCompressionOn() {
    // The override, once set, wins over "/NoCompression".
    if (g_CompressionOverride >= 0)
        return g_CompressionOverride != 0;
    return !HasCommandLineOption("/NoCompression");
}

void CStats::SetCompressionOverride(int on) {
    g_CompressionOverride = on;
}

bool CStats::ReadFile(const CJString& path, CJString& error) {
    CObjectStream stream;
    // FILE_QUIET keeps the open from reporting on its own; Load reports the failure in its own
    // words.
    if (!stream.OpenFile(path.GetText(), FILE_READ | FILE_ABSOLUTE | FILE_QUIET, true)) {
        error = "the file could not be opened";
        return false;
    }
    stream.SetSilent(true);
    CLoadSourceScope source(path.GetText());
    // A stream error counts as failure even when LoadFromStream succeeded, so a partly read file
    // is never accepted.
    const bool read = LoadFromStream(stream) && !stream.HasError();
    if (!read)
        error = stream.HasError() ? stream.GetErrorMessage() : CJString("the file is damaged");
    stream.Close();
    // A failed read may leave half-filled members, so everything is reset to defaults before the
    // fix-up.
    if (!read)
        SetDefaults();
    // Runs on success and on failure, so the instance always has at least one player and a current
    // index inside the list.
    FixUpAfterLoad();
    return read;
}

bool CStats::Load() {
    const CJString path = MakePath(kFileName);
    const CJString backup = Joined("", path, kBackupSuffix);
    // Saves cut short by a crash leave their temporary files; no save runs while the profile loads.
    RemoveAbandonedSaves(StatsFolder().GetText());
    // Starts from defaults so that neither file existing gives a fresh profile, and Load then
    // reports true.
    SetDefaults();
    bool loaded = true;
    bool restored = false;
    if (PlatformFileExists(path.GetText())) {
        CJString error;
        if (!ReadFile(path, error)) {
            loaded = false;
            std::string movedTo;
            // What the reader found (class names, the damaged text itself) goes to the log; the player is told
            // in words of their own.
            CJString detail = Joined("", path, ": ");
            detail += error;
            LogProgressMessage(detail.GetText());
            CJString message = Joined("Your saved profile \"", path, "\" could not be read: it is damaged.");
            // The damaged file is moved before anything else, so the next save cannot overwrite
            // it; movedTo receives its new name for the message.
            if (MoveFileAside(path.GetText(), kUnreadableSuffix, movedTo)) {
                message += " It has been kept as \"";
                message += movedTo.c_str();
                message += "\".";
            } else {
                // It must not be overwritten by the fresh profile: this run saves nothing.
                m_SavesBlocked = true;
                message += " It could not be moved aside, so nothing will be saved until it is repaired or removed.";
            }
            CJString backupError;
            // The backup is tried only after the damaged file is dealt with; a readable backup
            // makes the load count as successful and restored.
            if (PlatformFileExists(backup.GetText()) && ReadFile(backup, backupError)) {
                loaded = true;
                restored = true;
                message += " The previous save has been restored.";
            } else {
                message += " A new profile has been started.";
            }
            TellPlayer("Saved Profile", message.GetText());
        }
    } else if (PlatformFileExists(backup.GetText())) {
        // The profile is gone but its backup is not (a restore whose write-back never happened, a file removed
        // by hand): the backup is the player's progress, not a reason to start over.
        CJString error;
        CJString message = Joined("Your saved profile \"", path, "\" was not found.");
        // A readable backup alone counts as a restore, so it is written back as the profile below.
        if (ReadFile(backup, error)) {
            restored = true;
            message += " Its backup \"";
            message += backup;
            message += "\" has been loaded.";
        } else {
            // The unreadable backup is neither moved nor overwritten here.
            loaded = false;
            message += " Its backup \"";
            message += backup;
            message += "\" could not be read either (it is damaged) and is kept as it is. A new profile has been "
                       "started.";
            CJString detail = Joined("", backup, ": ");
            detail += error;
            LogProgressMessage(detail.GetText());
        }
        TellPlayer("Saved Profile", message.GetText());
    }
    // Runs again after either branch, which also covers the case where no file was read at all.
    FixUpAfterLoad();
    // The restored profile becomes "Stats.dat" at once, so that a game ended before its next save point still
    // finds it; the backup stays as it was, as no "Stats.dat" exists to replace it.
    if (restored && !m_SavesBlocked)
        Save();
    // False only when a file existed and no usable copy of it could be read.
    return loaded;
}

void CStats::FixUpAfterLoad() {
    // Walks backwards so that dropping entry i does not move the entries still to be checked;
    // SetCount is given one fewer element with i as the position.
    for (int32_t i = m_Players.GetCount(); i-- > 0;)
        if (m_Players.m_Data[i] == nullptr)
            g_PlayersProperty->SetCount(this, m_Players.GetCount() - 1, i);
    if (m_Players.GetCount() == 0)
        *static_cast<CPlayerStats**>(g_PlayersProperty->AppendElement(this)) = MakeFreshPlayer();
    // Example: three players and a saved current player of 5 leaves player 2 current.
    if (m_CurrentPlayer >= static_cast<uint32_t>(m_Players.GetCount()))
        m_CurrentPlayer = static_cast<uint32_t>(m_Players.GetCount() - 1);
}

void CStats::Serialize(bool compressed, std::vector<uint8_t>& out) {
    size_t size = 0;
    uint8_t* text = SaveToMemory(size);
    out.clear();
    if (!compressed) {
        out.assign(text, text + size);
        FreeMemoryBlock(text);
        return;
    }
    CFile file;
    auto* memory = new CMemFileBuf();
    file.AttachBuf(memory, FILE_WRITE | FILE_CREATE);
    // Compression level 6; if compression fails the plain bytes are stored instead, so a save
    // still has content.
    if (WriteCompressedBlock(file, text, size, 6))
        out.assign(memory->GetData(), memory->GetData() + memory->GetLength());
    else
        out.assign(text, text + size);
    FreeMemoryBlock(text);
    file.Close();
}

void CStats::SetReadOnly(bool readOnly) {
    g_ReadOnly = readOnly;
}

bool CStats::Save() {
    // Reports success so that callers treat a read-only run like a saved one.
    if (g_ReadOnly)
        return true;
    std::vector<uint8_t> bytes;
    // While saves are blocked no bytes are made, and SaveBytes reports the failure instead of
    // writing.
    if (!m_SavesBlocked)
        Serialize(IsCompressionOn(), bytes);
    return SaveBytes(bytes);
}

bool CStats::SaveBytes(const std::vector<uint8_t>& bytes) {
    const CJString path = MakePath(kFileName);
    std::string error;
    bool written = false;
    if (m_SavesBlocked) {
        error = "the unreadable profile could not be moved aside";
    } else {
        const CJString backup = Joined("", path, kBackupSuffix);
        // The file holds the catalog session: only its owner may read it, its backup and its temporary file.
        written = WriteFileDurably(path.GetText(), bytes.data(), bytes.size(), backup.GetText(), &error, 0600);
    }
    if (written) {
        // A successful write clears both flags, so the next failure is shown to the player again.
        m_SavePending = false;
        m_ToldAboutSaveFailure = false;
        return true;
    }
    // Marks that the progress in memory is newer than the file.
    m_SavePending = true;
    CJString message = Joined("Your progress could not be saved to \"", path, "\" (");
    message += error.c_str();
    if (m_Closing)
        message += "). The game is closing, so the progress made since the last save is lost.";
    else
        message += "). It is kept and will be saved again at the next opportunity.";
    // Only the first failure of a run of failures is shown; later ones go to the log, except when
    // closing, where the player is always told that progress is lost.
    if (m_ToldAboutSaveFailure && !m_Closing) {
        LogProgressMessage(message.GetText());
    } else {
        m_ToldAboutSaveFailure = true;
        // A full-screen game that is closing would cover the box: the desktop comes first.
        if (m_Closing)
            PlatformBringDesktopToForeground();
        TellPlayer("Saving Progress", message.GetText());
    }
    return false;
}

void CStats::NoteProgramStart() {
    ++m_ProgramLaunches;
    // Stops at zero and never wraps below it.
    if (m_ProgramLaunchesSinceVersionCheck > 0)
        --m_ProgramLaunchesSinceVersionCheck;
}

void CStats::NotePlayStep(bool severalMice) {
    ++m_FramesPlayed;
    if (severalMice)
        ++m_FramesPlayedMouseMelee;
}

void CStats::ResetCurrentGame() {
    m_CurrentGame.SetDefaults();
}

void CStats::RecordFinishedGame() {
    CPlayerStatsForRoundSet* record = GetCurrentRoundSetStats();
    // Set to 1 before summing, so every total and best below counts this one finished game.
    m_CurrentGame.m_GamesFinished = 1;
    record->m_CareerTotals.AddTotals(m_CurrentGame);
    record->m_CareerBest.KeepBest(m_CurrentGame);
    m_AllPlayersTotals.AddTotals(m_CurrentGame);
    m_AllPlayersBest.KeepBest(m_CurrentGame);
    Save();
}

void CStats::RecordLastGamePlayed() {
    uint32_t (*balls)() = GetProgressHooks().m_GetPlayfieldBalls;
    // Without the playfield hook the recorded lives are 0.
    m_CurrentGame.m_NumLivesLeft = balls != nullptr ? balls() : 0;
    GetCurrentRoundSetStats()->m_LastGamePlayed.CopyFrom(m_CurrentGame);
}

void CStats::RefreshWorkingSuspendedGame(uint32_t balls) {
    // The working copy is taken from the current game; SuspendGame adds the round and time, then
    // stores a copy of it.
    m_WorkingSuspendedGame.CopyFrom(m_CurrentGame);
    m_WorkingSuspendedGame.m_BallsLeft = balls;
}

void CStats::SuspendGame(uint32_t resumeRound, uint32_t balls) {
    m_WorkingSuspendedGame.m_EndingRoundNumber = resumeRound;
    m_WorkingSuspendedGame.m_EndTime = GetCurrentFileTime();
    auto* suspended = new CSuspendedGameStats();
    suspended->SetDefaults();
    suspended->CopyFrom(m_WorkingSuspendedGame);
    // The stored balls are the smaller of those recorded in the working copy and those given now.
    suspended->m_BallsLeft = std::min(suspended->m_BallsLeft, balls);
    suspended->m_GoldRingsCollectedThisLevelThisTime = m_CurrentGame.m_GoldRingsCollectedThisLevelThisTime;
    CPlayerStatsForRoundSet* record = GetCurrentRoundSetStats();
    // Any earlier suspended game of this round set is replaced, so only one can be resumed.
    delete record->m_SuspendedGame;
    record->m_SuspendedGame = suspended;
    Save();
}

bool CStats::ResumeSuspendedGame(uint32_t& round, uint32_t& balls) {
    CPlayerStatsForRoundSet* record = GetCurrentRoundSetStats();
    CSuspendedGameStats* suspended = record->m_SuspendedGame;
    if (suspended == nullptr)
        return false;
    m_CurrentGame.CopyFrom(*suspended);
    round = suspended->m_EndingRoundNumber;
    balls = suspended->m_BallsLeft;
    // Lives carried over on a quest raise the balls to at least that many and are used up, so they
    // cannot be claimed twice.
    if (IsSelectedRoundSetInSelectedQuest()) {
        CPlayerStatsForQuest* quest = GetCurrentQuestStats();
        balls = std::max(balls, quest->m_NumLivesLeft);
        quest->m_NumLivesLeft = 0;
    }
    // The suspended record is removed and the profile saved, so the same game cannot be resumed
    // again after a restart.
    delete suspended;
    record->m_SuspendedGame = nullptr;
    Save();
    return true;
}

uint32_t CStats::TakeNewGameBalls(bool onQuestPlanet) {
    const uint32_t difficulty = GetCurrentPlayer()->m_Difficulty;
    // Difficulty 0 or 1 gives 4 balls and any higher level 2; for example Hard (3) with 5 carried
    // quest lives starts with 5, and the quest's lives become 0.
    uint32_t balls = difficulty <= 1 ? 4 : 2;
    if (onQuestPlanet) {
        CPlayerStatsForQuest* quest = GetCurrentQuestStats();
        balls = std::max(balls, quest->m_NumLivesLeft);
        quest->m_NumLivesLeft = 0;
    }
    return balls;
}

// Only lives above the usual allowance are kept: at difficulty 3 the usual is 2, so 3 balls are
// stored while 2 leave the quest's count untouched.
void CStats::CarryQuestLives(uint32_t balls) {
    const uint32_t usual = GetCurrentPlayer()->m_Difficulty <= 1 ? 4 : 2;
    if (balls > usual)
        GetCurrentQuestStats()->m_NumLivesLeft = balls;
}

CObject* CStats::GetURLDirectory() {
    if (m_URLDirectory == nullptr) {
        // Created by class name on first use, so this file does not depend on that class; if it
        // cannot be made the answer is null.
        m_URLDirectory = GetClassInfoList()->CreateObject("CCatalogWebResponse", nullptr, -1, false);
        if (m_URLDirectory != nullptr)
            m_URLDirectory->SetDefaults();
    }
    // The hook is applied on every call, not only when the object is created.
    if (m_URLDirectory != nullptr && GetProgressHooks().m_ApplyCatalogURL != nullptr)
        GetProgressHooks().m_ApplyCatalogURL(m_URLDirectory);
    return m_URLDirectory;
}

void CStats::StoreURLDirectory(const CObject& response) {
    // Does nothing when GetURLDirectory answers null.
    if (CObject* directory = GetURLDirectory())
        directory->CopyFrom(response);
}

// Gathers the distinct tags found across all of the current player's round-set ratings, adding to
// what the caller already holds.
void CStats::CollectRatingTags(std::vector<CJString>& tags) {
    CPlayerStats* player = GetCurrentPlayer();
    for (int i = 0; i < player->GetRoundSetStatsCount(); ++i) {
        const CJString text = GetTextProperty(player->GetRoundSetStatsAt(i)->GetRatingData(), "tags");
        if (text.IsEmpty())
            continue;
        int start = 0;
        // Splits on ';': for "maze;speed", end is 4 and part is "maze", then start is 5, end is -1
        // and part is "speed", which ends the loop.
        for (;;) {
            const int end = text.FindChar(';', start);
            CJString part = text.Mid(start, end < 0 ? text.GetLength() - start : end - start);
            // The raw part is compared with tags already collected, including the caller's, before
            // it is capitalized.
            const bool known =
                std::any_of(tags.begin(), tags.end(), [&part](const CJString& tag) { return tag.Compare(part) == 0; });
            if (!known) {
                part.CapitalizeWords();
                tags.push_back(part);
            }
            if (end < 0)
                break;
            start = end + 1;
        }
    }
}

CPlayerStats* CStats::GetCurrentPlayer() const {
    // The fix-up may add a player, so the const method needs a writable pointer.
    auto* self = const_cast<CStats*>(this);
    // The last player may have been removed: there is always someone to record progress for.
    if (m_Players.GetCount() == 0)
        self->FixUpAfterLoad();
    // The current index is clamped to the last player, so a stale index never reads past the list.
    const uint32_t index = std::min<uint32_t>(m_CurrentPlayer, static_cast<uint32_t>(m_Players.GetCount() - 1));
    return m_Players.m_Data[index];
}

void CStats::AddPlayer(CPlayerStats* record) {
    if (record == nullptr)
        return;
    const int32_t count = m_Players.GetCount();
    // An empty list simply gets the record appended at index 0, which becomes the current player.
    if (count == 0) {
        *static_cast<CPlayerStats**>(g_PlayersProperty->AppendElement(this)) = record;
        m_CurrentPlayer = 0;
        return;
    }
    g_PlayersProperty->SetCount(this, count + 1, count - 1);
    m_Players.m_Data[count - 1] = record;
    m_CurrentPlayer = static_cast<uint32_t>(count - 1);
}

// Out-of-range indexes do nothing.
void CStats::RemovePlayer(int index) {
    if (index < 0 || index >= m_Players.GetCount())
        return;
    g_PlayersProperty->SetCount(this, m_Players.GetCount() - 1, index);
    // Removing the current player selects player 0; removing an earlier one keeps the same player
    // current, for example current 2 with player 1 removed becomes current 1.
    if (static_cast<uint32_t>(index) == m_CurrentPlayer)
        m_CurrentPlayer = 0;
    else if (static_cast<uint32_t>(index) < m_CurrentPlayer)
        --m_CurrentPlayer;
}

CPlayerStatsForRoundSet* CStats::FindCurrentRoundSetStats(const CJString& name) {
    return GetCurrentPlayer()->FindStatsForRoundSet(name);
}

void CStats::RenameRoundSetRecords(const CJString& oldName, const CJString& newName) {
    for (CPlayerStats* player : m_Players)
        if (player != nullptr)
            player->RenameRoundSetRecord(oldName, newName);
}

CPlayerStatsForRoundSet* CStats::GetCurrentRoundSetStats() {
    // -1 selects the current player's selected round set.
    return GetCurrentPlayer()->GetStatsForRoundSet(-1);
}

CPlayerStatsForQuest* CStats::GetCurrentQuestStats() {
    CPlayerStats* player = GetCurrentPlayer();
    // The quest record is looked up by the selected quest's item name.
    return player->GetStatsForQuestNamed(GetQuestArray().GetItemNameString(player->m_QuestSelected));
}

int CStats::GetSelectedRoundSetIndex() {
    CPlayerStats* player = GetCurrentPlayer();
    // An index that no longer fits the round-set list, or the absence of any choice, falls back to
    // the default set, which is then stored as selected.
    const bool valid = player->m_SelectedRoundSet >= 0 && player->m_SelectedRoundSet < GetRoundSetList().GetCount();
    if (!player->m_ARoundSetHasBeenSelected || !valid)
        return SelectDefaultRoundSet();
    return player->m_SelectedRoundSet;
}

void CStats::SetSelectedRoundSetIndex(int index) {
    CPlayerStats* player = GetCurrentPlayer();
    player->m_SelectedRoundSet = index;
    player->m_ARoundSetHasBeenSelected = true;
}

int CStats::SelectDefaultRoundSet() {
    // Looked up by the product's default level name.
    const int index = GetRoundSetList().FindOrFatal(GetProductInfo()->m_DefaultLevelName);
    SetSelectedRoundSetIndex(index);
    return index;
}

CJString GetCurrentPlayerName() {
    return GetStats()->GetCurrentPlayer()->m_Name;
}

int GetSelectedQuestIndex() {
    return GetStats()->GetCurrentPlayer()->m_QuestSelected;
}

void SetSelectedQuestIndex(int index) {
    GetStats()->GetCurrentPlayer()->m_QuestSelected = index;
}

int GetSelectedRoundSetIndex() {
    return GetStats()->GetSelectedRoundSetIndex();
}

void SetSelectedRoundSetIndex(int index) {
    GetStats()->SetSelectedRoundSetIndex(index);
}

uint32_t GetCurrentPlayerDifficulty() {
    return GetStats()->GetCurrentPlayer()->m_Difficulty;
}

void SetCurrentPlayerDifficulty(uint32_t value) {
    GetStats()->GetCurrentPlayer()->m_Difficulty = value;
}

uint32_t GetCurrentPlayerExperiencePoints() {
    return GetStats()->GetCurrentPlayer()->m_ExperiencePoints;
}

void AddExperiencePoints(int32_t delta) {
    uint32_t& points = GetStats()->GetCurrentPlayer()->m_ExperiencePoints;
    // Summed in 64 bits and clamped, so 10 points with a delta of -25 gives 0 rather than
    // wrapping, and large sums stop at UINT32_MAX.
    const int64_t sum = static_cast<int64_t>(points) + delta;
    points = static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, UINT32_MAX));
}

uint32_t GetLastSelectedStartingRound() {
    return GetStats()->GetCurrentRoundSetStats()->m_LastSelectedStartingRound;
}

void SetLastSelectedStartingRound(uint32_t round) {
    GetStats()->GetCurrentRoundSetStats()->m_LastSelectedStartingRound = round;
}

bool IsRoundCompletedInSelectedRoundSet(uint32_t round) {
    return GetStats()->GetCurrentRoundSetStats()->IsRoundCompleted(round);
}

uint32_t MarkRoundCompletedInSelectedRoundSet(uint32_t round) {
    return GetStats()->GetCurrentRoundSetStats()->MarkRoundCompleted(round);
}

void MarkRoundCompletedInRoundSet(int roundSetIndex, uint32_t round) {
    // -1 is let through and means the selected round set, as in GetCurrentRoundSetStats.
    if (roundSetIndex < -1 || roundSetIndex >= GetRoundSetList().GetCount())
        return;
    GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(roundSetIndex)->MarkRoundCompleted(round);
}

uint32_t GetRoundsCompletedInRoundSet(int roundSetIndex) {
    return GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(roundSetIndex)->m_NumberOfRoundsCompleted;
}

bool WasRingFoundInSelectedRoundSet(uint32_t round, uint32_t ring, uint32_t checksum) {
    return GetStats()->GetCurrentRoundSetStats()->WasRingFound(round, ring, checksum);
}

void SetRingFoundInSelectedRoundSet(uint32_t round, uint32_t ring, bool found, uint32_t checksum) {
    GetStats()->GetCurrentRoundSetStats()->SetRingFound(round, ring, found, checksum);
}

int CountRingsFoundInRound(uint32_t round) {
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentRoundSetStats();
    int count = 0;
    // Rings are numbered from 1 up to kRingsPerRound, and 0 is passed as the checksum.
    for (uint32_t ring = 1; ring <= CPlayerStatsForRoundSet::kRingsPerRound; ++ring)
        if (record->WasRingFound(round, ring, 0))
            ++count;
    return count;
}

const CJString& GetDifficultyName(uint32_t level) {
    static CLocalizedString s_Kids("Kids");
    static CLocalizedString s_Easy("Easy");
    static CLocalizedString s_Medium("Medium");
    static CLocalizedString s_Hard("Hard");
    static CLocalizedString s_Insane("Insane");
    // Level 2 and any level not listed give Medium.
    switch (level) {
    case 0:
        return s_Kids;
    case 1:
        return s_Easy;
    case 3:
        return s_Hard;
    case 4:
        return s_Insane;
    default:
        return s_Medium;
    }
}

namespace {

// Totals over the planets of one or more quests, combined with the current game in FillWinStats.
struct CWinSums {
    uint32_t m_RingsFound = 0;
    uint32_t m_TotalRings = 0;
    uint32_t m_Score = 0;
    uint32_t m_BricksDestroyed = 0;
    uint32_t m_BallsLost = 0;
    float m_Seconds = 0.0f;
};

void AddQuestToSums(CQuest* quest, CWinSums& sums) {
    if (quest == nullptr)
        return;
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    // Null planets are skipped; each planet's round set contributes its rings, its best score and
    // its career totals.
    for (CPlanetInfo* planet : quest->m_Planets) {
        if (planet == nullptr)
            continue;
        CPlayerStatsForRoundSet* record = player->GetStatsForRoundSet(planet->m_RoundSet);
        CRoundSetInfoCacheItem* item = GetRoundSetInfoCache().GetItemForRoundSet(planet->m_RoundSet);
        sums.m_RingsFound += static_cast<uint32_t>(record->CountRingsFound());
        // Five rings are counted for each round in the cached summary; an unknown count (0) adds
        // none.
        sums.m_TotalRings += 5 * item->m_TotalRoundsInSet;
        // The better of the career best and the last game played, so an unfinished last game can
        // still count.
        sums.m_Score += std::max(record->m_CareerBest.m_PointsScored, record->m_LastGamePlayed.m_PointsScored);
        sums.m_BricksDestroyed += record->m_CareerTotals.m_BricksDestroyed;
        sums.m_BallsLost += record->m_CareerTotals.m_BallsLost;
        sums.m_Seconds += record->m_CareerTotals.m_SecondsPlayed;
    }
}

CJString Decimal(uint32_t value) {
    CJString text;
    text.Format("%u", value);
    return text;
}

// Bricks, balls lost and time also include the game in progress, which is not yet part of any
// round set's career totals.
void FillWinStats(const CWinSums& sums, CWinStats& out) {
    const CGameStats& game = GetStats()->GetCurrentGameStats();
    out.m_DateAwarded = FormatCurrentDate();
    out.m_RingsFound = Decimal(sums.m_RingsFound);
    out.m_TotalRings = Decimal(sums.m_TotalRings);
    out.m_RingPercent.Format("%d", ComputeWinPercentage(sums.m_RingsFound, sums.m_TotalRings));
    // Capped at INT32_MAX because the formatter takes a signed int.
    out.m_TournamentScore.FormatThousands(static_cast<int>(std::min<uint32_t>(sums.m_Score, INT32_MAX)));
    out.m_BricksDestroyed = Decimal(sums.m_BricksDestroyed + game.m_BricksDestroyed);
    out.m_BallsLost = Decimal(sums.m_BallsLost + game.m_BallsLost);
    uint32_t (*balls)() = GetProgressHooks().m_GetPlayfieldBalls;
    out.m_BallsRemaining = Decimal(balls != nullptr ? balls() : 0);
    out.m_TotalTimePlayed.FormatHoursMinutesSeconds(sums.m_Seconds + game.m_SecondsPlayed);
}

} // namespace

void MakeQuestWinStats(int questIndex, CWinStats& out) {
    CWinSums sums;
    AddQuestToSums(GetQuestArray().GetAt(questIndex), sums);
    FillWinStats(sums, out);
}

void MakeRingMasterWinStats(CWinStats& out) {
    CWinSums sums;
    CQuestArray& quests = GetQuestArray();
    // The main quest must exist; the second episode is added only when the quest list has it.
    AddQuestToSums(quests.GetAt(quests.FindOrFatal(kMainQuestName)), sums);
    const int second = quests.Find(kSecondEpisodeQuestName);
    if (second >= 0)
        AddQuestToSums(quests.GetAt(second), sums);
    FillWinStats(sums, out);
}

CJString FormatCurrentDate() {
    static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    CJString text;
    if (local != nullptr)
        text.Format("%s %02d, %d", kMonths[local->tm_mon % 12], local->tm_mday, local->tm_year + 1900);
    return text;
}

int64_t GetCurrentFileTime() {
    constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds since the Unix epoch divided by 100 give 100-nanosecond ticks, which are then
    // shifted by the epoch offset.
    return kUnixEpochInFileTime + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}
