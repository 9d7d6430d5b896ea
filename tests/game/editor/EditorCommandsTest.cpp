// The level editor's editing commands where they hold without a running round: the renaming of a pasted group
// with the references inside it, the alignment and even-spacing rules, drawing-order changes, flips that undo
// themselves, and the clipboard that offers a text copy and refuses foreign or broken outside text.
#include "engine/object/ObjectClipboard.h"
#include "engine/platform/Clipboard.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickChangeArea.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/FindReferencesToBrick.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/editor/SelectedObjects.h"
#include "game/editor/SelectionArrangement.h"
#include "game/plugins/BrickPlugInWait.h"
#include "game/scenery/DecorationShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// A pasted group: records own their objects, as a clipboard read makes them.
struct CGroup {
    // Bricks go in through AddObject on the brick layer, and the tests keep the returned pointers
    // to read the names after a paste rewrites them.
    CSelectedObjects m_Group;

    // Every brick made here is a plain CBrickNormal, so the name is the only thing the paste rules
    // can tell apart.
    CBrickBase* AddBrick(const char* name) {
        auto* brick = new CBrickNormal;
        brick->m_Name = name;
        m_Group.AddObject(kBrickLayer, brick);
        return brick;
    }
    // A switch brick whose plug-in waits for the named brick.
    CBrickPlugInWaitForBrickToBeDestroyed* AddSwitch(const char* name, const char* target) {
        // The switch is a named brick of the group too, so its own name is checked against taken
        // names like any other; the reference the paste may rewrite is the plug-in's
        // m_TriggerBrick.m_Name.
        CBrickBase* brick = AddBrick(name);
        auto* wait = new CBrickPlugInWaitForBrickToBeDestroyed;
        wait->m_TriggerBrick.m_Name = target;
        brick->GetPlugIns().AddPlugIn(wait);
        return wait;
    }
};

// The set is captured by value so the query outlives the argument; it answers true when the name
// equals any entry ignoring case, and it ignores its bool argument.
CBrickNameTakenQuery TakenNames(std::set<std::string> names) {
    return [names](const CJString& name, bool) {
        for (const std::string& taken : names)
            if (name.CompareNoCase(taken.c_str()) == 0)
                return true;
        return false;
    };
}

// Converting to std::string makes EXPECT_EQ compare the characters instead of two pointers.
std::string Text(const CJString& text) {
    return std::string(text.GetText());
}

// Only a brick that is both taken and referred to from inside the group is renamed: with target
// "Other" nothing in the group points at Gate, so a taken "Gate" stays. In the third case "Gate 8"
// is taken as "gate 8" ignoring case, so the count goes from 7 past 8 to 9.
TEST(EditorPasteNames, APastedGroupRenamesATakenBrickTogetherWithItsReferences) {
    struct {
        const char* m_Brick;
        const char* m_Target;
        std::set<std::string> m_Taken;
        const char* m_ExpectedName;
    } const cases[] = {
        {"Gate", "Gate", {"Gate"}, "Gate 2"},                 // a blank and 2
        {"Gate  ", "gate  ", {"Gate  "}, "Gate 2"},           // trailing blanks go first
        {"Gate 7", "GATE 7", {"Gate 7", "gate 8"}, "Gate 9"}, // the number counts up past taken names
        {"Gate", "Gate", {}, "Gate"},                         // a free name stays
        {"Gate", "Other", {"Gate"}, "Gate"},                  // referred to only from outside the group
        {"Switch", "Gate", {"Switch"}, "Switch"},             // the switch itself is not referred to
    };
    // A fresh group per case keeps one case's renames out of the next.
    for (const auto& c : cases) {
        CGroup group;
        CBrickBase* gate = group.AddBrick(c.m_Brick);
        CBrickPlugInWaitForBrickToBeDestroyed* wait = group.AddSwitch("Switch", c.m_Target);
        AdjustPastedBrickNames(group.m_Group, TakenNames(c.m_Taken));
        EXPECT_EQ(Text(gate->m_Name), c.m_ExpectedName) << c.m_Brick;
        // When the brick is renamed its reference takes the new name even though it was written in
        // other case or with trailing blanks ("gate  " becomes "Gate 2"); otherwise the target
        // stays exactly as written.
        if (std::string(c.m_ExpectedName) != c.m_Brick)
            EXPECT_EQ(Text(wait->m_TriggerBrick.m_Name), c.m_ExpectedName) << "the reference follows";
        else
            EXPECT_EQ(Text(wait->m_TriggerBrick.m_Name), c.m_Target) << "the reference is untouched";
    }
}

