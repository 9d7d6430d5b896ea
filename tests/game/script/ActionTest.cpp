// Tests of the action core and the containers: the nesting guard, simultaneous, random, sequential and shuffled
// execution, the saved next-action index, the display texts, and the translators of the action and expression
// families in the order the editor offers them.
#include "game/script/Action.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "engine/object/Translator.h"
#include "game/script/ActionMultipleActions.h"
#include "game/script/ExpressionBinaryOperator.h"
#include "game/script/ScriptTranslators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Records its number when it runs and reports done.
class CActionTestRecord : public CAction {
public:
    // Builds the property members from this class's info, so the "Id" property added by
    // RegisterRecord is set up on each record; the destructor tears them down from the same class
    // info.
    CActionTestRecord() { ConstructPropertyMembers(SGetClassInfo()); }
    explicit CActionTestRecord(int32_t id) : CActionTestRecord() { m_Id = id; }
    ~CActionTestRecord() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Appends its id to the shared log and marks the context done, which is how RunTimes tells a
    // run that acted from a run that did nothing.
    void DoExecute(CActionContext* context) override {
        s_Log.push_back(m_Id);
        context->m_bDone = true;
    }

    int32_t m_Id = 0;
    // One log is shared by every record, and each test clears it before a run, so it holds only
    // the ids of that run.
    static std::vector<int32_t> s_Log;
};
std::vector<int32_t> CActionTestRecord::s_Log;

// Runs itself again from inside its own deed, as a script does that triggers itself through a message.
class CActionTestRetrigger : public CAction {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Nothing here stops the recursion: only the nesting guard inside Execute ends it, and the
    // test expects that to happen after four nested runs.
    void DoExecute(CActionContext* context) override {
        ++m_Runs;
        // GetExecutionDepth is read inside the deed, so the outermost run sees 1 and the deepest
        // run sees 4, as the nesting test expects.
        m_DeepestDepth = std::max(m_DeepestDepth, GetExecutionDepth());
        Execute(context);
    }

    int m_Runs = 0;
    uint32_t m_DeepestDepth = 0;
};

namespace {

// Registers m_Id as the "Id" integer property, so a record keeps its id through SaveText and
// ReadObject and through Duplicate, which the round-trip tests compare through Ids.
void RegisterRecord() {
    CActionTestRecord::SGetClassInfo()->AddProperty(
        new CIntProperty("Id", PROPERTY_MEMBER(CActionTestRecord, m_Id), kPropertyNormal, 0, nullptr, 0, 0));
}

} // namespace

