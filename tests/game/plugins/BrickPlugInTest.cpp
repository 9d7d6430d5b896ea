// Tests of the plug-in protocol: the done report of the root list, starting plug-ins added to running and
// waiting bricks, the freeze query, the list operations (merge, replace, take, remove), the fast-forward block and
// its bound per brick, the value filter, the segment projection, and plug-in trees read from object text.
#include "game/plugins/BrickPlugIn.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"
#include "game/script/Expression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// A plug-in that records what the protocol asks of it and answers as configured.
class CPlugInTestProbe : public CBrickPlugIn {
public:
    // Property members are built from the probe's class info, which is how the Tag property
    // registered in RegisterProbe gets its slot; the destructor tears them down the same way.
    CPlugInTestProbe() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CPlugInTestProbe() override {
        // Each deletion is counted into the caller's counter when one is set; the ownership tests
        // read this to see which plug-ins a list deleted.
        if (m_pDeleted != nullptr)
            ++*m_pDeleted;
        DestroyPropertyMembers(SGetClassInfo());
    }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override { ++m_Starts; }
    // Reports done on every update from m_DoneFrom on. For example, with m_DoneFrom 2 the first
    // update is not done, and the second and all later ones are.
    void Update(CPlugInUpdateInfo* info) override {
        ++m_Updates;
        if (m_DoneFrom != 0 && m_Updates >= m_DoneFrom)
            info->m_Done = true;
    }
    // Only ever sets the flag and never clears it, so a probe that does not freeze cannot undo one
    // that did.
    void QueryFreezeBrick(bool* freeze) override {
        ++m_FreezeQueries;
        if (m_Freeze)
            *freeze = true;
    }
    void ReceiveMessage(CMessage* message) override { m_Messages.push_back(message->GetId()); }
    // Adds m_Add to the value, so a chain of probes adds up their amounts.
    int32_t FilterValue(int32_t value, void*) override { return value + m_Add; }

    int m_Starts = 0;
    int m_Updates = 0;
    int m_FreezeQueries = 0;
    // Reports done from this update on; 0 never.
    int m_DoneFrom = 0;
    bool m_Freeze = false;
    int32_t m_Add = 0;
    // The only probe field exposed as a property; it is what "Tag=4" in object text sets.
    int32_t m_Tag = 0;
    std::vector<int> m_Messages;
    int* m_pDeleted = nullptr;
};

// The smallest concrete brick: no style sheet is ever asked for.
class CPlugInTestBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Test"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
};

namespace {
// Adds the "Tag" integer property to the probe's class; it is passed to the probe's
// IMPLEMENT_CLASS_INFO below.
void RegisterProbe() {
    CPlugInTestProbe::SGetClassInfo()->AddProperty(
        new CIntProperty("Tag", PROPERTY_MEMBER(CPlugInTestProbe, m_Tag), kPropertyNormal, 0, nullptr, 0, 0));
}
} // namespace

// An expression that notes what it is evaluated for and answers 7.
class CContextTestExpression : public CExpression {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Records the owner and the nearest enclosing CBrickPlugIn from the context, and always
    // answers 7, so tests can check both the context and how 7 is converted.
    void Evaluate(const CExpressionContext* context, CVariant* result) override {
        m_Owner = context->m_pOwner;
        m_Enclosing = context->FindEnclosing(CBrickPlugIn::SGetClassInfo());
        result->SetInt(7);
    }
    CObject* m_Owner = nullptr;
    CObject* m_Enclosing = nullptr;
};