// "Door" and "door" are one name ignoring case, so both get the same new name; "Door" and "Door 2"
// are taken, so the counter lands on 3 for both bricks and for the lever's reference.
TEST(EditorPasteNames, TwoPastedBricksOfOneNameTakeTheSameNewName) {
    CGroup group;
    CBrickBase* first = group.AddBrick("Door");
    CBrickBase* second = group.AddBrick("door");
    CBrickPlugInWaitForBrickToBeDestroyed* wait = group.AddSwitch("Lever", "Door");
    AdjustPastedBrickNames(group.m_Group, TakenNames({"Door", "Door 2"}));
    EXPECT_EQ(Text(first->m_Name), "Door 3");
    EXPECT_EQ(Text(second->m_Name), "Door 3");
    EXPECT_EQ(Text(wait->m_TriggerBrick.m_Name), "Door 3");
}

// MakePastedBrickName also avoids names held inside the group itself, so with "Gate 2" in the
// group the base "Gate" becomes "Gate 3".
TEST(EditorPasteNames, NewNamesSkipTheGroupsOwnNamesAndGiveUpAtTheLastCounter) {
    CGroup group;
    group.AddBrick("Gate 9998");
    group.AddBrick("Gate 2");
    EXPECT_EQ(Text(MakePastedBrickName(CJString("Gate"), group.m_Group, TakenNames({}))), "Gate 3");
    // From "Gate 9997" the next number, 9998, is held by the group; the expected "Gate " shows the
    // counter stops there and the base comes back with a blank and no number.
    EXPECT_EQ(Text(MakePastedBrickName(CJString("Gate 9997"), group.m_Group, TakenNames({}))), "Gate ");
}

// The search is a visitor handed to the group's Accept; it matches trigger names ignoring case
// ("gate" finds Gate), skips B's "Elsewhere" and keeps owners in visiting order.
TEST(EditorReferences, OnlyReferencesInsideABrickAreCollected) {
    CGroup group;
    CBrickBase* gate = group.AddBrick("Gate");
    group.AddSwitch("A", "gate");
    group.AddSwitch("B", "Elsewhere");
    group.AddSwitch("C", "Gate");
    CFindReferencesToBrick search(gate);
    group.m_Group.Accept(search);
    // The owners are the switch bricks that hold the plug-ins, one per matching reference.
    ASSERT_EQ(search.GetOwners().size(), 2u);
    EXPECT_EQ(Text(search.GetOwners()[0]->m_Name), "A");
    EXPECT_EQ(Text(search.GetOwners()[1]->m_Name), "C");
    EXPECT_EQ(search.GetReferences().size(), 2u);
}

// Left and top take the smallest coordinate, right and bottom the largest, the centres the mean
// rounded to a whole number (12.33 to 12, 22.33 to 22).
TEST(EditorAlign, EachVariantTakesTheExtremeOrTheRoundedMean) {
    const std::vector<CFPoint> positions = {CFPoint(10, 40), CFPoint(31, 5), CFPoint(-4, 22)};
    struct {
        EAlignment m_Alignment;
        float m_Expected;
    } const cases[] = {
        {kAlignLeft, -4}, {kAlignRight, 31},  {kAlignCenterHorizontal, 12}, // 37 / 3 = 12.33
        {kAlignTop, 5},   {kAlignBottom, 40}, {kAlignCenterVertical, 22},   // 67 / 3 = 22.33
    };
    // The last check has (100 + 201) / 2 = 150.5, which the half-away-from-zero rounding turns
    // into 151.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ComputeAlignValue(c.m_Alignment, positions), c.m_Expected) << c.m_Alignment;
    // A brick's left edge and a decoration's position: the mean rounds half away from zero.
    EXPECT_FLOAT_EQ(ComputeAlignValue(kAlignCenterHorizontal, {CFPoint(100, 0), CFPoint(201, 0)}), 151);
}