// Both test classes hang under CAction's class info, so the object reader and the translators
// treat them as actions; only the record registers a property.
IMPLEMENT_CLASS_INFO(CActionTestRecord, CAction::SGetClassInfo(), 1.0f, false, RegisterRecord);
IMPLEMENT_CLASS_INFO(CActionTestRetrigger, CAction::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// The caller owns the returned container; an id of 0 appends a null slot, so the tests can check
// how each container steps over or reports empty entries.
template <class Container> Container* Make(std::initializer_list<int32_t> ids) {
    auto* container = new Container();
    container->SetDefaults();
    for (int32_t id : ids)
        container->AppendAction(id == 0 ? nullptr : new CActionTestRecord(id));
    return container;
}

// Runs the action n times; the log entry of a run that did nothing is 0.
std::vector<int32_t> RunTimes(CAction& action, int n) {
    std::vector<int32_t> runs;
    for (int i = 0; i < n; ++i) {
        CActionTestRecord::s_Log.clear();
        // A fresh context for each run keeps the m_bDone of one run from carrying into the next.
        CActionContext context;
        action.Execute(&context);
        // Only the first logged id is kept, one per run, which fits the containers driven through
        // here, since each of them runs at most one child per call.
        runs.push_back(CActionTestRecord::s_Log.empty() ? 0 : CActionTestRecord::s_Log.front());
        // Done must match whether a record ran: a null slot, an empty container or a sequence that
        // has finished must all leave m_bDone false.
        EXPECT_EQ(context.m_bDone, !CActionTestRecord::s_Log.empty());
    }
    return runs;
}

// Copies the block from SaveToMemory into a string and releases it with FreeMemoryBlock, so
// callers get the saved text with no buffer left to free.
std::string SaveText(CObject& object) {
    size_t size = 0;
    uint8_t* block = object.SaveToMemory(size);
    std::string text(reinterpret_cast<const char*>(block), size);
    FreeMemoryBlock(block);
    return text;
}

CObject* ReadObject(const std::string& text) {
    // Reads one object back from text produced by SaveText or written by hand, and returns nullptr
    // when the read gives no object.
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    stream.SetSilent(true);
    return ReadObjectFromStream(stream);
}

// Gives each child's id in container order, with 0 for a null slot; the cast assumes every
// non-null child is a CActionTestRecord.
std::vector<int32_t> Ids(const CActionMultipleActions& container) {
    std::vector<int32_t> ids;
    for (const CAction* action : container.m_pActions)
        ids.push_back(action != nullptr ? static_cast<const CActionTestRecord*>(action)->m_Id : 0);
    return ids;
}

// The guard must stop the self-trigger at four runs and depth 4, restore the depth to 0 on return,
// and allow a second top-level Execute another four runs, eight in all.
TEST(ActionTest, AnActionThatTriggersItselfNestsExactlyFourDeep) {
    CActionTestRetrigger action;
    CActionContext context;
    action.Execute(&context);
    EXPECT_EQ(action.m_Runs, 4);
    EXPECT_EQ(action.m_DeepestDepth, 4u);
    EXPECT_EQ(action.GetExecutionDepth(), 0u);
    action.Execute(&context);
    EXPECT_EQ(action.m_Runs, 8);
}

// Each case runs a three-action sequence five times, and after the third run When Done decides
// what follows: restart at 1, repeat 3, or run nothing; an unknown value such as 7 acts like Do
// Nothing.
TEST(ActionTest, SequencesFollowWhenDone) {
    struct Case {
        int32_t whenDone;
        std::vector<int32_t> runs;
    };
    const Case cases[] = {
        {CActionSequence::kRepeatSequence, {1, 2, 3, 1, 2}},
        {CActionSequence::kRepeatLastAction, {1, 2, 3, 3, 3}},
        {CActionSequence::kDoNothing, {1, 2, 3, 0, 0}},
        {7, {1, 2, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CActionSequence> sequence(Make<CActionSequence>({1, 2, 3}));
        sequence->m_WhenDone = c.whenDone;
        EXPECT_EQ(RunTimes(*sequence, 5), c.runs) << c.whenDone;
    }
    // A null slot still takes up a run, logged as 0 and not done, and the sequence steps past it,
    // so run 4 wraps back to action 1; an empty sequence is never done.
    std::unique_ptr<CActionSequence> withNull(Make<CActionSequence>({1, 0, 3}));
    EXPECT_EQ(RunTimes(*withNull, 4), (std::vector<int32_t>{1, 0, 3, 1}));
    std::unique_ptr<CActionSequence> empty(Make<CActionSequence>({}));
    EXPECT_EQ(RunTimes(*empty, 2), (std::vector<int32_t>{0, 0}));
}

// After one run the stored index is 1, zero-based and pointing at the second action, while the
// Debug property shows it as 2; the copy read back resumes at action 2, then 3, then repeats 3.
TEST(ActionTest, TheNextActionIndexIsSavedAndShownFromOne) {
    std::unique_ptr<CActionSequence> sequence(Make<CActionSequence>({1, 2, 3}));
    sequence->m_WhenDone = CActionSequence::kRepeatLastAction;
    RunTimes(*sequence, 1);
    const std::string text = SaveText(*sequence);
    EXPECT_NE(text.find("\tNext Action Index=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tWhen Done=Repeat Last Action\r\n"), std::string::npos) << text;

    CProperty* property = CActionSequence::SGetClassInfo()->FindProperty("Next Action Index");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetKind(), kPropertyShown3);
    EXPECT_STREQ(property->GetGroup().GetText(), "Debug");
    EXPECT_EQ(static_cast<CUintProperty*>(property)->GetShownValue(sequence.get()), 2.0);

    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr);
    auto* copy = static_cast<CActionSequence*>(read.get());
    EXPECT_EQ(copy->m_NextActionIndex, 1u);
    EXPECT_EQ(Ids(*copy), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(RunTimes(*copy, 3), (std::vector<int32_t>{2, 3, 3}));
}

// Seed 77 makes the shuffles repeatable; every round of six runs must play each action exactly
// once, and the four rounds only need not all match.
TEST(ActionTest, ShuffledSequencesReshuffleInPlaceOnEveryRestart) {
    g_GameRandom.Seed(77);
    std::unique_ptr<CActionShuffledSequence> shuffled(Make<CActionShuffledSequence>({1, 2, 3, 4, 5, 6}));
    std::vector<std::vector<int32_t>> rounds;
    for (int round = 0; round < 4; ++round) {
        std::vector<int32_t> runs = RunTimes(*shuffled, 6);
        // The order run is the container's own order, so a saved container keeps it.
        EXPECT_EQ(runs, Ids(*shuffled));
        std::vector<int32_t> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        rounds.push_back(runs);
    }
    EXPECT_TRUE(rounds[0] != rounds[1] || rounds[1] != rounds[2] || rounds[2] != rounds[3]);

    // With one action there is nothing to reorder, so every restart runs 9.
    std::unique_ptr<CActionShuffledSequence> single(Make<CActionShuffledSequence>({9}));
    EXPECT_EQ(RunTimes(*single, 3), (std::vector<int32_t>{9, 9, 9}));

    // Repeating the last action does not reshuffle.
    std::unique_ptr<CActionShuffledSequence> last(Make<CActionShuffledSequence>({1, 2, 3}));
    last->m_WhenDone = CActionSequence::kRepeatLastAction;
    const std::vector<int32_t> runs = RunTimes(*last, 3);
    // After three runs the sequence sits on its last action, so the next two runs both repeat
    // runs[2].
    EXPECT_EQ(RunTimes(*last, 2), (std::vector<int32_t>{runs[2], runs[2]}));
}

TEST(ActionTest, SimultaneousAndRandomContainers) {
    // The simultaneous container runs every non-null child in one call, in order, skips the null
    // slot, and reports done.
    std::unique_ptr<CActionSimultaneousActions> all(Make<CActionSimultaneousActions>({1, 0, 2, 3}));
    CActionTestRecord::s_Log.clear();
    CActionContext context;
    all->Execute(&context);
    EXPECT_EQ(CActionTestRecord::s_Log, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(context.m_bDone);

    // An empty random container never reports done.
    std::unique_ptr<CActionRandomAction> none(Make<CActionRandomAction>({}));
    EXPECT_EQ(RunTimes(*none, 3), (std::vector<int32_t>{0, 0, 0}));

    // Sixty runs at seed 5 over {1, 2, null} must land on every slot, the null slot included, and
    // reseeding g_GameRandom must repeat the same draws.
    g_GameRandom.Seed(5);
    std::unique_ptr<CActionRandomAction> random(Make<CActionRandomAction>({1, 2, 0}));
    const std::vector<int32_t> first = RunTimes(*random, 60);
    for (int32_t id : {0, 1, 2})
        EXPECT_NE(std::find(first.begin(), first.end(), id), first.end()) << id;
    g_GameRandom.Seed(5);
    EXPECT_EQ(RunTimes(*random, 60), first);
}

TEST(ActionTest, ContainersDescribeThemselvesAndTheirChildren) {
    // Describe lists the children's user names and leaves out the null slot; a second argument of
    // "Action" is dropped from the front of the class name, so "Action Sequence" becomes
    // "Sequence".
    std::unique_ptr<CActionSequence> sequence(Make<CActionSequence>({1, 0, 2}));
    CJString text;
    sequence->Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "Action Sequence(Test Record,Test Record)");
    sequence->Describe(text, "Action");
    EXPECT_STREQ(text.GetText(), "Sequence(Test Record,Test Record)");
    std::unique_ptr<CActionSimultaneousActions> empty(Make<CActionSimultaneousActions>({}));
    empty->Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "Action Simultaneous Actions()");
    EXPECT_STREQ(CActionSequence::SGetClassInfo()->GetCategory().GetText(), "Script");
    EXPECT_STREQ(CAction::SGetClassInfo()->GetCategory().GetText(), "Miscellaneous");
}

TEST(ActionTest, ContainersSaveAndReadTheirActions) {
    // The read copy and the duplicate keep the child ids in order, and the duplicate holds its own
    // child objects instead of sharing the originals.
    std::unique_ptr<CActionRandomAction> random(Make<CActionRandomAction>({4, 5}));
    const std::string text = SaveText(*random);
    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Ids(*static_cast<CActionRandomAction*>(read.get())), (std::vector<int32_t>{4, 5}));
    std::unique_ptr<CObject> duplicate(random->Duplicate());
    EXPECT_EQ(Ids(*static_cast<CActionRandomAction*>(duplicate.get())), (std::vector<int32_t>{4, 5}));
    EXPECT_NE(static_cast<CActionRandomAction*>(duplicate.get())->GetAction(0), random->GetAction(0));
}

