// The level editor over a running round and the files behind it: a round of a set in the player's own folder (held
// in the set's file) may be changed, a round of the bundled data only in a developer copy; opening and closing the
// editor writes nothing, an edit writes the file that holds the round; Delete is an undo step of its own, also
// right after a brick was placed; the editor's options can be saved on a fresh game, where their file is missing.
#include "engine/editors/ObjectEditor.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/WritePaths.h"
#include "engine/object/Property.h"
#include "engine/object/Undo.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelCaps.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickToolPalette.h"
#include "game/editor/EditorMenuCommands.h"
#include "game/editor/EditorTool.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"
#include "tests/TestFolder.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The files the test gives its objects: an object of the map has that path as its file.
std::map<const CObject*, std::string>& ObjectPaths() {
    static std::map<const CObject*, std::string> s_Paths;
    return s_Paths;
}

bool TestFileName(const CObject* object, CJString& path) {
    const auto found = ObjectPaths().find(object);
    if (found == ObjectPaths().end())
        return false;
    path = found->second.c_str();
    return true;
}

bool g_DeveloperCopy = false;
bool TestFeature(const char*) {
    return g_DeveloperCopy;
}

// The selected set as the game links it: one round, held in the file of the holder (the round itself, or a set
// that packs its rounds).
class COneRoundLink : public CProgressLink {
public:
    int GetRoundCount() override { return 1; }
    CBrickLayout* GetRound(int index) override { return index == 0 ? m_Round : nullptr; }
    CObject* GetObjectHoldingRound(int index) override { return index == 0 ? m_Holder : nullptr; }

    CBrickLayout* m_Round = nullptr;
    CObject* m_Holder = nullptr;
};

class EditorRoundFilesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        static const bool s_Hooked = (AddObjectFileNameHook(&TestFileName), true);
        (void)s_Hooked;
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
        std::filesystem::create_directories(m_Folder.Path("Data/Resources/Rounds"));
        std::filesystem::create_directories(m_Folder.Path("Rounds"));
        SetDataFolder(m_Folder.Path("Data").c_str());
        SetGameFeatureQuery(&TestFeature);
        g_DeveloperCopy = false;
        m_Round.SetDefaults();
        m_Set.SetDefaults();
        m_Link.m_Round = &m_Round;
        m_Link.m_Holder = &m_Round;
        SetProgressLink(&m_Link);
        m_Playfield.m_RoundIndex = 0;
    }
    void TearDown() override {
        CloseEditor();
        SetProgressLink(nullptr);
        SetGameFeatureQuery(nullptr);
        ObjectPaths().clear();
        SetDataFolder(".");
        ScreenTest::TearDown();
    }

    // The holder's file: a path of the player's folder (absolute) or of the bundled data (relative), holding text.
    void GiveFile(const CObject* holder, const std::string& path, const char* text = "as it was") {
        const std::string disk = path[0] == '/' ? path : m_Folder.Path("Data/" + path);
        std::ofstream(disk, std::ios::binary) << text;
        ObjectPaths()[holder] = path;
    }
    std::string OwnPath(const std::string& name) const { return m_Folder.Path("Rounds/" + name); }
    std::string ReadOwn(const std::string& name) const { return m_Folder.ReadFile("Rounds/" + name); }

    CBrickLayoutEditorWindow* OpenEditor() {
        m_Editor = new CBrickLayoutEditorWindow(m_Screen);
        m_Screen->AddChild(m_Editor, kPlaceNone);
        return m_Editor;
    }
    void CloseEditor() {
        if (m_Editor == nullptr)
            return;
        m_Editor->ClearSelection();
        delete m_Editor;
        m_Editor = nullptr;
    }
    // The styles the test's bricks take; the palette's round check counts the rings by their style.
    static CBrickStyleSheetArray& AddStyles() {
        CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
        for (const char* name : {"Plain", "Coin"})
            if (styles.Find(name) < 0)
                styles.AddObject(new CBrickStyleSheetNormal, CJString(name));
        return styles;
    }
    // A brick of a plain style of its own in the round.
    CBrickBase* AddBrick(float x, float y) {
        CBrickStyleSheetArray& styles = AddStyles();
        auto* brick = new CBrickNormal;
        brick->SetDefaults();
        brick->m_StyleSheetIndex = styles.Find("Plain");
        brick->m_Position = CFPoint(x, y);
        m_Round.AddBrick(brick);
        return brick;
    }

    CTestFolder m_Folder;
    CBrickLayout m_Round;
    CBrickLayout m_Set; // stands for a set that packs its rounds into its own file
    COneRoundLink m_Link;
    CPlayfield m_Playfield;
    CBrickLayoutEditorWindow* m_Editor = nullptr;
};

