// CJBrickToolPalette is the level editor's floating tool window: the editor's menu bar, round navigation, the
// round's name, the background choice, the selection count, the polygon and shape switches, the options button,
// the validation text and a grid of one radio button per brick style that can be placed on the current background.
// Its current style is the one new bricks get.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/ui/JFrameWindow.h"

#include <cstdint>
#include <vector>

class CBrickBase;
class CBrickLayoutEditorWindow;
class CJButton;
class CJCheckBox;
class CJMenuBar;
class CJPopUpMenu;
class CJRadioButton;
class CJStatic;

class CJBrickToolPalette : public CJToolPalette {
public:
    static constexpr int kStyleButtonWidth = 41;
    static constexpr int kStyleButtonHeight = 25;
    static constexpr int kStyleColumns = 4;
    static constexpr const char* kPlacementSection = "Brick Tool Palette";

    explicit CJBrickToolPalette(CBrickLayoutEditorWindow* editor);
    ~CJBrickToolPalette() override;

    void Update(float seconds) override;
    // The palette's controls take keys only while the pointer is over it; the editor's keys stay the editor's.
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;

    // Presses the style button of the brick's style when the palette offers it.
    void SelectStyleOfBrick(CBrickBase* brick);
    // The style-sheet indices offered on the round's background: "Common" ones first, then by brick class.
    void BuildStyleList();
    void BuildStyleButtons();

    // The style-sheet index new bricks get (0 when none is offered).
    int32_t GetCurrentStyle() const;
    const std::vector<int32_t>& GetStyleList() const { return m_StyleList; }
    const std::vector<CJRadioButton*>& GetStyleButtons() const { return m_RadioButtons; }
    CJMenuBar* GetMenuBar() const { return m_MenuBar; }
    CJButton* GetPreviousButton() const { return m_PreviousButton; }
    CJButton* GetNextButton() const { return m_NextButton; }
    CJStatic* GetCountText() const { return m_CountText; }
    CJStatic* GetValidationText() const { return m_ValidationText; }
    CJCheckBox* GetPolygonSwitch() const { return m_PolygonSwitch; }
    CJCheckBox* GetShapeSwitch() const { return m_ShapeSwitch; }
    // The round check's line ("Rings: ...  Warnings: ..."), taken again after every edit and once a second.
    void RefreshValidation();

    // Greys "Ed.Poly" and "Ed.Shape" while their tools have nothing to edit and unticks the one whose tool is no
    // longer current.
    void UpdateToolSwitches();

private:
    void UpdateRoundControls();
    void ChangeBackground(int index);

    CBrickLayoutEditorWindow* m_Editor;
    CJMenuBar* m_MenuBar = nullptr;
    CJButton* m_PreviousButton = nullptr;
    CJButton* m_RoundButton = nullptr;
    CJButton* m_NextButton = nullptr;
    CJStatic* m_RoundNameText = nullptr;
    CJStatic* m_CountLabel = nullptr;
    CJStatic* m_CountText = nullptr;
    CJStatic* m_ValidationText = nullptr;
    CJCheckBox* m_PolygonSwitch = nullptr;
    CJCheckBox* m_ShapeSwitch = nullptr;
    CJStatic* m_BackgroundLabel = nullptr;
    CJPopUpMenu* m_BackgroundChooser = nullptr;
    CJButton* m_OptionsButton = nullptr;
    std::vector<int32_t> m_StyleList;
    std::vector<CJRadioButton*> m_RadioButtons;
    int32_t m_CurrentStylePosition = 0;
    // The palette refreshes the summary as it opens: the next refresh is a second later.
    float m_ValidationCountdown = 1.0f;
    // The background definitions by name, each item's value its index in the definition list.
    CDynamicList m_Backgrounds;
};
