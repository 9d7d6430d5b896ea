// Tests of the typed-code registry: matching of codes against typed characters (case, overlaps, repeats, tokens
// that stand for keys), the order in which completed codes run, switching on and off, and the keyboard hook.
#include "engine/object/FunctionCommandRegistry.h"

#include "engine/object/Command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Ran;

// A command that notes its name when it runs.
class CNoteCommand : public CCommand {
public:
    explicit CNoteCommand(std::string name) : m_Name(std::move(name)) {}
    void Execute() override { g_Ran.push_back(m_Name); }

private:
    std::string m_Name;
};

void Type(CFunctionCommandRegistry& registry, const std::string& text) {
    for (unsigned char c : text)
        registry.OnTypedChar(c);
}

struct RegistryTest : ::testing::Test {
    void SetUp() override {
        g_Ran.clear();
        AddStandardTypedCodeSubstitutions(registry);
    }
    void Add(const char* code, const char* name = nullptr) {
        registry.Register(CJString(code), new CNoteCommand(name != nullptr ? name : code));
    }
    CFunctionCommandRegistry registry;
};

TEST_F(RegistryTest, NothingHappensUntilTheRegistryIsEnabled) {
    Add("abc");
    Type(registry, "abc");
    EXPECT_TRUE(g_Ran.empty());
    registry.Enable();
    Type(registry, "abc");
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"abc"}));
}

TEST_F(RegistryTest, MatchingCases) {
    struct Case {
        std::vector<const char*> codes;
        std::string typed;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {{"TrickUpended"}, "trickupended", {"TrickUpended"}},
        {{"TrickUpended"}, "TRICKUPENDED", {"TrickUpended"}},
        {{"TrickUpended"}, "tRiCkUpEnDeD", {"TrickUpended"}},
        {{"a1!"}, "A1!", {"a1!"}},
        {{"a1!"}, "a2!", {}},
        // A repeated letter: four in a row complete twice, five three times.
        {{"zzz"}, "zzzz", {"zzz", "zzz"}},
        {{"zzz"}, "zzzzz", {"zzz", "zzz", "zzz"}},
        // A wrong character in the middle loses nothing once the code is typed whole.
        {{"abcd"}, "abxabcd", {"abcd"}},
        {{"abab"}, "ababab", {"abab", "abab"}},
        // One code the tail of another: typing the longer runs both, the shorter first.
        {{"probenextx", "nextx"}, "probenextx", {"nextx", "probenextx"}},
        {{"x"}, "xyx", {"x", "x"}},
        {{""}, "abc", {}},
        // Tokens stand for the keys' characters only.
        {{"LBAY[LEFT]XA"}, "lbay\x0bxa", {"LBAY[LEFT]XA"}},
        {{"LBAY[LEFT]XA"}, "lbay[left]xa", {}},
        {{"go[UP][DOWN][ENTER][ESC][RIGHT]"}, "go\x06\x0a\x0d\x1b\x0c", {"go[UP][DOWN][ENTER][ESC][RIGHT]"}},
        {{"[NOPE]"}, "[nope]", {"[NOPE]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CFunctionCommandRegistry fresh;
        AddStandardTypedCodeSubstitutions(fresh);
        for (const char* code : c.codes)
            fresh.Register(CJString(code), new CNoteCommand(code));
        fresh.Enable();
        g_Ran.clear();
        Type(fresh, c.typed);
        EXPECT_EQ(g_Ran, c.ran);
    }
}

TEST_F(RegistryTest, CodesCompletingTogetherRunLaterStartsFirstThenEarlierRegistrations) {
    Add("dup", "first");
    Add("dup", "second");
    Add("up", "tail");
    registry.Enable();
    Type(registry, "dup");
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"tail", "first", "second"}));
}

TEST_F(RegistryTest, SwitchingOffKeepsPartialMatches) {
    Add("secret");
    registry.Enable();
    Type(registry, "sec");
    EXPECT_EQ(registry.GetPendingMatchCount(), 1u);
    registry.Disable();
    Type(registry, "zzz");
    EXPECT_EQ(registry.GetPendingMatchCount(), 1u);
    EXPECT_EQ(registry.GetPendingMatch(0).m_Position, 3u);
    registry.Enable();
    Type(registry, "ret");
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"secret"}));
    EXPECT_EQ(registry.GetPendingMatchCount(), 0u);
}

TEST_F(RegistryTest, SubstitutionsApplyOnlyToLaterCodes) {
    CFunctionCommandRegistry fresh;
    fresh.Register(CJString("a[UP]"), new CNoteCommand("early"));
    fresh.AddSubstitution("[UP]", 6);
    fresh.Register(CJString("b[UP]"), new CNoteCommand("late"));
    EXPECT_STREQ(fresh.GetFirstEntry()->m_CodeText.GetText(), "b\x06");
    EXPECT_STREQ(fresh.GetFirstEntry()->m_Next->m_CodeText.GetText(), "a[UP]");
    EXPECT_EQ(registry.GetSubstitutionCount(), 6u);
}

TypedCharHookFunction g_InstalledHook = nullptr;
void* g_InstalledUser = nullptr;
int g_Installs = 0;

void FakeInstaller(TypedCharHookFunction hook, void* user) {
    ++g_Installs;
    g_InstalledHook = hook;
    g_InstalledUser = user;
}

TEST(FunctionCommandRegistryHookTest, TheKeyboardHookIsInstalledOnceAndNeverTakesACharacter) {
    g_Ran.clear();
    CFunctionCommandRegistry& registry = GetFunctionCommandRegistry();
    registry.RegisterFunctionCommand("hook", [] { g_Ran.push_back("hook"); });
    // The keyboard comes later than the first code: the hook is handed over as soon as it does.
    SetTypedCharHookInstaller(&FakeInstaller);
    EXPECT_EQ(g_Installs, 1);
    registry.Register(CJString("more"), new CNoteCommand("more"));
    EXPECT_EQ(g_Installs, 1);
    ASSERT_EQ(g_InstalledUser, &registry);
    registry.Enable();
    for (char c : std::string("HoOk"))
        EXPECT_FALSE(g_InstalledHook(g_InstalledUser, static_cast<unsigned char>(c)));
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"hook"}));
    SetTypedCharHookInstaller(&FakeInstaller);
    EXPECT_EQ(g_Installs, 1);
    registry.Disable();
    SetTypedCharHookInstaller(nullptr);
}

} // namespace
