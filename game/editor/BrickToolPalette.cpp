// The level editor's tool palette: its controls in their order, keeping them in step with the editor every frame,
// the brick styles it offers on the round's background and the grid of style buttons with their pictures or live
// brick previews.
#include "game/editor/BrickToolPalette.h"

#include "engine/object/Command.h"
#include "engine/object/TimedCommandList.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickLayoutEditorWindowServices.h"
#include "game/editor/EditorMenuCommands.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/editor/PolygonEditor.h"
#include "game/editor/RoundValidation.h"
#include "game/editor/Shape2DEditorTool.h"
#include "game/menus/SpriteWindow.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/scenery/BackgroundDefinition.h"

#include <algorithm>
#include <utility>

namespace {

// The playfield's current round, or null when there is no playfield.
CBrickLayout* Round() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
}

// Switching rounds rebuilds the editor and this palette: it waits until the input walk is over.
int g_PendingRound = -1;

// Reads and clears the pending index before switching, so a request made while the editor and
// palette are rebuilt queues a fresh command instead of being taken as already queued; -1 means
// nothing is pending.
void SwitchToPendingRound() {
    const int round = g_PendingRound;
    g_PendingRound = -1;
    if (round >= 0)
        SwitchEditorToRound(static_cast<unsigned>(round));
}

// Only the first request since the last switch queues a command; later ones just replace the
// target, so the last press wins. Example: Previous and then Next from index 4 before the command
// runs leave 5 pending, and one switch to 5 happens.
void SwitchLater(int round) {
    const bool queued = g_PendingRound >= 0;
    g_PendingRound = round;
    if (!queued)
        GetTimedCommandList().Add(new CFunctionCommand(&SwitchToPendingRound), 0.0f, 1);
}

// Set on one style button as its double-click command; it asks the editor to edit the style sheet
// whose index it was built with.
class CStyleDoubleClickCommand : public CCommand {
public:
    CStyleDoubleClickCommand(CBrickLayoutEditorWindow* editor, int32_t style) : m_Editor(editor), m_Style(style) {}
    void Execute() override { m_Editor->EditBrickStyleSheet(m_Style); }

private:
    CBrickLayoutEditorWindow* m_Editor;
    int32_t m_Style;
};

} // namespace

