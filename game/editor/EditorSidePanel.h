// CEditorSidePanel: the level editor's panel in the top-right corner, over the score board: the layer list and,
// below it, the round's validation line (rings and warnings, kept fresh once a second and after every edit).
#pragma once

#include "engine/ui/JWindow.h"

class CJStatic;
class CLayerList;

class CEditorSidePanel : public CJWindow {
public:
    // The validation line is recomputed at least this often (seconds).
    static constexpr float kValidationPeriod = 1.0f;
    // The validation line wraps to the score board's width.
    static constexpr int kTextWidth = 150;

    explicit CEditorSidePanel(CJWindow* parent);
    ~CEditorSidePanel() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    // Recomputes the validation line of the current round.
    void RefreshValidation();
    CLayerList* GetLayerList() const { return m_pLayerList; }
    const CJString& GetValidationText() const;

private:
    CJStatic* m_pValidation = nullptr;
    CLayerList* m_pLayerList = nullptr;
    float m_ValidationCountdown = 0.0f;
};
