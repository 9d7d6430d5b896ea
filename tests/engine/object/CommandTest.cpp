// Tests of command kinds, the timed-command list and the registration of typed codes.
#include "engine/object/Command.h"

#include "engine/object/FunctionCommandRegistry.h"
#include "engine/object/TimedCommandList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts runs of CountRun and of CCountedCommand::Execute; each test that checks it resets it
// first.
int g_Runs = 0;
void CountRun() {
    ++g_Runs;
}
// A query that always says no, so a command built with it reports that it has a query and that it
// cannot execute.
bool Refuse() {
    return false;
}

// Records each run by name.
class CRecordingCommand : public CCommand {
public:
    // Each run appends the name to the shared log, so the order of runs can be read as a string.
    CRecordingCommand(std::string* log, char name) : m_Log(log), m_Name(name) {}
    void Execute() override { *m_Log += m_Name; }

private:
    std::string* m_Log;
    char m_Name;
};

struct CBase {
    virtual ~CBase() = default;
    int m_Base = 0;
};
struct CTarget {
    int m_Sum = 0;
    void Add(int n) { m_Sum += n; }
    void AddTwo(int a, int b) { m_Sum += a * b; }
    bool IsSmall(int n) { return n < 10; }
    void Bump() { ++m_Sum; }
    bool Never() { return false; }
};
// A class with two bases: commands bound to members of the second base get the adjusted object pointer.
struct CDerived : CBase, CTarget {};

TEST(CommandTest, FunctionAndMemberCommands) {
    g_Runs = 0;
    CFunctionCommand plain(CountRun);
    plain.Execute();
    EXPECT_EQ(g_Runs, 1);
    EXPECT_TRUE(plain.CanExecute());
    EXPECT_FALSE(plain.HasCanExecuteQuery());
    // Once a query is given, CanExecute returns the query's answer.
    CFunctionCommand queried(CountRun, Refuse);
    EXPECT_FALSE(queried.CanExecute());
    EXPECT_TRUE(queried.HasCanExecuteQuery());

    // The bound parameter is the address of g_Runs, so the lambda adds 5 to it: 1 becomes 6.
    CFunctionLParamCommand<int*> withParameter([](int* p) { *p += 5; }, &g_Runs);
    withParameter.Execute();
    EXPECT_EQ(g_Runs, 6);

    CDerived derived;
    CObjectFunctionCommand<CTarget> bump(&derived, &CTarget::Bump);
    bump.Execute();
    EXPECT_EQ(derived.m_Sum, 1);
    EXPECT_FALSE(bump.HasCanExecuteQuery());
    CObjectFunctionCommand<CTarget> never(&derived, &CTarget::Bump, &CTarget::Never);
    EXPECT_FALSE(never.CanExecute());

    // The sum goes from 1 to 1 + 4 = 5. IsSmall(4) is true, so CanExecute is true.
    CObjectFunctionLParamCommand<CTarget, int> add(&derived, &CTarget::Add, 4, &CTarget::IsSmall);
    add.Execute();
    EXPECT_EQ(derived.m_Sum, 5);
    EXPECT_TRUE(add.CanExecute());
    // AddTwo adds a * b, so the sum goes from 5 to 5 + 2 * 3 = 11.
    CObjectFunction2ParamCommand<CTarget, int, int> two(&derived, &CTarget::AddTwo, 2, 3);
    two.Execute();
    EXPECT_EQ(derived.m_Sum, 11);
    EXPECT_TRUE(two.CanExecute());
    // The query gets the bound parameter 12, and IsSmall(12) is false, so the command refuses.
    CObjectFunctionCanExecuteLParamCommand<CTarget, int> big(&derived, &CTarget::Add, 12, &CTarget::IsSmall);
    EXPECT_FALSE(big.CanExecute());
    EXPECT_TRUE(big.HasCanExecuteQuery());

    // Bound as a member of the class with two bases: the member pointer carries the move to the second base.
    CDerived second;
    second.m_Base = 40;
    CObjectFunctionCommand<CDerived> bumpDerived(&second, &CTarget::Bump, &CTarget::Never);
    bumpDerived.Execute();
    EXPECT_FALSE(bumpDerived.CanExecute());
    CObjectFunctionLParamCommand<CDerived, int> addDerived(&second, &CTarget::Add, 7, &CTarget::IsSmall);
    addDerived.Execute();
    CObjectFunction2ParamCommand<CDerived, int, int> twoDerived(&second, &CTarget::AddTwo, 3, 5);
    twoDerived.Execute();
    // Bump adds 1, Add adds 7 and AddTwo adds 3 * 5 = 15, all to the CTarget part of second.
    EXPECT_EQ(second.m_Sum, 1 + 7 + 15);
    EXPECT_EQ(second.m_Base, 40); // the first base was not written through a wrong pointer
    // Checks that the second base really sits at a different address, so the checks above would
    // catch a missing pointer adjustment.
    ASSERT_NE(static_cast<void*>(static_cast<CTarget*>(&second)), static_cast<void*>(&second));

    // The null command does nothing when run and can always execute.
    CNullCommand none;
    none.Execute();
    EXPECT_TRUE(none.CanExecute());
}

