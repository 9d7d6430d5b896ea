// Where the score board puts its labels, numbers and scrolling level title, in which fonts, and how a changed
// number flashes. It is owned by the "UI Layout" general object, so a skin can move every element.
#pragma once

#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFont;

class CScoreBoardLayout : public CObject {
public:
    CScoreBoardLayout();
    ~CScoreBoardLayout() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The font of a font-list index; the font list's "Small Blue" (else its first font) when the index names
    // none, so that a layout without fonts still shows its numbers.
    static CFont* ResolveFont(int32_t index);
    CFont* GetNumbersFont() const { return ResolveFont(m_NumbersFont); }
    CFont* GetLabelFont() const { return ResolveFont(m_LabelFont); }
    CFont* GetLevelNameFont() const { return ResolveFont(m_LevelNameFont); }
    // The highlight font of a flashing number: "Highlighted Numbers Font", else the numbers font.
    CFont* GetHighlightedNumbersFont() const {
        return ResolveFont(m_HighlightedNumbersFont >= 0 ? m_HighlightedNumbersFont : m_NumbersFont);
    }
    // Makes the glyphs of the labels and of every digit and sign the numbers show, so that the first frame of
    // play does not render them.
    void PrepareGlyphs() const;

    CJString m_TimeLabel;
    CIntPoint m_TimeLabelPosition;
    CIntPoint m_TimePosition;
    CJString m_ScoreLabel;
    CIntPoint m_ScoreLabelPosition;
    CIntPoint m_ScorePosition;
    CJString m_MultiPlayer1ScoreLabel;
    CIntPoint m_MultiPlayer1BallPosition;
    CJString m_MultiPlayer2ScoreLabel;
    CIntPoint m_MultiPlayer2BallPosition;
    CJString m_SpeedLabel;
    CIntPoint m_SpeedLabelPosition;
    CIntPoint m_SpeedPosition;
    CJString m_BallsLabel;
    CIntPoint m_BallsLabelPosition;
    CIntPoint m_BallsPosition;
    CJString m_CoinsLabel;
    CIntPoint m_CoinsLabelPosition;
    CIntPoint m_CoinsPosition;
    CJString m_CoinsOnLevelLabel;
    CIntPoint m_CoinsOnLevelLabelPosition;
    CJString m_CoinsOnLevelFormat;
    CIntPoint m_CoinsOnLevelPosition;
    CIntPoint m_RoundNamePrintPosition;
    CIntPoint m_RoundNameBoxPosition;
    CIntPoint m_RoundNameBoxSize;
    int32_t m_NumbersFont = -1;
    int32_t m_LabelFont = -1;
    int32_t m_HighlightedNumbersFont = -1;
    int32_t m_LevelNameFont = -1;
    int32_t m_NumberChangedEffect = -1;
    float m_NumbersFlashDuration = 2.5f;
    CIntPoint m_ChangedEffectOffset;
};

// The "ScoreBoard Layout" of the UI layout; the built-in defaults when the data have no "UI Layout".
CScoreBoardLayout* GetScoreBoardLayout();