// The labels and targets the editor's conversion menu offers for an object, in list order.
std::vector<std::string> Offers(CObject* object, std::vector<CClassInfo*>* targets = nullptr) {
    // Walks the global translator list in link order and keeps a translator only when CanTranslate
    // returns a non-empty label, recording the target class alongside it when targets is given.
    std::vector<std::string> labels;
    for (CTranslator* translator = GetTranslatorList(); translator != nullptr; translator = translator->GetNext()) {
        CClassInfo* target = nullptr;
        const CJString label = translator->CanTranslate(object, &target);
        if (label.IsEmpty())
            continue;
        labels.emplace_back(label.GetText());
        if (targets != nullptr)
            targets->push_back(target);
    }
    return labels;
}

TEST(ActionTest, TheTranslatorsOfASequenceInMenuOrder) {
    ASSERT_NE(&g_MultiActionToActionTranslator, nullptr);
    // With three children the offers are: wrap the sequence in a simultaneous group (labelled with
    // the source class), convert to random, convert to shuffled, convert to simultaneous, and no
    // conversion to the sequence's own class.
    std::unique_ptr<CActionSequence> sequence(Make<CActionSequence>({1, 2, 3}));
    std::vector<CClassInfo*> targets;
    EXPECT_EQ(Offers(sequence.get(), &targets),
              (std::vector<std::string>{"Simultaneous Actions(ActionSequence, ...)", "ActionRandomAction",
                                        "ActionShuffledSequence", "Simultaneous Actions"}));
    EXPECT_EQ(targets, (std::vector<CClassInfo*>{
                           CActionMultipleActions::SGetClassInfo(), CActionRandomAction::SGetClassInfo(),
                           CActionShuffledSequence::SGetClassInfo(), CActionSimultaneousActions::SGetClassInfo()}));

    // With exactly one child, an unwrap offer comes first, labelled with the child's user name and
    // targeting the child's class.
    std::unique_ptr<CActionSequence> one(Make<CActionSequence>({1}));
    targets.clear();
    EXPECT_EQ(Offers(one.get(), &targets),
              (std::vector<std::string>{"Single Test Record action", "Simultaneous Actions(ActionSequence, ...)",
                                        "ActionRandomAction", "ActionShuffledSequence", "Simultaneous Actions"}));
    EXPECT_EQ(targets.front(), CActionTestRecord::SGetClassInfo());
    // A lone null child is still offered for unwrapping, as "Single Action" with the base CAction
    // class as its target.
    std::unique_ptr<CActionSequence> nullEntry(Make<CActionSequence>({0}));
    targets.clear();
    EXPECT_EQ(Offers(nullEntry.get(), &targets).front(), "Single Action");
    EXPECT_EQ(targets.front(), CAction::SGetClassInfo());

    // A shuffled sequence is offered the plain sequence in place of itself.
    std::unique_ptr<CActionShuffledSequence> shuffled(Make<CActionShuffledSequence>({1, 2}));
    EXPECT_EQ(Offers(shuffled.get()),
              (std::vector<std::string>{"Simultaneous Actions(ActionShuffledSequence, ...)", "ActionRandomAction",
                                        "ActionSequence", "Simultaneous Actions"}));

    CActionTestRecord record(1);
    // A single action that is no container only gets the wrapping offer.
    EXPECT_EQ(Offers(&record), (std::vector<std::string>{"Simultaneous Actions(ActionTestRecord, ...)"}));

    // An add expression is offered the six comparison operators in this order, and none of the
    // other arithmetic classes.
    std::unique_ptr<CExpressionAdd> add(new CExpressionAdd());
    EXPECT_EQ(Offers(add.get()),
              (std::vector<std::string>{"!= Not Equal", "== Equal", ">= Greater Than or Equal to", "> Greater Than",
                                        "<= Less Than or Equal to", "< Less Than"}));
}