TEST(CommandTest, MultipleCommandsRunInOrderAndAskEveryQuery) {
    std::string log;
    // The constructor takes the first command and Add appends more; commands run in the order they
    // were added.
    CMultipleCommands commands(new CRecordingCommand(&log, 'a'));
    commands.Add(new CRecordingCommand(&log, 'b'));
    commands.Execute();
    EXPECT_EQ(log, "ab");
    // Neither recorded command has a query, so the group can execute and reports no query.
    EXPECT_TRUE(commands.CanExecute());
    EXPECT_FALSE(commands.HasCanExecuteQuery());

    CMultipleCommands mixed;
    mixed.Add(new CFunctionCommand(CountRun, Refuse));
    mixed.Add(new CFunctionCommand(CountRun));
    // One refusing query is enough for the whole group to refuse, and any member with a query
    // makes the group report one.
    EXPECT_FALSE(mixed.CanExecute());
    EXPECT_TRUE(mixed.HasCanExecuteQuery());
}

TEST(TimedCommandListTest, RepeatingCommandRunsOncePerPassedInterval) {
    CTimedCommandList list;
    std::string log;
    // The arguments are the command, the interval in seconds and the number of repeats. Advancing
    // 1.2 s covers two 0.5 s intervals, giving "xx", and the extra 0.2 s carries over. Adding 0.3
    // s reaches the third interval; the repeats are then used up and the entry is removed.
    list.Add(new CRecordingCommand(&log, 'x'), 0.5f, 3);
    list.Advance(1.2f);
    EXPECT_EQ(log, "xx");
    EXPECT_TRUE(list.IsNotEmpty());
    list.Advance(0.3f);
    EXPECT_EQ(log, "xxx");
    EXPECT_FALSE(list.IsNotEmpty());
}

// Counts its deletions.
class CCountedCommand : public CCommand {
public:
    explicit CCountedCommand(int* deleted) : m_Deleted(deleted) {}
    ~CCountedCommand() override { ++*m_Deleted; }
    void Execute() override { ++g_Runs; }

private:
    int* m_Deleted;
};

TEST(TimedCommandListTest, EntriesWithNegativeRepeatsAreDeletedUnrun) {
    CTimedCommandList list;
    int deleted = 0;
    g_Runs = 0;
    // This entry is deleted without running. The next entry runs at 0.5 s and 1.0 s. deleted
    // counts both destructor calls, which shows that the list deletes the commands it removes.
    list.Add(new CCountedCommand(&deleted), 0.5f, -3);
    list.Add(new CCountedCommand(&deleted), 0.5f, 2);
    list.Advance(1.0f);
    EXPECT_EQ(g_Runs, 2); // only the second entry ran, once per passed interval
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(deleted, 2);
}