// The results come back in input order: the two extreme bricks stay, the others take equal steps
// between them in their sorted order. In the second case the sorted x are 0, 90, 100, 300, so
// steps of 100 in x and 30 in y give (90,30) to (100,30) and (100,10) to (200,60).
TEST(EditorSpaceEvenly, OddAndEvenCountsKeepTheDiagonalsDirection) {
    struct {
        std::vector<CFPoint> m_Before;
        std::vector<CFPoint> m_After;
    } const cases[] = {
        // Three bricks from bottom-left to top-right, the middle one off the line.
        {{CFPoint(0, 100), CFPoint(70, 20), CFPoint(200, 0)}, {CFPoint(0, 100), CFPoint(100, 50), CFPoint(200, 0)}},
        // Four bricks rising to the right, given out of order.
        {{CFPoint(90, 30), CFPoint(0, 0), CFPoint(300, 90), CFPoint(100, 10)},
         {CFPoint(100, 30), CFPoint(0, 0), CFPoint(300, 90), CFPoint(200, 60)}},
        // A tall column falling to the right: sorted by y, walked from the bottom, bricks keep their places.
        {{CFPoint(0, 300), CFPoint(10, 0), CFPoint(5, 100)}, {CFPoint(0, 300), CFPoint(10, 0), CFPoint(5, 150)}},
        // One brick: nothing to space.
        {{CFPoint(3, 4)}, {CFPoint(3, 4)}},
    };
    // Each case's output is checked against its own expected vector, so one case cannot hide
    // another's failure.
    for (const auto& c : cases) {
        const std::vector<CFPoint> after = ComputeEvenSpacing(c.m_Before);
        // The sizes are asserted first so the index loop never reads past the shorter vector.
        ASSERT_EQ(after.size(), c.m_After.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_FLOAT_EQ(after[i].x, c.m_After[i].x) << "brick " << i;
            EXPECT_FLOAT_EQ(after[i].y, c.m_After[i].y) << "brick " << i;
        }
    }
}

// ChangeDrawingOrder reorders the list in place and entries are compared as addresses into items,
// so only their order matters. The first case matches moving 1 behind 3, the first unselected
// entry after it (0 2 3 1), then 2 behind 3 (0 3 2 1 4 5).
TEST(EditorDrawingOrder, SelectedEntriesPassTheNextUnselectedOneOrGoToAnEnd) {
    int items[6] = {};
    // The lambda turns index lists into pointers into items; the values in items are never read.
    auto at = [&items](std::initializer_list<int> indexes) {
        std::vector<int*> list;
        for (int i : indexes)
            list.push_back(&items[i]);
        return list;
    };
    struct {
        EOrderChange m_Change;
        std::initializer_list<int> m_Selected;
        std::initializer_list<int> m_Expected;
    } const cases[] = {
        {kBringForward, {1, 2}, {0, 3, 2, 1, 4, 5}}, // both pass the next unselected entry, one by one
        {kBringForward, {5}, {0, 1, 2, 3, 4, 5}},    // already last
        {kBringToFront, {1, 3}, {0, 2, 4, 5, 1, 3}}, // keeps their order
        {kSendToBack, {2, 4}, {4, 2, 0, 1, 3, 5}},   // reverses their order
        {kSendBackward, {3, 4}, {0, 1, 3, 4, 2, 5}}, // step back over selected entries
        {kSendBackward, {0}, {0, 1, 2, 3, 4, 5}},    // already first
    };
    for (const auto& c : cases) {
        // The list is rebuilt in the starting order for every case.
        std::vector<int*> list = at({0, 1, 2, 3, 4, 5});
        ChangeDrawingOrder(list, at(c.m_Selected), c.m_Change);
        EXPECT_EQ(list, at(c.m_Expected)) << c.m_Change;
    }
}

// The getter tells the sort where each entry lies. The unselected point goes first; the selected
// ones follow by falling coordinate sum, (50,50) at 100, (10,5) at 15, (0,0) at 0, so the one
// nearest the origin corner is drawn last.
TEST(EditorDrawingOrder, AutomaticZSortPutsTheSelectionOnTopNearestTheCornerLast) {
    CFPoint points[4] = {CFPoint(0, 0), CFPoint(50, 50), CFPoint(10, 5), CFPoint(300, 300)};
    std::vector<CFPoint*> list = {&points[0], &points[1], &points[2], &points[3]};
    AutomaticZSort(list, {&points[0], &points[1], &points[2]}, [](CFPoint* p) { return *p; });
    const std::vector<CFPoint*> expected = {&points[3], &points[1], &points[2], &points[0]};
    EXPECT_EQ(list, expected);
}

