// The progress tests' fixture and stand-in level class.
#include "tests/game/progress/ProgressFixture.h"

#include "engine/files/FileListList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "game/progress/GameType.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Adds three text properties to the test level's class info, in this order. "Author" and "Note 1"
// are localized and back the two-element CJString arrays. "Source" is a plain property backing the
// single m_Source. This function is handed to IMPLEMENT_CLASS_INFO below as its registration
// function.
void RegisterTestLevel() {
    CClassInfo* info = CTestLevel::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Author", PROPERTY_MEMBER(CTestLevel, m_Author)));
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Note 1", PROPERTY_MEMBER(CTestLevel, m_Note1)));
    info->AddProperty(new CJStringProperty("Source", PROPERTY_MEMBER(CTestLevel, m_Source)));
}

// Points at the running fixture's m_Told from SetUp to TearDown and is null otherwise, so
// RecordTold drops messages told outside a test.
std::vector<std::string>* g_Told = nullptr;

// Installed as the tell-player hook. The first argument is ignored, and the text is copied into a
// std::string, so tests read messages after the caller's buffer is gone.
void RecordTold(const char*, const char* text) {
    if (g_Told != nullptr)
        g_Told->push_back(text);
}

} // namespace

IMPLEMENT_CLASS_INFO(CTestLevel, CObject::SGetClassInfo(), 1.0f, false, RegisterTestLevel);

// Builds the property-backed members the class info describes; the destructor tears down the same
// set through the same class info.
CTestLevel::CTestLevel() {
    ConstructPropertyMembers(SGetClassInfo());
}

CTestLevel::~CTestLevel() {
    DestroyPropertyMembers(SGetClassInfo());
}

void ProgressTest::SetUp() {
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array rather
    // than a literal. On failure the ASSERT returns from SetUp before m_Root is set.
    char pattern[] = "/tmp/progress-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Root = pattern;
    std::filesystem::create_directories(m_Root + "/Data/Resources");
    std::filesystem::create_directories(m_Root + "/Data/Levels");
    SetDataFolder((m_Root + "/Data").c_str());
    // Statistics, the summary cache and the plain-text decision are dropped here, so nothing read
    // from the previous test's folder carries over.
    CStats::DiscardInstance();
    DiscardRoundSetInfoCache();
    ResetPlainTextRoundSetDecision();
    CStats::SetFolder(m_Root.c_str());
    // One test sets the override to 0; restoring -1 here keeps that from leaking into the next
    // test.
    CStats::SetCompressionOverride(-1);
    g_Told = &m_Told;
    // The hooks start from a default-constructed set with only the tell-player hook added, so
    // hooks a test installs (ring counting, edition) end with that test.
    GetProgressHooks() = CProgressHooks();
    GetProgressHooks().m_TellPlayer = &RecordTold;
    SetProgressList(EProgressList::kRounds, &m_Levels);
    // Quest tests look up the game type "Quest" by name. The template level's "Nobody" is what the
    // insert tests expect every copied template round to carry.
    PutResource("Quest.GameType.txt", "CGameType\r\n{\r\n\tMaximum Players=1\r\n}\r\n");
    Put("Data/Levels/Template.Caromble", "CTestLevel\r\n{\r\n\tAuthor=Nobody\r\n}\r\n");
    // The three-round default set that a refused or broken selection falls back to.
    PutUserMadeSet("Caromble Emberwastes Standard", 3);
    // Declared last, after every file is put, because the lists only see the files that exist when
    // they are declared.
    DeclareLists();
}

void ProgressTest::TearDown() {
    CStats::DiscardInstance();
    DiscardRoundSetInfoCache();
    // Unhooks m_Levels as the round list before the fixture that owns it is destroyed.
    SetProgressList(EProgressList::kRounds, nullptr);
    GetProgressHooks() = CProgressHooks();
    g_Told = nullptr;
    SetDataFolder(".");
    CStats::SetFolder(".");
    std::error_code ignored;
    // The error_code overload reports failure through `ignored` instead of throwing inside
    // TearDown.
    std::filesystem::remove_all(m_Root, ignored);
}

void ProgressTest::Put(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    // Binary mode keeps the "\r\n" line ends byte for byte on every platform.
    std::ofstream(Path(name), std::ios::binary) << bytes;
}

std::string ProgressTest::Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // A missing file leaves the stream failed, so the result is an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ProgressTest::Exists(const std::string& name) const {
    return std::filesystem::exists(Path(name));
}

// For example, rounds=2 with note1 "x" writes two "Round=CTestLevel" blocks, and only the first
// holds "Note 1=x". rounds=0 writes an empty round array.
void ProgressTest::PutUserMadeSet(const std::string& name, int rounds, const std::string& note1) const {
    std::string text = "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n";
    for (int i = 0; i < rounds; ++i) {
        text += "\t\tRound=CTestLevel\r\n\t\t{\r\n";
        if (i == 0 && !note1.empty())
            text += "\t\t\tNote 1=" + note1 + "\r\n";
        text += "\t\t}\r\n";
    }
    text += "\t}\r\n}\r\n";
    PutResource(name + ".CarombleZ", text);
}

void ProgressTest::PutGameType(const std::string& name, bool allowsLocked) const {
    // allowsLocked true writes "=1" and false writes "=0".
    PutResource(name + ".GameType.txt", std::string("CGameType\r\n{\r\n\tAllowed To Play Locked Levels And Early "
                                                    "Planets=") +
                                            (allowsLocked ? "1" : "0") + "\r\n}\r\n");
}

// Calling this again after putting more files lets later lookups find them, as several tests do.
// The three lists are fetched before ApplyFolders, and m_Levels is declared under "Levels" after
// it.
void ProgressTest::DeclareLists() {
    GetRoundSetList();
    GetQuestArray();
    GetGameTypeArray();
    GetFileListList().ApplyFolders();
    m_Levels.Declare(nullptr, "Levels", 0);
}