// Controls placed with the "Prev" and "Ref" modes are laid out relative to ones already added, so
// the order of AddChild calls is the layout. The style grid hangs below the validation line, and
// the widths set at the end use the client width after everything is placed.
CJBrickToolPalette::CJBrickToolPalette(CBrickLayoutEditorWindow* editor) : CJToolPalette(editor, 1), m_Editor(editor) {
    // The editor window is see-through; the palette is a solid window over it.
    CJFrameWindow::SetTransparent(this, false);
    SetText(CJString(kPlacementSection));

    m_MenuBar = new CJMenuBar(this);
    AddChild(m_MenuBar, kPlaceTopLeft);
    // The feature query decides whether rows marked browsers-only go into the menus.
    CEditorMenuCommands::Build(m_MenuBar, editor, QueryGameFeature("Browsers"));

    m_PreviousButton = new CJButton(this, CJString(u"\u25C4"));
    m_PreviousButton->SetShortcutKey(kKeyLeft);
    AddChild(m_PreviousButton, kPlaceBelowPrev, nullptr, 6);
    m_RoundButton = new CJButton(this, CJString("999"));
    m_RoundButton->SetCommand(
        new CObjectFunctionCommand<CBrickLayoutEditorWindow>(editor, &CBrickLayoutEditorWindow::OpenRoundSetEditor));
    AddChild(m_RoundButton, kPlaceRightOfPrev);
    m_NextButton = new CJButton(this, CJString(u"\u25BA"));
    m_NextButton->SetShortcutKey(kKeyRight);
    AddChild(m_NextButton, kPlaceRightOfPrev);
    // UpdateRoundControls shortens each round name to this label's width and sets it without
    // refitting, so the width the label takes here bounds every name shown later.
    m_RoundNameText = new CJStatic(this, CJString("c:\\code\\filename.caromble\\"));
    AddChild(m_RoundNameText, kPlaceRightOfPrev);

    m_BackgroundLabel = new CJStatic(this, CJString("Background:"));
    AddChild(m_BackgroundLabel, kPlaceBelowRef, m_PreviousButton);
    CBackgroundDefinitionList& definitions = GetBackgroundDefinitionList();
    // Each background is listed by name with its definition index as data, so SelectByData and
    // GetSelectedData speak in the same indices as m_BackgroundType.
    for (int i = 0; i < definitions.GetCount(); ++i)
        m_Backgrounds.Add(definitions.GetItemNameString(i), static_cast<unsigned>(i));
    m_BackgroundChooser = new CJPopUpMenu(this, &m_Backgrounds, 12);
    m_BackgroundChooser->SetSortMode(0);
    if (CBrickLayout* round = Round())
        m_BackgroundChooser->SelectByData(round->m_BackgroundType, true);
    AddChild(m_BackgroundChooser, kPlaceRightMiddlePrev);
    // Spans the navigation row above it and is at least 40 wide: a previous button starting at 10
    // and a next button ending at 95 give 85.
    m_BackgroundChooser->SetWidth(std::max(40, m_NextButton->GetRect().right - m_PreviousButton->GetRect().left));

    m_CountLabel = new CJStatic(this, CJString("Qty. Selected:"));
    AddChild(m_CountLabel, kPlaceBelowRef, m_BackgroundLabel);
    m_CountText = new CJStatic(this, CJString("0"));
    AddChild(m_CountText, kPlaceRightOfPrev);

    m_ShapeSwitch = new CJCheckBox(this, CJString("Ed.Shape"));
    m_ShapeSwitch->SetShortcutKey('P');
    AddChild(m_ShapeSwitch, kPlaceBelowRef, m_CountLabel);
    m_PolygonSwitch = new CJCheckBox(this, CJString("Ed.Poly"));
    m_PolygonSwitch->SetShortcutKey('P');
    AddChild(m_PolygonSwitch, kPlaceBelowRef, m_ShapeSwitch);
    UpdateToolSwitches();
    m_OptionsButton = new CJButton(this, CJString("Options"));
    AddChild(m_OptionsButton, kPlaceRightOfPrev);

    m_ValidationText = new CJStatic(this, CJString(" "));
    AddChild(m_ValidationText, kPlaceBelowRef, m_PolygonSwitch);
    // The Options button beside the switch is taller than it: the line goes below the button.
    const int gap = m_ValidationText->GetY() - m_PolygonSwitch->GetRect().bottom;
    // Example: a switch bottom of 100 and a line top of 104 give a gap of 4; with the Options
    // button ending at 110 the line moves to 114.
    if (m_ValidationText->GetY() < m_OptionsButton->GetRect().bottom + gap)
        m_ValidationText->MoveTo(m_ValidationText->GetX(), m_OptionsButton->GetRect().bottom + gap);

    // The list must be built before the buttons, which are made from it one per entry;
    // UpdateRoundControls then fills in the round number and name.
    BuildStyleList();
    BuildStyleButtons();
    UpdateRoundControls();

    // Stretched to the palette's right edge once the style grid has set the client width, and
    // never narrower than 1.
    m_MenuBar->SetWidth(std::max(1, GetClientWidth() - m_MenuBar->GetX()));
    m_ValidationText->SetWidth(std::max(1, GetClientWidth() - m_ValidationText->GetX()));
    RefreshValidation();
    // Starts at the top-right corner of the root window before RestorePlacement is called with the
    // section name.
    if (CJWindow* root = editor->GetRootWindow())
        MoveTo(root->GetWidth() - GetWidth(), 0);
    RestorePlacement(kPlacementSection, false);
}

CJBrickToolPalette::~CJBrickToolPalette() = default;

// An out-of-range position, including any position while the list is empty, gives 0.
int32_t CJBrickToolPalette::GetCurrentStyle() const {
    if (m_CurrentStylePosition < 0 || m_CurrentStylePosition >= static_cast<int32_t>(m_StyleList.size()))
        return 0;
    return m_StyleList[static_cast<size_t>(m_CurrentStylePosition)];
}

// Index 0 of the style-sheet array is never offered. With no round the background is -1, so only
// theme-0 styles are listed, plus the "Common" ones when that definition exists.
void CJBrickToolPalette::BuildStyleList() {
    m_StyleList.clear();
    CBrickLayout* round = Round();
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    const int common = GetBackgroundDefinitionList().Find("Common");
    const int background = round != nullptr ? round->m_BackgroundType : -1;
    for (int i = 1; i < styles.GetCount(); ++i) {
        CBrickStyleSheet* style = styles.GetAt(i);
        if (style == nullptr)
            continue;
        // A style kept in no background's folder (index 0) belongs to every background, as "Common" ones do.
        if (style->m_BackgroundThemeIndex == 0 || style->m_BackgroundThemeIndex == background ||
            (common >= 0 && style->m_BackgroundThemeIndex == common))
            m_StyleList.push_back(i);
    }
    // Stable, so entries the comparison calls equal keep the ascending index order the loop gave
    // them.
    std::stable_sort(m_StyleList.begin(), m_StyleList.end(),
                     [](int a, int b) { return CompareStyleSheetsForPalette(a, b) < 0; });
}