TEST(TimedCommandListTest, DelayedCommandRunsWhenItsTimeHasCome) {
    CTimedCommandList list;
    std::string log;
    list.Add(new CRecordingCommand(&log, 'a'), 1.0f, 1);
    // An entry with zero repeats is dropped without running. The 'n' entry, with a zero interval,
    // runs on the first Advance. That leaves only 'a', hence a count of 1.
    list.Add(new CRecordingCommand(&log, 'z'), 0.0f, 0);
    list.Add(new CRecordingCommand(&log, 'n'), 0.0f, 1);
    list.Advance(0.4f);
    EXPECT_EQ(log, "n");
    EXPECT_EQ(list.GetCount(), 1u);
    // After 0.8 s the 1.0 s interval has not passed yet; the third Advance brings the total to 1.2
    // s and runs 'a'.
    list.Advance(0.4f);
    EXPECT_EQ(log, "n");
    list.Advance(0.4f);
    EXPECT_EQ(log, "na");
    EXPECT_FALSE(list.IsNotEmpty());
}

// A command that schedules another while it runs.
class CSchedulingCommand : public CCommand {
public:
    CSchedulingCommand(CTimedCommandList* list, std::string* log) : m_List(list), m_Log(log) {}
    void Execute() override {
        *m_Log += 's';
        for (int i = 0; i < 20; ++i) // enough to move the entries to a larger buffer
            m_List->Add(new CRecordingCommand(m_Log, 'c'), 0.0f, 1);
    }

private:
    CTimedCommandList* m_List;
    std::string* m_Log;
};

// Entries added with a zero interval while a command runs are run within the same Advance, even
// after the entries move to a larger buffer.
TEST(TimedCommandListTest, EntriesAddedDuringAPassAreAdvancedInTheSamePass) {
    CTimedCommandList list;
    std::string log;
    list.Add(new CSchedulingCommand(&list, &log), 0.1f, 1);
    list.Advance(0.2f);
    EXPECT_EQ(log, "s" + std::string(20, 'c'));
    EXPECT_FALSE(list.IsNotEmpty());
}

TEST(TimedCommandListTest, RunAllRunsEveryRemainingRepeat) {
    // This is the shared global list, so the test leaves it empty for other tests.
    CTimedCommandList& list = GetTimedCommandList();
    std::string log;
    list.Add(new CRecordingCommand(&log, 'a'), 5.0f, 2);
    list.Add(new CRecordingCommand(&log, 'b'), 5.0f, 1);
    // RunAll runs every remaining repeat whatever its time, in the order entries were added: a
    // twice, then b.
    list.RunAll();
    EXPECT_EQ(log, "aab");
    EXPECT_FALSE(list.IsNotEmpty());
    list.Add(new CRecordingCommand(&log, 'c'), 1.0f, 4);
    // DeleteAll removes the 'c' entry without waiting for its time.
    list.DeleteAll();
    EXPECT_FALSE(list.IsNotEmpty());
}

TEST(FunctionCommandRegistryTest, RegistersCodesNewestFirstWithTokensReplaced) {
    CFunctionCommandRegistry registry;
    // A new registry starts out disabled.
    EXPECT_FALSE(registry.IsEnabled());
    // Each token in a code text is replaced by its character: [LEFT] becomes 11 and [ENTER]
    // becomes 13, that is \r. [UP] has no substitution, so it stays as plain text.
    registry.AddSubstitution("[LEFT]", 11);
    registry.AddSubstitution("[ENTER]", 13);
    registry.RegisterFunctionCommand("LBAY[LEFT]XA", CountRun);
    registry.Register(CJString("[UP]go[ENTER]"), new CFunctionCommand(CountRun));
    // New entries go to the front, so the entry registered last heads the list.
    const CTypedCodeEntry* first = registry.GetFirstEntry();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->m_CodeText.GetText(), "[UP]go\r");
    ASSERT_NE(first->m_Next, nullptr);
    EXPECT_STREQ(first->m_Next->m_CodeText.GetText(), "LBAY\x0bXA");
    EXPECT_EQ(first->m_Next->m_Next, nullptr);
    g_Runs = 0;
    // The entry made from a plain function runs that function.
    first->m_Next->m_Command->Execute();
    EXPECT_EQ(g_Runs, 1);
    registry.Enable();
    EXPECT_TRUE(registry.IsEnabled());
    registry.Disable();
    EXPECT_FALSE(registry.IsEnabled());

    // The free function registers with the global registry, and the new entry heads that
    // registry's list.
    RegisterFunctionCommand("probe", CountRun);
    EXPECT_STREQ(GetFunctionCommandRegistry().GetFirstEntry()->m_CodeText.GetText(), "probe");
}

} // namespace