// Returns the first translator whose label matches exactly, or nullptr; passing null as the target
// asks only for the label.
CTranslator* FindTranslator(CObject* object, const char* label) {
    for (CTranslator* translator = GetTranslatorList(); translator != nullptr; translator = translator->GetNext())
        if (translator->CanTranslate(object, nullptr).CompareText(label) == 0)
            return translator;
    return nullptr;
}

// None of the sources handed to Translate is deleted by the test afterwards, and the wrapper is
// released from its unique_ptr before it is unwrapped.
TEST(ActionTest, TranslationsKeepWhatTheClassesShare) {
    CActionSequence* sequence = Make<CActionSequence>({1, 2, 3});
    CTranslator* toRandom = FindTranslator(sequence, "ActionRandomAction");
    ASSERT_NE(toRandom, nullptr);
    std::unique_ptr<CObject> random(toRandom->Translate(sequence));
    ASSERT_EQ(random->GetClassInfo(), CActionRandomAction::SGetClassInfo());
    EXPECT_EQ(Ids(*static_cast<CActionRandomAction*>(random.get())), (std::vector<int32_t>{1, 2, 3}));

    auto* add = new CExpressionAdd();
    add->m_pOperandA = new CExpressionNumber(3);
    add->m_pOperandB = new CExpressionNumber(5);
    // The operands survive translation, so the less-than node describes itself as "(3<5)".
    std::unique_ptr<CObject> less(FindTranslator(add, "< Less Than")->Translate(add));
    ASSERT_EQ(less->GetClassInfo(), CExpressionIfLessThan::SGetClassInfo());
    CJString text;
    less->Describe(text, nullptr);
    EXPECT_STREQ(text.GetText(), "(3<5)");

    // Wrapping keeps the same record object as the group's only child, and unwrapping gives back
    // that same pointer, so the single delete frees it.
    auto* record = new CActionTestRecord(7);
    std::unique_ptr<CObject> wrapped(
        FindTranslator(record, "Simultaneous Actions(ActionTestRecord, ...)")->Translate(record));
    ASSERT_EQ(wrapped->GetClassInfo(), CActionSimultaneousActions::SGetClassInfo());
    auto* group = static_cast<CActionSimultaneousActions*>(wrapped.get());
    ASSERT_EQ(group->GetActionCount(), 1);
    EXPECT_EQ(group->GetAction(0), record);

    CObject* single = FindTranslator(group, "Single Test Record action")->Translate(wrapped.release());
    EXPECT_EQ(single, record);
    delete single;

    // Unwrapping an empty sequence yields nullptr.
    std::unique_ptr<CObject> nothing(g_MultiActionToActionTranslator.Translate(Make<CActionSequence>({})));
    EXPECT_EQ(nothing, nullptr);
}

} // namespace