// Old buttons are destroyed and the position reset before the grid is rebuilt. This must run after
// every BuildStyleList, because button i stands for m_StyleList[i] in SelectStyleOfBrick and
// OnChildNotify.
void CJBrickToolPalette::BuildStyleButtons() {
    for (CJRadioButton* button : m_RadioButtons)
        button->Destroy();
    m_RadioButtons.clear();
    m_CurrentStylePosition = 0;
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    CPlayfield* playfield = GetPlayfield();
    CJButton* group = nullptr;
    for (size_t position = 0; position < m_StyleList.size(); ++position) {
        const int32_t index = m_StyleList[position];
        CBrickStyleSheet* style = styles.GetAt(index);
        CJString description;
        // A throwaway brick of the style gives the tooltip text and is deleted at once; when none
        // can be made the tooltip stays empty.
        if (CBrickBase* brick = CreateBrickFromStyleSheet(&styles, index, kNewBrick, nullptr)) {
            brick->SetStyleSheetIndex(index);
            description = brick->GetDescription();
            delete brick;
        }
        // Each button joins the group of the one before it, which links the whole grid into one
        // radio group; the first starts with none.
        auto* button = new CJRadioButton(this, style != nullptr ? style->GetDisplayName() : CJString(), group);
        group = button;
        button->SetDoubleClickCommand(new CStyleDoubleClickCommand(m_Editor, index));
        CFrame* picture = style != nullptr ? style->GetEditorButtonFrame() : nullptr;
        if (picture != nullptr)
            button->SetImage(picture, false, true);
        else
            button->SetText(CJString());
        button->SetSize(kStyleButtonWidth, kStyleButtonHeight);
        // Without a picture the button shows a live sprite of the style. The playfield's canvas
        // flag is off only while that sprite is made and is then put back to its earlier value.
        if (picture == nullptr) {
            const bool canvas = playfield != nullptr && playfield->m_CanvasEnabled;
            if (playfield != nullptr)
                playfield->m_CanvasEnabled = false;
            CLayeredSprite* sprite = CreateBrickWithSprite(&styles, index, kNewBrick, nullptr, nullptr);
            if (playfield != nullptr)
                playfield->m_CanvasEnabled = canvas;
            if (sprite != nullptr) {
                auto* preview = new CSpriteWindow(button, sprite);
                preview->SetEnabled(false);
                button->AddChild(preview, kPlaceCentered, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
            }
        }
        button->SetToolTip(description);
        // The grid is kStyleColumns wide: a new row starts below the button kStyleColumns earlier,
        // and the others go to the right. With 4 columns, position 4 goes below position 0 and
        // position 6 to the right of 5.
        if (position == 0)
            AddChild(button, kPlaceBelowRef, m_ValidationText);
        else if (position % kStyleColumns != 0)
            AddChild(button, kPlaceRightBottomPrev);
        else
            AddChild(button, kPlaceBelowRef, m_RadioButtons[position - kStyleColumns]);
        m_RadioButtons.push_back(button);
    }
    // Pressing the first button makes the first listed style current whenever the grid is rebuilt.
    if (!m_RadioButtons.empty())
        m_RadioButtons.front()->Click();
}

// Relies on m_StyleList and m_RadioButtons sharing positions; a brick whose style is not listed
// changes nothing.
void CJBrickToolPalette::SelectStyleOfBrick(CBrickBase* brick) {
    if (brick == nullptr)
        return;
    for (size_t i = 0; i < m_StyleList.size(); ++i)
        if (m_StyleList[i] == brick->GetStyleSheetIndex()) {
            m_RadioButtons[i]->Click();
            return;
        }
}

// Runs every frame, so each text is set only when it differs. Example: index 2 of 3 rounds shows
// "3", enables Previous and greys Next; with no playfield both are greyed and "1" is shown.
void CJBrickToolPalette::UpdateRoundControls() {
    CPlayfield* playfield = GetPlayfield();
    const int index = playfield != nullptr ? playfield->m_RoundIndex : 0;
    const int count = playfield != nullptr ? playfield->GetRoundCount() : 0;
    m_PreviousButton->SetEnabled(index != 0);
    m_NextButton->SetEnabled(index + 1 < count);
    CJString number;
    number.Format("%d", index + 1);
    if (number.Compare(m_RoundButton->GetText()) != 0)
        m_RoundButton->SetText(number);
    if (CBrickLayout* round = Round()) {
        // A name from outside may be of any length: the label shows what fits of it, and only that is compared
        // in every frame.
        CFont* font = m_RoundNameText->GetFont();
        const CJString shown = font != nullptr ? font->ShortenText(round->m_DisplayName[1], m_RoundNameText->GetWidth())
                                               : round->m_DisplayName[1];
        if (shown.Compare(m_RoundNameText->GetText()) != 0)
            m_RoundNameText->SetTextNoFit(shown);
    }
    CJString selected;
    selected.Format("%d", m_Editor->GetSelection().GetCount());
    if (selected.Compare(m_CountText->GetText()) != 0)
        m_CountText->SetTextNoFit(selected);
}

// Polygon first, then shape. Each tool's command state is refreshed before its IsEnabled is read,
// a missing tool greys its box, and a ticked box whose tool is not current is unticked.
void CJBrickToolPalette::UpdateToolSwitches() {
    const std::pair<CJCheckBox*, CEditorTool*> switches[] = {
        {m_PolygonSwitch, m_Editor->GetPolygonEditor()},
        {m_ShapeSwitch, m_Editor->GetShapeEditor()},
    };
    for (const auto& [box, tool] : switches) {
        if (tool != nullptr)
            tool->UpdateCommandState();
        box->SetEnabled(tool != nullptr && tool->IsEnabled());
        if (box->IsChecked() && m_Editor->GetCurrentTool() != tool)
            box->SetChecked(0);
    }
}

// The countdown is reset to a full second rather than carrying the overshoot: frames of 0.4 s take
// it to 0.6, 0.2 and -0.2, the refresh runs on the third, and then it is 1.0 again.
void CJBrickToolPalette::Update(float seconds) {
    CJToolPalette::Update(seconds);
    UpdateToolSwitches();
    m_ValidationCountdown -= seconds;
    if (m_ValidationCountdown < 0.0f) {
        m_ValidationCountdown = 1.0f;
        RefreshValidation();
    }
    UpdateRoundControls();
}

void CJBrickToolPalette::RefreshValidation() {
    CPlayfield* playfield = GetPlayfield();
    CBrickLayout* round = playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
    m_ValidationText->SetTextNoFit(round != nullptr ? ComputeRoundValidationSummary(round) : CJString(" "));
}

// A pointer outside the palette's screen rectangle leaves the key unhandled; the rectangle's right
// and bottom edges count as outside.
bool CJBrickToolPalette::KeyPressed(int key) {
    int x = 0;
    int y = 0;
    GetPointerPosition(x, y);
    const CIntRect& area = GetScreenRect();
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom)
        return false;
    return CJToolPalette::KeyPressed(key);
}