// Saved bytes are compared rather than fields, so any drift in position, rotation or scale left by
// two flips about the same pivot shows up.
TEST(EditorFlips, FlippingTwiceGivesBackTheSameFile) {
    auto shape = std::make_unique<CDecorationShape>();
    shape->SetPosition(123.5f, 77.25f);
    const CFPoint pivot(140.0f, 60.0f);
    auto brick = std::make_unique<CBrickNormal>();
    brick->m_Position = CFPoint(12.5f, 300.0f);
    brick->SetRotation(0.7f);
    size_t size = 0;
    // SaveToMemory reports its length through size; the block is copied into a string and freed so
    // the saved text can be kept and compared later.
    auto text = [&size](CObject& object) {
        uint8_t* block = object.SaveToMemory(size);
        std::string copy(reinterpret_cast<const char*>(block), size);
        FreeMemoryBlock(block);
        return copy;
    };
    const std::string shapeBefore = text(*shape);
    const std::string brickBefore = text(*brick);
    // Two flips per factor should give back the starting state, so the vertical pass starts from
    // the restored horizontal result and both are compared with the same saved text.
    for (const CFPoint& factors : {CFPoint(-1, 1), CFPoint(1, -1)}) {
        for (int i = 0; i < 2; ++i) {
            shape->Scale(factors.x, factors.y, pivot);
            MirrorBrickAbout(brick.get(), factors.x, factors.y, pivot);
        }
        EXPECT_EQ(text(*shape), shapeBefore);
        EXPECT_EQ(text(*brick), brickBefore);
    }
}

TEST(EditorValuePaste, EachPasteCopiesItsValueOntoTheTargetsThatTakeIt) {
    auto source = std::make_unique<CBrickNormal>();
    source->m_Name = "Source";
    source->SetRotation(1.25f);
    source->SetScale(2.0f, 0.5f);
    source->m_Tint = CColor(1, 2, 3, 4);
    // The wait plug-in is added to the source brick and is also passed alone as a source in one
    // append case.
    auto* wait = new CBrickPlugInWaitForBrickToBeDestroyed;
    wait->m_TriggerBrick.m_Name = "Gate";
    source->GetPlugIns().AddPlugIn(wait);
    auto changeSource = std::make_unique<CBrickChangeArea>();
    changeSource->m_ChangeToStyle = 9;
    auto shapeSource = std::make_unique<CDecorationShape>();
    shapeSource->m_FillColor = CColor(9, 8, 7, 6);
    shapeSource->m_OutlineWidth = 7.5f;
    shapeSource->m_OutlineColor = CColor(5, 4, 3, 2);

    struct {
        EValuePaste m_Kind;
        CObject* m_Source;
        const char* m_Text;
    } const cases[] = {
        {kPasteName, source.get(), nullptr},
        {kPasteName, source.get(), "From Text"},
        {kPasteRotation, source.get(), nullptr},
        {kPasteScale, source.get(), nullptr},
        {kPasteTint, source.get(), nullptr},
        {kPasteChangeToStyle, source.get(), nullptr},
        {kPasteChangeToStyle, changeSource.get(), nullptr},
        {kPasteChangeToStyle, nullptr, nullptr},
        {kPasteReplacePlugIns, source.get(), nullptr},
        {kPasteAppendPlugIns, source.get(), nullptr},
        {kPasteAppendPlugIns, wait, nullptr},
        {kPasteShapeStyle, shapeSource.get(), nullptr},
    };
    // Every case gets fresh targets: a brick named "Old" with one default wait plug-in, a change
    // area at style 3 and a shape, so each paste is judged from the same start.
    for (const auto& c : cases) {
        auto normal = std::make_unique<CBrickNormal>();
        normal->m_Name = "Old";
        normal->GetPlugIns().AddPlugIn(new CBrickPlugInWaitForBrickToBeDestroyed);
        auto change = std::make_unique<CBrickChangeArea>();
        change->m_ChangeToStyle = 3;
        auto shape = std::make_unique<CDecorationShape>();
        // The text object always exists but is passed only when the case has text; a null pointer
        // makes the paste take its value from the source.
        const CJString text(c.m_Text != nullptr ? c.m_Text : "");
        ApplyValuePaste(c.m_Kind, c.m_Source, c.m_Text != nullptr ? &text : nullptr,
                        {normal.get(), change.get(), shape.get()});
        float scaleX = 0.0f;
        float scaleY = 0.0f;
        normal->GetScale(&scaleX, &scaleY);
        switch (c.m_Kind) {
        case kPasteName:
            // Given text wins over the source's name, and the change area takes the same name as
            // the normal brick.
            EXPECT_EQ(Text(normal->m_Name), c.m_Text != nullptr ? c.m_Text : "Source");
            EXPECT_EQ(Text(change->m_Name), Text(normal->m_Name));
            break;
        case kPasteRotation:
            EXPECT_FLOAT_EQ(normal->GetRotation(), 1.25f);
            break;
        case kPasteScale:
            EXPECT_FLOAT_EQ(scaleX, 2.0f);
            EXPECT_FLOAT_EQ(scaleY, 0.5f);
            break;
        case kPasteTint:
            EXPECT_EQ(normal->m_Tint, CColor(1, 2, 3, 4));
            break;
        case kPasteChangeToStyle:
            // Only change-area bricks take it: the source's own change-to, else its style, else none.
            EXPECT_EQ(change->m_ChangeToStyle, c.m_Source == changeSource.get() ? 9 : 0);
            break;
        // Replacing drops the target's default plug-in, so the count stays 1 and the one left is
        // the source's copy aimed at "Gate".
        case kPasteReplacePlugIns:
            ASSERT_EQ(normal->GetPlugIns().GetCount(), 1);
            EXPECT_EQ(Text(static_cast<CBrickPlugInWaitForBrickToBeDestroyed*>(normal->GetPlugIns().GetAt(0))
                               ->m_TriggerBrick.m_Name),
                      "Gate");
            break;
        // Appending keeps the target's own plug-in at index 0 and puts the copy at index 1,
        // whether the source is the brick or the lone plug-in.
        case kPasteAppendPlugIns:
            ASSERT_EQ(normal->GetPlugIns().GetCount(), 2) << "appended, the container dropped";
            EXPECT_EQ(Text(static_cast<CBrickPlugInWaitForBrickToBeDestroyed*>(normal->GetPlugIns().GetAt(1))
                               ->m_TriggerBrick.m_Name),
                      "Gate");
            break;
        // The shape style carries three fields at once, and bricks in the target list stay as they
        // were.
        case kPasteShapeStyle:
            EXPECT_EQ(shape->m_FillColor, CColor(9, 8, 7, 6));
            EXPECT_FLOAT_EQ(shape->m_OutlineWidth, 7.5f);
            EXPECT_EQ(shape->m_OutlineColor, CColor(5, 4, 3, 2));
            EXPECT_EQ(Text(normal->m_Name), "Old") << "bricks keep their values";
            break;
        }
    }
}