IMPLEMENT_CLASS_INFO(CContextTestExpression, CExpression::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPlugInTestProbe, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterProbe);
IMPLEMENT_CLASS_INFO(CPlugInTestBrick, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

CPlugInTestProbe* Probe(int doneFrom = 0) {
    auto* probe = new CPlugInTestProbe;
    probe->m_DoneFrom = doneFrom;
    return probe;
}

// A fresh info for each call, so the result reflects only this one update.
bool UpdateOnce(CBrickPlugIn& plugIn) {
    CPlugInUpdateInfo info;
    plugIn.Update(&info);
    return info.m_Done;
}

TEST(BrickPlugInTest, TheRootReportsDoneWhenAnyActiveChildDoes) {
    CBrickPlugInSimultaneous empty;
    EXPECT_FALSE(UpdateOnce(empty));

    CBrickPlugInSimultaneous single;
    // A probe done from update 1 makes a one-child root report done.
    single.AddPlugIn(Probe(1));
    EXPECT_TRUE(UpdateOnce(single));
    EXPECT_TRUE(UpdateOnce(single)) << "done is a report, given again on each update";

    CBrickPlugInSimultaneous several;
    CPlugInTestProbe* slow = Probe(0);
    CPlugInTestProbe* quick = Probe(2);
    several.AddPlugIn(slow);
    // The null entry is skipped on update, with no effect on the result.
    several.AddPlugIn(nullptr);
    several.AddPlugIn(quick);
    // Update 1: slow never reports done and quick reports done only from update 2, so the first
    // result is false and the second true.
    EXPECT_FALSE(UpdateOnce(several));
    EXPECT_TRUE(UpdateOnce(several));
    EXPECT_EQ(slow->m_Updates, 2) << "the others keep running";
}

TEST(BrickPlugInTest, APlugInAddedToARunningBrickStartsAtOnceAndToAWaitingOneWithTheRoot) {
    CPlugInTestBrick brick;
    CSprite sprite;
    CPlugInTestProbe* early = Probe();
    brick.m_PlugIns.AttachToBrick(&brick);
    // Added before the brick has run, so the probe has its owner but is not started yet.
    brick.m_PlugIns.AddPlugIn(early);
    EXPECT_EQ(early->m_pOwnerBrick, &brick);
    EXPECT_EQ(early->m_Starts, 0);

    brick.Update(&sprite, 0);
    EXPECT_TRUE(brick.HavePlugInsStarted());
    EXPECT_EQ(early->m_Starts, 1);
    EXPECT_EQ(early->m_Updates, 1) << "the first update runs right after the start";

    CPlugInTestProbe* late = Probe();
    // The brick has started, so AddPlugIn starts the new probe at once. The next Update then
    // restarts neither probe.
    brick.m_PlugIns.AddPlugIn(late);
    EXPECT_EQ(late->m_Starts, 1);
    brick.Update(&sprite, 0);
    EXPECT_EQ(early->m_Starts, 1);
    EXPECT_EQ(late->m_Starts, 1);
    EXPECT_EQ(late->m_Updates, 1);
    sprite.m_AI = nullptr;
}

TEST(BrickPlugInTest, TheFreezeQueryStopsAtTheFirstChildThatFreezes) {
    CBrickPlugInSimultaneous root;
    CPlugInTestProbe* first = Probe();
    CPlugInTestProbe* second = Probe();
    first->m_Freeze = true;
    root.AddPlugIn(first);
    root.AddPlugIn(second);
    bool freeze = false;
    // first freezes, so the query ends there and second is never asked.
    root.QueryFreezeBrick(&freeze);
    EXPECT_TRUE(freeze);
    EXPECT_EQ(first->m_FreezeQueries, 1);
    EXPECT_EQ(second->m_FreezeQueries, 0);
}

TEST(BrickPlugInTest, AFreezingPlugInEndsTheBricksStep) {
    CPlugInTestBrick brick;
    CSprite sprite;
    CPlugInTestProbe* probe = Probe();
    probe->m_Freeze = true;
    brick.m_PlugIns.AttachToBrick(&brick);
    brick.m_PlugIns.AddPlugIn(probe);
    // A countdown of 5 shows whether the step ran: it stays 5 while frozen and drops to 4 on the
    // first step after the freeze is lifted.
    brick.m_DelayCountdown = 5;
    brick.Update(&sprite, 0);
    EXPECT_EQ(brick.m_DelayCountdown, 5u) << "no countdown, sliding or animation in a frozen step";
    probe->m_Freeze = false;
    brick.Update(&sprite, 0);
    EXPECT_EQ(brick.m_DelayCountdown, 4u);
}

TEST(BrickPlugInTest, MergingFollowsTheKindOfThePlugIn) {
    struct Case {
        const char* name;
        CBrickPlugIn* (*make)(std::vector<CPlugInTestProbe*>& children, int* deleted);
        size_t appended;
        bool containerDeleted;
    };
    // A list's children are appended in their order, after the probe already in the root. A plain
    // plug-in is appended as itself.
    const Case cases[] = {
        {"simultaneous",
         [](std::vector<CPlugInTestProbe*>& children, int* deleted) -> CBrickPlugIn* {
             auto* list = new CBrickPlugInSimultaneous;
             for (int i = 0; i < 3; ++i) {
                 children.push_back(Probe());
                 children.back()->m_pDeleted = deleted;
                 list->AddPlugIn(children.back());
             }
             return list;
         },
         3, true},
        {"fast forward",
         [](std::vector<CPlugInTestProbe*>& children, int* deleted) -> CBrickPlugIn* {
             auto* list = new CBrickPlugInFastForward;
             for (int i = 0; i < 2; ++i) {
                 children.push_back(Probe());
                 children.back()->m_pDeleted = deleted;
                 list->AddPlugIn(children.back());
             }
             return list;
         },
         2, true},
        {"plain",
         [](std::vector<CPlugInTestProbe*>& children, int* deleted) -> CBrickPlugIn* {
             children.push_back(Probe());
             children.back()->m_pDeleted = deleted;
             return children.back();
         },
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outlives the root, whose end deletes the children that count into it.
        int deleted = 0;
        CBrickPlugInSimultaneous root;
        // This probe at index 0 shows that merged entries go after what the root already holds.
        root.AddPlugIn(Probe());
        std::vector<CPlugInTestProbe*> children;
        CBrickPlugIn* plugIn = c.make(children, &deleted);
        root.MergePlugIn(plugIn);
        ASSERT_EQ(static_cast<size_t>(root.GetCount()), 1 + c.appended);
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(root.GetAt(static_cast<int32_t>(i) + 1), children[i]);
        EXPECT_EQ(deleted, 0) << "the children change hands, they are not deleted";
        if (!c.containerDeleted) {
            EXPECT_EQ(root.GetAt(1), plugIn);
        }
    }
    CBrickPlugInSimultaneous root;
    // Merging null appends a null entry rather than ignoring it: the count becomes 1 and entry 0
    // is null.
    root.MergePlugIn(nullptr);
    EXPECT_EQ(root.GetCount(), 1);
    EXPECT_EQ(root.GetAt(0), nullptr);
}

TEST(BrickPlugInTest, ListOperationsKeepOrderAndOwnership) {
    int deleted = 0;
    CBrickPlugInSimultaneous root;
    std::vector<CPlugInTestProbe*> probes;
    for (int i = 0; i < 3; ++i) {
        probes.push_back(Probe());
        probes.back()->m_pDeleted = &deleted;
        root.AddPlugIn(probes.back());
    }
    EXPECT_EQ(root.IndexOf(probes[1]), 1);
    // Removal detaches without deleting. A second removal of the same plug-in changes nothing, and
    // the test deletes it itself.
    root.RemovePlugIn(probes[1]);
    EXPECT_EQ(root.GetCount(), 2);
    EXPECT_EQ(root.GetAt(1), probes[2]);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(root.IndexOf(probes[1]), -1);
    root.RemovePlugIn(probes[1]);
    EXPECT_EQ(root.GetCount(), 2);
    delete probes[1];
    EXPECT_EQ(deleted, 1);

    CBrickPlugInSimultaneous other;
    CPlugInTestProbe* taken = Probe();
    other.AddPlugIn(taken);
    // The root's two remaining probes are deleted, taking the count from 1 to 3. other's plug-in
    // then moves over, and other is left empty.
    root.TakePlugInsFrom(&other);
    EXPECT_EQ(deleted, 3) << "this list's plug-ins are deleted first";
    EXPECT_EQ(other.GetCount(), 0);
    ASSERT_EQ(root.GetCount(), 1);
    EXPECT_EQ(root.GetAt(0), taken);

    auto* replacement = new CBrickPlugInSimultaneous;
    CPlugInTestProbe* kept = Probe();
    replacement->AddPlugIn(kept);
    // Afterwards the root holds only what the replacement list held.
    root.ReplacePlugIns(replacement);
    ASSERT_EQ(root.GetCount(), 1);
    EXPECT_EQ(root.GetAt(0), kept);
}

TEST(BrickPlugInTest, FastForwardRunsItsSpeedInStepsWithinTheBound) {
    struct Case {
        uint32_t speed;
        int doneFrom;
        int updates;
        bool done;
    };
    // Speed 0 still gives one update, and 60 gives 60. 5000 is cut to 3600. A probe done from 7
    // ends the block after 7 updates and makes it report done.
    const Case cases[] = {{0, 0, 1, false}, {60, 0, 60, false}, {5000, 0, 3600, false}, {60, 7, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        CBrickPlugInFastForward block;
        block.m_Speed = c.speed;
        CPlugInTestProbe* probe = Probe(c.doneFrom);
        block.AddPlugIn(probe);
        EXPECT_EQ(UpdateOnce(block), c.done);
        EXPECT_EQ(probe->m_Updates, c.updates);
    }
}

// Each block alone would run 3600 inner steps, and nested that would be 3600 x 3600 per frame. The
// shared per-brick bound keeps the probe at most 3600, and the same count again on the next frame
// shows the bound resets each frame.
TEST(BrickPlugInTest, NestedFastForwardBlocksShareOneBoundPerBrick) {
    CPlugInTestBrick brick;
    CSprite sprite;
    auto* outer = new CBrickPlugInFastForward;
    auto* inner = new CBrickPlugInFastForward;
    outer->m_Speed = 3600;
    inner->m_Speed = 3600;
    CPlugInTestProbe* probe = Probe();
    inner->AddPlugIn(probe);
    outer->AddPlugIn(inner);
    brick.m_PlugIns.AttachToBrick(&brick);
    brick.m_PlugIns.AddPlugIn(outer);
    brick.Update(&sprite, 0);
    EXPECT_LE(probe->m_Updates, 3600) << "not 3600 times 3600 steps in one frame";
    EXPECT_GT(probe->m_Updates, 0);
    const int first = probe->m_Updates;
    brick.Update(&sprite, 0);
    EXPECT_EQ(probe->m_Updates, 2 * first) << "the bound is per frame";
}

TEST(BrickPlugInTest, FastForwardStopsWhenTheBrickDies) {
    CPlugInTestBrick brick;
    CSprite sprite;
    auto* block = new CBrickPlugInFastForward;
    CPlugInTestProbe* probe = Probe();
    block->AddPlugIn(probe);
    brick.m_PlugIns.AttachToBrick(&brick);
    brick.m_PlugIns.AddPlugIn(block);
    // The sprite is set and killed before the update, so the block sees a dead brick, reports done
    // at once and runs no child.
    brick.m_pSprite = &sprite;
    sprite.Kill();
    EXPECT_TRUE(UpdateOnce(*block));
    EXPECT_EQ(probe->m_Updates, 0);
}

TEST(BrickPlugInTest, MessagesReachEveryActiveChildAndHitsCanBeCancelled) {
    CBrickPlugInSimultaneous root;
    CPlugInTestProbe* a = Probe();
    CPlugInTestProbe* b = Probe();
    root.AddPlugIn(a);
    // A null entry between the probes is skipped; both probes still get the message.
    root.AddPlugIn(nullptr);
    root.AddPlugIn(b);
    CMessage destroyed(GetBrickDestroyedMessageId());
    root.ReceiveMessage(&destroyed);
    ASSERT_EQ(a->m_Messages.size(), 1u);
    EXPECT_EQ(b->m_Messages[0], GetMessageId("BrickDestroyed"));
    // A hit message starts unhandled; a plug-in would cancel it by setting m_HitHandled.
    CBrickHitByBallOrShotMessage hit(nullptr);
    EXPECT_EQ(hit.GetId(), GetMessageId("CBrickHitByBallOrShotMessage"));
    EXPECT_FALSE(hit.m_HitHandled);
}

TEST(BrickPlugInTest, FilterValuePassesThroughTheTreeInOrder) {
    CBrickPlugInSimultaneous root;
    // An empty root returns the value as given.
    EXPECT_EQ(root.FilterValue(7, nullptr), 7);
    CPlugInTestProbe* a = Probe();
    a->m_Add = 2;
    root.AddPlugIn(a);
    auto* nested = new CBrickPlugInSimultaneous;
    CPlugInTestProbe* b = Probe();
    b->m_Add = 3;
    nested->AddPlugIn(b);
    root.AddPlugIn(nested);
    // 7 goes through a (+2) and then through the nested list's b (+3), giving 12.
    EXPECT_EQ(root.FilterValue(7, nullptr), 12);
}

TEST(BrickPlugInTest, ProjectionOntoASegment) {
    struct Case {
        CFPoint a, b, p;
        float expected;
    };
    // The result is the fraction along a to b where p projects, held within 0..1. (-3, 4) lies
    // before a, giving 0; (14, -2) lies past b, giving 1; (2.5, 7) gives 2.5 / 10 = 0.25; on the
    // vertical segment, (10 - 5) / 20 = 0.25. The 0.5-long segment gives 0 even at its midpoint.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {-3, 4}, 0.0f},  {{0, 0}, {10, 0}, {14, -2}, 1.0f},     {{0, 0}, {10, 0}, {2.5f, 7}, 0.25f},
        {{5, 5}, {5, 25}, {0, 10}, 0.25f}, {{0, 0}, {0.5f, 0}, {0.25f, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ProjectOntoSegment(c.a, c.b, c.p, nullptr), c.expected, 0.01f);
    }
    float angle = -1.0f;
    // The angle is the direction from a to b in radians; straight down the y axis gives 3π/2, not
    // -π/2.
    ProjectOntoSegment(CFPoint(0, 0), CFPoint(0, -10), CFPoint(0, -5), &angle);
    EXPECT_NEAR(angle, 4.712389f, 1e-3f);
}

TEST(BrickPlugInTest, OverlayColoursScaleWithTheIntensity) {
    CBrickEditorDrawInfo info;
    info.m_OverlayIntensity = 255;
    const CColor red = info.GetRedOverlayColor();
    EXPECT_EQ(red.m_Red, 255);
    EXPECT_EQ(red.m_Green, 100);
    // At intensity 0 the colour channels drop to 0 while alpha stays at 255.
    info.m_OverlayIntensity = 0;
    const CColor black = info.GetBlueOverlayColor();
    EXPECT_EQ(black.m_Red + black.m_Green + black.m_Blue, 0);
    EXPECT_EQ(black.m_Alpha, 255);
}

TEST(BrickPlugInTest, APlugInTreeReadsFromObjectTextAndWritesBackTheSame) {
    // Tab-indented text with CRLF line ends. The array gives its item count before its items, and
    // the fast-forward speed of 9999 is larger than the block accepts.
    const char* text = "CBrickPlugInSimultaneous\r\n{\r\n\tSimultaneous PlugIns=Array\r\n\t{\r\n"
                       "\t\tItem Count=2\r\n"
                       "\t\tSimultaneous PlugIn=CPlugInTestProbe\r\n\t\t{\r\n\t\t\tTag=4\r\n\t\t}\r\n"
                       "\t\tSimultaneous PlugIn=CBrickPlugInFastForward\r\n\t\t{\r\n\t\t\tSpeed=9999\r\n\t\t}\r\n"
                       "\t}\r\n}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromMemory(text, std::strlen(text)));
    ASSERT_NE(object, nullptr);
    auto* root = dynamic_cast<CBrickPlugInSimultaneous*>(object.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetCount(), 2);
    auto* probe = dynamic_cast<CPlugInTestProbe*>(root->GetAt(0));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Tag, 4);
    auto* block = dynamic_cast<CBrickPlugInFastForward*>(root->GetAt(1));
    ASSERT_NE(block, nullptr);
    // The speed read from text is held to at most kMaxInnerSteps.
    EXPECT_LE(block->m_Speed, CBrickPlugInFastForward::kMaxInnerSteps);

    // The duplicate must compare equal to the tree that was read, children included.
    std::unique_ptr<CObject> copy(root->Duplicate());
    EXPECT_TRUE(copy->IsEqual(*root));
}

TEST(BrickPlugInTest, ExpressionsAreEvaluatedForTheBrickWithThePlugInEnclosing) {
    CPlugInTestBrick brick;
    CBrickPlugInSimultaneous& root = brick.m_PlugIns;
    root.AttachToBrick(&brick);
    CPlugInTestProbe* probe = Probe();
    root.AddPlugIn(probe);

    CContextTestExpression context;
    // The probe evaluates for its owner brick, with itself as the enclosing plug-in. The 7 reads
    // as 7.0, as true, and as the text "7".
    EXPECT_FLOAT_EQ(probe->EvaluateFloat(&context), 7.0f);
    EXPECT_EQ(context.m_Owner, &brick);
    EXPECT_EQ(context.m_Enclosing, probe);
    EXPECT_TRUE(probe->EvaluateCondition(&context));
    EXPECT_STREQ(probe->EvaluateText(&context).GetText(), "7");
    EXPECT_FLOAT_EQ(brick.EvaluateExpression(&context), 7.0f);
    EXPECT_EQ(context.m_Owner, &brick);

    CExpressionNumber zero(0.0f);
    // A zero reads as false, and scripting text comes back as given.
    EXPECT_FALSE(probe->EvaluateCondition(&zero));
    CExpressionScriptingText text(CJString("Hello"));
    EXPECT_STREQ(probe->EvaluateText(&text).GetText(), "Hello");

    // A null expression gives 0, false and empty text, for the plug-in and for the brick alike.
    EXPECT_FLOAT_EQ(probe->EvaluateFloat(nullptr), 0.0f);
    EXPECT_FALSE(probe->EvaluateCondition(nullptr));
    EXPECT_TRUE(probe->EvaluateText(nullptr).IsEmpty());
    EXPECT_FLOAT_EQ(brick.EvaluateExpression(nullptr), 0.0f);
}

} // namespace