// Ignores a missing round, an index outside the definition list and the background already in use.
// Otherwise it applies the background and rebuilds the style list and grid, which makes the first
// style current again.
void CJBrickToolPalette::ChangeBackground(int index) {
    CBrickLayout* round = Round();
    if (round == nullptr || index < 0 || index >= GetBackgroundDefinitionList().GetCount() ||
        index == round->m_BackgroundType)
        return;
    round->m_BackgroundType = index;
    CBrickLayout::ApplyBackground(round, round->GetBackgroundColorForCanvas(), index, true, false);
    BuildStyleList();
    BuildStyleButtons();
}

// Each control's own branch answers 0; the notify code is passed on only to the base class, for
// other children.
int CJBrickToolPalette::OnChildNotify(CJWindow* child, int code) {
    if (child == m_OptionsButton) {
        CLevelEditorOptions* options = GetLevelEditorOptions();
        m_Editor->OpenObjectEditor(options, options);
        return 0;
    }
    // Ticking a switch makes its tool current and unticking returns to the default tool;
    // UpdateToolSwitches then unticks the other switch if its tool is no longer current.
    if (child == m_PolygonSwitch || child == m_ShapeSwitch) {
        CEditorTool* tool = child == m_PolygonSwitch ? static_cast<CEditorTool*>(m_Editor->GetPolygonEditor())
                                                     : static_cast<CEditorTool*>(m_Editor->GetShapeEditor());
        if (static_cast<CJCheckBox*>(child)->IsChecked())
            m_Editor->SetTool(tool);
        else
            m_Editor->SelectDefaultTool();
        UpdateToolSwitches();
        return 0;
    }
    CPlayfield* playfield = GetPlayfield();
    if (child == m_PreviousButton) {
        if (playfield != nullptr && playfield->m_RoundIndex > 0)
            SwitchLater(playfield->m_RoundIndex - 1);
        return 0;
    }
    if (child == m_NextButton) {
        if (playfield != nullptr && playfield->m_RoundIndex + 1 < playfield->GetRoundCount())
            SwitchLater(playfield->m_RoundIndex + 1);
        return 0;
    }
    if (child == m_BackgroundChooser) {
        ChangeBackground(m_BackgroundChooser->GetSelectedData());
        return 0;
    }
    // A style button records its position and hands its style index to the editor as the chosen
    // style.
    for (size_t i = 0; i < m_RadioButtons.size(); ++i)
        if (child == m_RadioButtons[i]) {
            m_CurrentStylePosition = static_cast<int32_t>(i);
            m_Editor->SetChosenStyle(m_StyleList[i]);
            return 0;
        }
    return CJToolPalette::OnChildNotify(child, code);
}