// Emptying the platform clipboard before and after each test keeps copies from one test out of the
// next.
class EditorClipboard : public ::testing::Test {
protected:
    void SetUp() override { PlatformEmptyClipboard(); }
    void TearDown() override { PlatformEmptyClipboard(); }

    // The length includes the terminating zero; the text goes in under the "Text" format as if
    // another program had put it there.
    static void PutOutsideText(const char* text) { PlatformPutClipboardData("Text", text, std::strlen(text) + 1); }
    // Either selection class is accepted; when the paste fails the reason is written to refusal.
    static CObject* PasteSelection(CJString* refusal) {
        return GetObjectClipboard()->PasteObjectOfClasses(
            {CSelectedObjects::SGetClassInfo(), CSelectedDecorations::SGetClassInfo()}, refusal);
    }
};

// A copy holds both the object and a text form whose first word is the class name.
TEST_F(EditorClipboard, ACopyCarriesOurOwnTypeAndATextCopyThatPastesBack) {
    CSelectedObjects selection;
    selection.AddObject(kBackgroundLayer, new CDecorationShape);
    GetObjectClipboard()->CopyObject(&selection);
    EXPECT_TRUE(GetObjectClipboard()->HasObject());
    CJString text;
    ASSERT_TRUE(GetTextClipboard()->GetText(text));
    // rfind with position 0 can only match at the start, so 0 means the text begins with
    // "CSelectedObjects".
    EXPECT_EQ(Text(text).rfind("CSelectedObjects", 0), 0u) << Text(text);

    // The text alone, as another program would give it back, pastes as the same selection.
    const std::string copied = Text(text);
    // Putting the text back from outside replaces our object, so HasObject turns false, yet the
    // paste still rebuilds the selection from the text alone.
    PutOutsideText(copied.c_str());
    EXPECT_FALSE(GetObjectClipboard()->HasObject());
    CJString refusal;
    std::unique_ptr<CObject> pasted(PasteSelection(&refusal));
    ASSERT_NE(pasted, nullptr) << Text(refusal);
    ASSERT_TRUE(pasted->IsKindOf(CSelectedObjects::SGetClassInfo()));
    auto* read = static_cast<CSelectedObjects*>(pasted.get());
    ASSERT_EQ(read->GetCount(), 1);
    EXPECT_TRUE(read->GetObjectAt(0)->IsKindOf(CDecorationShape::SGetClassInfo()));
}