TEST_F(EditorRoundFilesTest, ARoundHeldByASetInThePlayersFolderMayChangeABundledOneOnlyInADeveloperCopy) {
    struct {
        const char* m_What;
        bool m_OwnFolder; // the holder's file is in the player's folder, else in the bundled data
        bool m_HeldBySet; // the round is packed in its set's file and has no file of its own
        bool m_Developer; // no "Credits.txt": a developer copy
        bool m_ReadOnly;  // the file may not be written
        bool m_Expected;
    } const cases[] = {
        {"a new set of the player's own", true, true, false, false, true},
        {"a round file of the player's own", true, false, false, false, true},
        {"a shipped round in a copy players play", false, false, false, false, false},
        {"a shipped set's round in a copy players play", false, true, false, false, false},
        {"a shipped round in a developer copy", false, false, true, false, true},
        {"the player's set that cannot be written", true, true, false, true, false},
    };
    for (const auto& c : cases) {
        ObjectPaths().clear();
        g_DeveloperCopy = c.m_Developer;
        CObject* holder = c.m_HeldBySet ? static_cast<CObject*>(&m_Set) : &m_Round;
        m_Link.m_Holder = holder;
        const std::string path =
            c.m_OwnFolder ? OwnPath("Own.CarombleZ") : std::string("Resources/Rounds/Own.Caromble");
        GiveFile(holder, path);
        const std::string disk = c.m_OwnFolder ? path : m_Folder.Path("Data/" + path);
        if (c.m_ReadOnly)
            std::filesystem::permissions(disk, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        OpenEditor();
        EXPECT_EQ(m_Editor->CanModify(), c.m_Expected) << c.m_What;
        CloseEditor();
        std::filesystem::permissions(disk, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        std::filesystem::remove(disk);
    }
}

TEST_F(EditorRoundFilesTest, OpeningAndClosingWritesNothingAndAnEditWritesTheFileThatHoldsTheRound) {
    AddBrick(100, 100);
    m_Link.m_Holder = &m_Set;
    GiveFile(&m_Set, OwnPath("Mine.CarombleZ"));
    OpenEditor();
    ASSERT_TRUE(m_Editor->CanModify());
    Step();
    CloseEditor();
    EXPECT_EQ(ReadOwn("Mine.CarombleZ"), "as it was") << "nothing changed: the file stays as it was";
    EXPECT_FALSE(m_Round.m_EditedInThisEdition);

    // A brick moved: the set's file is written with it, and the round says it was edited.
    OpenEditor();
    m_Round.GetBrick(0)->m_Position = CFPoint(140, 100);
    Step();
    CloseEditor();
    const std::string written = ReadOwn("Mine.CarombleZ");
    EXPECT_NE(written, "as it was");
    EXPECT_TRUE(m_Round.m_EditedInThisEdition);

    // Opened again and left alone: the file is not written a second time.
    std::ofstream(OwnPath("Mine.CarombleZ"), std::ios::binary) << "written once";
    OpenEditor();
    Step();
    CloseEditor();
    EXPECT_EQ(ReadOwn("Mine.CarombleZ"), "written once");
}

TEST_F(EditorRoundFilesTest, TheObjectEditorLeavesAShippedRoundAloneInACopyPlayersPlay) {
    CBrickBase* brick = AddBrick(100, 100);
    struct {
        const char* m_What;
        bool m_OwnFolder;
        bool m_Developer;
        bool m_Editable;
    } const cases[] = {
        {"a shipped round in a copy players play", false, false, false},
        {"a shipped round in a developer copy", false, true, true},
        {"a round of the player's own", true, false, true},
    };
    for (const auto& c : cases) {
        ObjectPaths().clear();
        g_DeveloperCopy = c.m_Developer;
        const std::string path = c.m_OwnFolder ? OwnPath("Own.Caromble") : std::string("Resources/Rounds/Own.Caromble");
        const std::string disk = c.m_OwnFolder ? path : m_Folder.Path("Data/" + path);
        GiveFile(&m_Round, path);
        EXPECT_EQ(CanSaveObject(&m_Round), c.m_Editable) << c.m_What;
        OpenEditor();
        // Edit Brick Properties on the brick, then the editor closed again: only a writable round is written.
        m_Editor->SelectObject(kBrickLayer, brick, false);
        m_Editor->EditSelectedObject();
        ASSERT_NE(GetCurrentObjectEditor(), nullptr) << c.m_What;
        EXPECT_EQ(GetCurrentObjectEditor()->IsEditable(), c.m_Editable) << c.m_What;
        CloseCurrentObjectEditor();
        CloseEditor();
        std::ifstream file(disk, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text == "as it was", !c.m_Editable) << c.m_What << ": " << text.substr(0, 40);
        std::filesystem::remove(disk);
    }
}

TEST_F(EditorRoundFilesTest, DeleteIsAnUndoStepOfItsOwnAlsoForABrickJustPlaced) {
    CBrickBase* first = AddBrick(100, 100);
    GiveFile(&m_Round, OwnPath("Round.Caromble"));
    OpenEditor();
    ASSERT_TRUE(m_Editor->CanModify());
    Step();

    // With no edit before it, Delete and Ctrl+Z: the brick is back.
    m_Editor->SelectObject(kBrickLayer, first, false);
    m_Editor->DeleteSelection();
    EXPECT_EQ(m_Round.GetBrickCount(), 0);
    m_Editor->Undo();
    ASSERT_EQ(m_Round.GetBrickCount(), 1);
    EXPECT_FLOAT_EQ(m_Round.GetBrick(0)->m_Position.x, 100.0f);

    // A brick placed and deleted in the same frame: undo brings it back first, then takes the placing back.
    CBrickBase* placed = AddBrick(200, 120);
    m_Editor->SelectObject(kBrickLayer, placed, false);
    m_Editor->DeleteSelection();
    EXPECT_EQ(m_Round.GetBrickCount(), 1);
    m_Editor->Undo();
    ASSERT_EQ(m_Round.GetBrickCount(), 2);
    EXPECT_FLOAT_EQ(m_Round.GetBrick(1)->m_Position.x, 200.0f);
    m_Editor->Undo();
    EXPECT_EQ(m_Round.GetBrickCount(), 1);
    m_Editor->Redo();
    m_Editor->Redo();
    EXPECT_EQ(m_Round.GetBrickCount(), 1) << "redo deletes it again";
}

// The editor's message box that tells a level is full.
CJMessageBox* FullBox(CJWindow* editor) {
    return dynamic_cast<CJMessageBox*>(editor->FindChildByTitle(CJString("Level Full")));
}

// The text of that box, its lines joined by spaces; empty without one.
std::string FrontMessage(CJWindow* editor) {
    CJMessageBox* box = FullBox(editor);
    CJStatic* label = nullptr;
    for (CJWindow* child = box != nullptr ? box->GetFrontChild() : nullptr; child != nullptr && label == nullptr;
         child = child->GetNextSibling())
        label = dynamic_cast<CJStatic*>(child);
    if (label == nullptr)
        return std::string();
    std::string text = label->GetText().GetText();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// What the undo history is: its steps, how many of them are undone, and whether the next checkpoint would start a
// new step.
struct CUndoState {
    size_t m_Count;
    size_t m_Position;
    bool operator==(const CUndoState&) const = default;
};
CUndoState UndoState(CUndoList* undo) {
    return CUndoState{undo->GetCheckpointCount(), undo->GetPosition()};
}

TEST_F(EditorRoundFilesTest, ABrickPlacedPastTheLevelsCapIsRefusedWithTheCountAndTheCapAndNothingChanges) {
    for (int64_t i = 0; i + 1 < kMaxLevelBricks; ++i)
        AddBrick(static_cast<float>(40 + (i % 40) * 16), static_cast<float>(40 + (i / 40) * 8));
    m_Round.m_DisplayName[0] = "Crowded";
    GiveFile(&m_Round, OwnPath("Round.Caromble"));
    OpenEditor();
    ASSERT_TRUE(m_Editor->CanModify());
    Step();
    m_Editor->SetChosenStyle(GetBrickStyleSheetArray().Find("Coin"));
    ASSERT_GT(m_Editor->GetChosenStyle(), 0);
    CUndoList* undo = m_Round.GetUndoList();
    ASSERT_NE(undo, nullptr);

    // The last brick the level may lay is placed with Insert, as one undo step.
    m_Editor->HotKeyPressed(kKeyInsert);
    ASSERT_EQ(m_Round.GetBrickCount(), kMaxLevelBricks);
    EXPECT_TRUE(FrontMessage(m_Editor).empty());

    // One more, by the key and by the right button, as a new step: refused, with the count and the cap on screen.
    for (const char* how : {"Insert", "right button"}) {
        undo->ForgetName();
        const CUndoState before = UndoState(undo);
        if (std::string(how) == "Insert") {
            m_Editor->HotKeyPressed(kKeyInsert);
        } else {
            Click(760, 560, 1);
        }
        EXPECT_EQ(m_Round.GetBrickCount(), kMaxLevelBricks) << how;
        EXPECT_TRUE(UndoState(undo) == before) << how << ": the refused brick left an undo step";
        EXPECT_EQ(FrontMessage(m_Editor),
                  "The level \"Crowded\" would lay 2001 bricks, more than the 2000 the game can play in one level. "
                  "The brick was not placed.")
            << how;
        if (CJMessageBox* box = FullBox(m_Editor))
            box->Close();
    }
    // Undo takes back the last brick placed, not a refused one.
    m_Editor->Undo();
    EXPECT_EQ(m_Round.GetBrickCount(), kMaxLevelBricks - 1);
}

TEST_F(EditorRoundFilesTest, APasteThatWouldPassTheLevelsCapIsRefusedWhole) {
    for (int64_t i = 0; i + 1 < kMaxLevelBricks; ++i)
        AddBrick(static_cast<float>(40 + (i % 40) * 16), static_cast<float>(40 + (i / 40) * 8));
    GiveFile(&m_Round, OwnPath("Round.Caromble"));
    OpenEditor();
    ASSERT_TRUE(m_Editor->CanModify());
    Step();
    CUndoList* undo = m_Round.GetUndoList();
    ASSERT_NE(undo, nullptr);

    // Two bricks copied: one more would fit, two do not, and neither is pasted.
    m_Editor->SelectObject(kBrickLayer, m_Round.GetBrick(0), false);
    m_Editor->SelectObject(kBrickLayer, m_Round.GetBrick(1), true);
    ASSERT_TRUE(m_Editor->ClipboardCopy(CJWindow::kClipboardPerform));
    undo->ForgetName();
    const CUndoState before = UndoState(undo);
    m_Editor->ClipboardPaste(CJWindow::kClipboardPerform);
    EXPECT_EQ(m_Round.GetBrickCount(), kMaxLevelBricks - 1);
    EXPECT_TRUE(UndoState(undo) == before) << "the refused paste left an undo step";
    EXPECT_EQ(
        FrontMessage(m_Editor),
        "The level would lay 2001 bricks, more than the 2000 the game can play in one level. Nothing was pasted.");
    if (CJMessageBox* box = FullBox(m_Editor))
        box->Close();

    // With one brick fewer the same paste fits exactly.
    m_Editor->SelectObject(kBrickLayer, m_Round.GetBrick(2), false);
    m_Editor->DeleteSelection();
    ASSERT_EQ(m_Round.GetBrickCount(), kMaxLevelBricks - 2);
    m_Editor->ClipboardPaste(CJWindow::kClipboardPerform);
    EXPECT_EQ(m_Round.GetBrickCount(), kMaxLevelBricks);
    EXPECT_TRUE(FrontMessage(m_Editor).empty());
}

TEST_F(EditorRoundFilesTest, APointAddedToAPathPastTheLevelsCapIsRefusedAndThePathStaysAsItWas) {
    // A path of exactly as many points as a level may hold in its paths: its last edge, (0, 100) to (0, 0), closes it.
    AddStyles();
    auto* path = new CBrickPathPolygon;
    path->SetDefaults();
    CPolygon2D points;
    points.SetPoint(0, 0, -1);
    points.SetPoint(100, 0, -1);
    for (int i = 0; i < static_cast<int>(kMaxLevelPathPoints) - 4; ++i)
        points.SetPoint(100.0f - static_cast<float>(i) * 0.1f, 100, -1);
    points.SetPoint(0, 100, -1);
    points.Close();
    ASSERT_EQ(points.GetPointCount(), static_cast<size_t>(kMaxLevelPathPoints));
    path->SetCollisionPolygon(points);
    m_Round.AddBrick(path);
    GiveFile(&m_Round, OwnPath("Round.Caromble"));
    OpenEditor();
    ASSERT_TRUE(m_Editor->CanModify());
    Step();
    m_Editor->SelectObject(kBrickLayer, path, false);
    m_Editor->GetToolPalette()->GetPolygonSwitch()->Click();
    CEditorTool* tool = m_Editor->GetCurrentTool();
    ASSERT_EQ(tool, reinterpret_cast<CEditorTool*>(m_Editor->GetPolygonEditor()));
    CUndoList* undo = m_Round.GetUndoList();
    ASSERT_NE(undo, nullptr);
    undo->ForgetName();
    const CUndoState before = UndoState(undo);

    // A press on the closing edge, where the brick's sprite has it on screen, would insert a point there.
    ASSERT_NE(path->GetSprite(), nullptr);
    const CIntPoint edge{static_cast<int>(std::lround(path->GetSprite()->m_Position.x)),
                         static_cast<int>(std::lround(path->GetSprite()->m_Position.y)) + 50};
    tool->MouseDown(0, edge);
    tool->MouseUp(0, edge);
    EXPECT_EQ(path->m_Polygon.GetPointCount(), static_cast<size_t>(kMaxLevelPathPoints));
    EXPECT_TRUE(UndoState(undo) == before) << "the refused point left an undo step";
    EXPECT_EQ(FrontMessage(m_Editor), "The level would hold 1001 points in its paths, more than the 1000 the game can "
                                      "play in one level. The path was left as it was.");
    m_Editor->ClearSelection();
    m_Editor->OnSelectionChanged();
}

TEST_F(EditorRoundFilesTest, APointAddedToADecorationsShapePastTheLevelsCapIsRefusedAndTheShapeStaysAsItWas) {
    // A background shape of as many points as a level's shapes may hold; its first segment runs (0, 0) to (200, 0).
    auto* shape = new CDecorationShape;
    shape->SetDefaults();
    shape->m_Position = CFPoint(100, 100);
    Harvelton::CShape2D outline(1, 10);
    outline.MoveTo(0, 0);
    outline.LineTo(200, 0);
    for (int i = 1; outline.GetPointCount() < static_cast<int>(kMaxLevelShapePoints); ++i)
        outline.LineTo(200, static_cast<float>(i) * 0.01f);
    ASSERT_EQ(outline.GetPointCount(), static_cast<int>(kMaxLevelShapePoints));
    shape->SetShape(outline);
    auto* background = static_cast<CDecorationSet*>(m_Round.m_DecorationSet);
    ASSERT_NE(background, nullptr);
    background->Add(shape);
    GiveFile(&m_Round, OwnPath("Round.Caromble"));
    OpenEditor();
    ASSERT_TRUE(m_Editor->CanModify());
    Step();
    m_Editor->SelectObject(kBackgroundLayer, shape, false);
    m_Editor->GetToolPalette()->GetShapeSwitch()->Click();
    CEditorTool* tool = m_Editor->GetCurrentTool();
    ASSERT_EQ(tool, m_Editor->GetShapeEditor());
    CUndoList* undo = m_Round.GetUndoList();
    ASSERT_NE(undo, nullptr);
    undo->ForgetName();
    const CUndoState before = UndoState(undo);

    // A press on the middle of the first segment would split it.
    tool->MouseDown(0, CIntPoint{200, 100});
    tool->MouseUp(0, CIntPoint{200, 100});
    Step();
    EXPECT_EQ(shape->GetShape().GetPointCount(), static_cast<int>(kMaxLevelShapePoints));
    EXPECT_TRUE(UndoState(undo) == before) << "the refused point left an undo step";
    const std::string message = FrontMessage(m_Editor);
    EXPECT_NE(message.find("points in its decorations' shapes, more than the 20000 the game can play in one level. "
                           "The shape was left as it was."),
              std::string::npos)
        << message;
    m_Editor->ClearSelection();
    m_Editor->OnSelectionChanged();
}

TEST_F(EditorRoundFilesTest, GroupingDecorationsPastTheLevelsCapIsRefusedAndTheLayerStaysAsItWas) {
    // As many background shapes as a level may hold; a group of two of them would be one decoration more.
    auto* background = static_cast<CDecorationSet*>(m_Round.m_DecorationSet);
    ASSERT_NE(background, nullptr);
    std::vector<CDecorationShape*> shapes;
    for (int64_t i = 0; i < kMaxLevelDecorations; ++i) {
        auto* shape = new CDecorationShape;
        shape->SetDefaults();
        shape->m_Position = CFPoint(static_cast<float>(20 + (i % 40) * 18), static_cast<float>(20 + (i / 40) * 18));
        background->Add(shape);
        shapes.push_back(shape);
    }
    GiveFile(&m_Round, OwnPath("Round.Caromble"));
    OpenEditor();
    ASSERT_TRUE(m_Editor->CanModify());
    Step();
    const CEditorMenuEntry* group = CEditorMenuCommands::Find("Decorations", "Group Selected Decorations");
    ASSERT_NE(group, nullptr);
    m_Editor->SelectObject(kBackgroundLayer, shapes[0], false);
    m_Editor->SelectObject(kBackgroundLayer, shapes[1], true);
    group->m_Action(*m_Editor);
    EXPECT_EQ(background->GetCount(), static_cast<int32_t>(kMaxLevelDecorations));
    EXPECT_EQ(background->GetAt(0), shapes[0]);
    EXPECT_EQ(background->GetAt(1), shapes[1]);
    EXPECT_EQ(FrontMessage(m_Editor), "The level would hold 1001 decorations, more than the 1000 the game can play "
                                      "in one level. The decorations were not grouped.");
    if (CJMessageBox* box = FullBox(m_Editor))
        box->Close();

    // With one shape fewer the group fits: the two stand in it and the layer holds it in their place.
    m_Editor->ClearSelection();
    ASSERT_TRUE(background->Remove(shapes.back()));
    delete shapes.back();
    m_Editor->SelectObject(kBackgroundLayer, shapes[0], false);
    m_Editor->SelectObject(kBackgroundLayer, shapes[1], true);
    group->m_Action(*m_Editor);
    EXPECT_TRUE(FrontMessage(m_Editor).empty());
    EXPECT_EQ(CountLevel(m_Round).m_Decorations, kMaxLevelDecorations);
    ASSERT_EQ(background->GetCount(), static_cast<int32_t>(kMaxLevelDecorations) - 2);
    auto* made = dynamic_cast<CDecorationGroup*>(background->GetAt(background->GetCount() - 1));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetCount(), 2);
    EXPECT_EQ(made->GetChild(0), shapes[0]);
    EXPECT_EQ(made->GetChild(1), shapes[1]);
    m_Editor->ClearSelection();
    m_Editor->OnSelectionChanged();
}

TEST_F(EditorRoundFilesTest, DecorationCommandsLeaveAShippedRoundAloneInACopyPlayersPlay) {
    auto* background = static_cast<CDecorationSet*>(m_Round.m_DecorationSet);
    ASSERT_NE(background, nullptr);
    CDecoration* pieces[3];
    for (int i = 0; i < 3; ++i) {
        auto* shape = new CDecorationShape;
        shape->SetDefaults();
        pieces[i] = shape;
    }
    auto* old = new CDecorationGroup;
    old->InsertFront(pieces[2]);
    background->Add(pieces[0]);
    background->Add(pieces[1]);
    background->Add(old);
    g_DeveloperCopy = false;
    GiveFile(&m_Round, "Resources/Rounds/Own.Caromble");
    OpenEditor();
    ASSERT_FALSE(m_Editor->CanModify());
    Step();
    m_Editor->SelectObject(kBackgroundLayer, pieces[0], false);
    m_Editor->SelectObject(kBackgroundLayer, pieces[1], true);
    m_Editor->SelectObject(kBackgroundLayer, old, true);
    auto* canvas = dynamic_cast<CDecorationSet*>(m_Round.m_ProjectedDecorationSet);
    const int32_t canvasCount = canvas != nullptr ? canvas->GetCount() : 0;
    for (const char* command :
         {"Group Selected Decorations", "Ungroup Selected Group", "Move To Canvas Projection Layer"}) {
        const CEditorMenuEntry* entry = CEditorMenuCommands::Find("Decorations", command);
        ASSERT_NE(entry, nullptr);
        entry->m_Action(*m_Editor);
        ASSERT_EQ(background->GetCount(), 3) << command;
        EXPECT_EQ(background->GetAt(0), pieces[0]) << command;
        EXPECT_EQ(background->GetAt(1), pieces[1]) << command;
        EXPECT_EQ(background->GetAt(2), old) << command;
        EXPECT_EQ(old->GetCount(), 1) << command;
        EXPECT_EQ(canvas != nullptr ? canvas->GetCount() : 0, canvasCount) << command;
    }
    m_Editor->ClearSelection();
    m_Editor->OnSelectionChanged();
}

TEST(LevelEditorOptionsFile, AFreshGameCanSaveTheOptionsAndMakesTheirFile) {
    CTestFolder folder;
    if (GetFontList().Find("Plain White 12") < 0)
        GetFontList().AddObject(new CFont, CJString("Plain White 12"));
    RedirectWrites(folder.GetPath().c_str(), folder.GetPath().c_str());
    ResetLevelEditorOptionsForTesting();
    CLevelEditorOptions* options = GetLevelEditorOptions();
    ASSERT_FALSE(std::filesystem::exists(folder.Path("EditorOptions.txt")));
    // What the object editor asks before it offers the options for change, and what it does when it closes.
    EXPECT_TRUE(CanSaveObject(options)) << "the options window would open greyed";
    options->m_ShowGrid = true;
    EXPECT_TRUE(SaveObject(options));
    EXPECT_NE(folder.ReadFile("EditorOptions.txt").find("Show Grid=1"), std::string::npos);
    options->SetDefaults();
    RedirectWrites(nullptr, nullptr);
    ResetLevelEditorOptionsForTesting();
}

} // namespace