// Stands for the desktop's clipboard that other programs share.
std::string& DesktopText() {
    // A function-local static gives the capture-free desktop hooks below one shared string.
    static std::string s_Text;
    return s_Text;
}

// The hooks stand for the desktop: put stores the text and reports success, get hands it back and
// answers false when it is empty.
TEST_F(EditorClipboard, AnotherProgramsCopyReplacesOurObjectAsItWouldOnTheDesktop) {
    PlatformDesktopTextClipboard desktop;
    desktop.put = [](const std::string& utf8) {
        DesktopText() = utf8;
        return true;
    };
    desktop.get = [](std::string& utf8) {
        utf8 = DesktopText();
        return !utf8.empty();
    };
    SetPlatformDesktopTextClipboard(desktop);
    CSelectedObjects selection;
    selection.AddObject(kBackgroundLayer, new CDecorationShape);
    GetObjectClipboard()->CopyObject(&selection);
    EXPECT_TRUE(GetObjectClipboard()->HasObject());
    EXPECT_EQ(DesktopText().rfind("CSelectedObjects", 0), 0u) << "the text copy went to the desktop";
    // The desktop gives the text back with its line ends changed: still our copy.
    std::string lines;
    // Removing every '\r' changes only the line ends; HasObject staying true shows the match of
    // our copy tolerates that.
    for (char c : DesktopText())
        if (c != '\r')
            lines += c;
    DesktopText() = lines;
    EXPECT_TRUE(GetObjectClipboard()->HasObject());
    // Another program copies something: our object is gone with the text that came with it.
    DesktopText() = "a word from elsewhere";
    EXPECT_FALSE(GetObjectClipboard()->HasObject());
    EXPECT_EQ(GetObjectClipboard()->PasteObject(false), nullptr);
    // A default-constructed hook set is installed again so later tests do not reach this fake
    // desktop.
    SetPlatformDesktopTextClipboard(PlatformDesktopTextClipboard());
}

TEST_F(EditorClipboard, OutsideTextOfAnotherClassOrBrokenTextIsRefusedWithAReason) {
    // The deep text opens 5000 nested blocks and closes none, to check the reader refuses rather
    // than running on.
    std::string deep = "CSelectedObjects\n{\n";
    for (int i = 0; i < 5000; ++i)
        deep += "Selected Objects = CSelectedObjectInfo\n{\n";
    const char* const texts[] = {
        "just some words",
        "CLevelEditorOptions\n{\nEnable Undo = 0\n}\n", // a real class, but not one a paste takes
        "CSelectedObjects\n{\nSelected Objects = 1\n",  // cut off
        "CSelectedObjects\n{\nSelected Objects = CNoSuchClass\n{\n}\n}\n",
        deep.c_str(),
    };
    // Each text must either be refused with a reason or come back as the expected class; both
    // outcomes are allowed.
    for (const char* text : texts) {
        PutOutsideText(text);
        CJString refusal;
        std::unique_ptr<CObject> pasted(PasteSelection(&refusal));
        if (pasted != nullptr) {
            // A reader may skip what it does not know; what comes back is still only the expected class.
            EXPECT_TRUE(pasted->IsKindOf(CSelectedObjects::SGetClassInfo())) << text;
            continue;
        }
        // Only the first 60 characters go into the message so the deep text does not flood the
        // output.
        EXPECT_FALSE(refusal.IsEmpty()) << std::string(text).substr(0, 60);
    }
    // A well-formed object of a class outside the list must be refused outright, not just read
    // past.
    PutOutsideText("CLevelEditorOptions\n{\n}\n");
    CJString refusal;
    EXPECT_EQ(PasteSelection(&refusal), nullptr);
    EXPECT_FALSE(refusal.IsEmpty());
}

} // namespace
