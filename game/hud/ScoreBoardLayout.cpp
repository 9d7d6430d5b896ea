// The score board layout's properties and defaults.
#include "game/hud/ScoreBoardLayout.h"

#include "engine/frames/FrameOverlay.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"

namespace {

// Wraps a string property with kPropertyNormal and the given default text. The three size_t values
// arrive together from one LAYOUT_MEMBER or PROPERTY_MEMBER expansion, so each registration line
// names its member only once.
void AddText(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, const char* text) {
    info->AddProperty(new CJStringProperty(name, offset, size, ignored, kPropertyNormal, text, nullptr));
}

// Same pattern for a point property, with x and y as its default.
void AddPoint(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, int x, int y) {
    info->AddProperty(new CPointProperty(name, offset, size, ignored, kPropertyNormal, x, y, nullptr));
}

// Fixes the class to CScoreBoardLayout, so the lines below name only the member.
#define LAYOUT_MEMBER(member) PROPERTY_MEMBER(CScoreBoardLayout, member)

// Gives every CScoreBoardLayout member its property name and default. The label texts and the
// point defaults are set only here; the header gives the CJString and CIntPoint members no values
// of their own.
void RegisterScoreBoardLayout() {
    CClassInfo* info = CScoreBoardLayout::SGetClassInfo();
    AddText(info, "Time Label", LAYOUT_MEMBER(m_TimeLabel), "Time");
    AddPoint(info, "Time Label Position", LAYOUT_MEMBER(m_TimeLabelPosition), 780, 191);
    AddPoint(info, "Time Position", LAYOUT_MEMBER(m_TimePosition), 780, 201);
    AddText(info, "Score Label", LAYOUT_MEMBER(m_ScoreLabel), "Score");
    AddPoint(info, "Score Label Position", LAYOUT_MEMBER(m_ScoreLabelPosition), 780, 230);
    AddPoint(info, "Score Position", LAYOUT_MEMBER(m_ScorePosition), 780, 240);
    AddText(info, "Multi Player1 Score Label", LAYOUT_MEMBER(m_MultiPlayer1ScoreLabel), "Player 1 Score");
    AddPoint(info, "Multi Player1 Ball Position", LAYOUT_MEMBER(m_MultiPlayer1BallPosition), 0, 0);
    AddText(info, "Multi Player2 Score Label", LAYOUT_MEMBER(m_MultiPlayer2ScoreLabel), "Player 2 Score");
    AddPoint(info, "Multi Player2 Ball Position", LAYOUT_MEMBER(m_MultiPlayer2BallPosition), 0, 0);
    AddText(info, "Speed Label", LAYOUT_MEMBER(m_SpeedLabel), "Speed");
    AddPoint(info, "Speed Label Position", LAYOUT_MEMBER(m_SpeedLabelPosition), 780, 270);
    AddPoint(info, "Speed Position", LAYOUT_MEMBER(m_SpeedPosition), 780, 280);
    AddText(info, "Balls Label", LAYOUT_MEMBER(m_BallsLabel), "Ion Spheres");
    AddPoint(info, "Balls Label Position", LAYOUT_MEMBER(m_BallsLabelPosition), 780, 309);
    AddPoint(info, "Balls Position", LAYOUT_MEMBER(m_BallsPosition), 780, 319);
    AddText(info, "Coins Label", LAYOUT_MEMBER(m_CoinsLabel), "Rings");
    AddPoint(info, "Coins Label Position", LAYOUT_MEMBER(m_CoinsLabelPosition), 780, 348);
    AddPoint(info, "Coins Position", LAYOUT_MEMBER(m_CoinsPosition), 780, 358);
    AddText(info, "Coins On Level Label", LAYOUT_MEMBER(m_CoinsOnLevelLabel), "");
    AddPoint(info, "Coins OnLevel Label Position", LAYOUT_MEMBER(m_CoinsOnLevelLabelPosition), 680, 348);
    // Only the default text of the coins-on-level format is set here. PrepareGlyphs measures this
    // string in both number fonts, together with the digits.
    AddText(info, "Coins On Level Format", LAYOUT_MEMBER(m_CoinsOnLevelFormat), "%d[PickedUpCount]/5");
    AddPoint(info, "Coins On Level Position", LAYOUT_MEMBER(m_CoinsOnLevelPosition), 680, 358);
    AddPoint(info, "Round Name Print Position", LAYOUT_MEMBER(m_RoundNamePrintPosition), 664, 380);
    AddPoint(info, "Round Name Box Position", LAYOUT_MEMBER(m_RoundNameBoxPosition), 661, 360);
    // With the box at (661, 360), a size of 119 by 60 makes the box span x 661 to 780 and y 360 to
    // 420. The right edge is the same x of 780 that the readouts above use.
    AddPoint(info, "Round Name Box Size", LAYOUT_MEMBER(m_RoundNameBoxSize), 119, 60);
    // The fonts default to none, which draws in the fallback font.
    info->AddProperty(MakeFrameOverlayListProperty("Numbers Font", LAYOUT_MEMBER(m_NumbersFont), &GetFontList()));
    info->AddProperty(MakeFrameOverlayListProperty("Label Font", LAYOUT_MEMBER(m_LabelFont), &GetFontList()));
    info->AddProperty(MakeFrameOverlayListProperty("Highlighted Numbers Font", LAYOUT_MEMBER(m_HighlightedNumbersFont),
                                                   &GetFontList()));
    info->AddProperty(MakeFrameOverlayListProperty("Level Name Font", LAYOUT_MEMBER(m_LevelNameFont), &GetFontList()));
    // Unlike the four fonts above, the changed effect is an index into the sequence list.
    // ScoreBoardNumber's FindEffect reads it, and its default of -1 plays no effect.
    info->AddProperty(MakeFrameOverlayListProperty("Number Changed Effect", LAYOUT_MEMBER(m_NumberChangedEffect),
                                                   &GetSequenceList()));
    // In seconds with a step of 0.1. DrawText converts it to 60-per-second frames, so the default
    // of 2.5 gives a flash of 150 frames.
    info->AddProperty(new CFloatProperty("Numbers Flash Duration", "Seconds", LAYOUT_MEMBER(m_NumbersFlashDuration),
                                         kPropertyNormal, 2.5f, nullptr, 0.0f, 0.0f, 0.1));
    // DrawText negates x for left-justified numbers (justification 0). So -15 places the effect 15
    // pixels to the right of a left-justified number and 15 pixels to the left of any other,
    // always 8 pixels lower.
    AddPoint(info, "Changed Effect Offset", LAYOUT_MEMBER(m_ChangedEffectOffset), -15, 8);
}

} // namespace

// Ties the class info to CObject's as its base and runs RegisterScoreBoardLayout to add the
// properties above.
IMPLEMENT_CLASS_INFO(CScoreBoardLayout, CObject::SGetClassInfo(), 0.0f, false, RegisterScoreBoardLayout);

// The members listed in the class info are built through it. The destructor below tears down that
// same set.
CScoreBoardLayout::CScoreBoardLayout() {
    ConstructPropertyMembers(SGetClassInfo());
}

CScoreBoardLayout::~CScoreBoardLayout() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Each width result is discarded; the calls are made only for their effect on the font. When
// m_HighlightedNumbersFont is -1, both list entries resolve to the same font, so that font is
// simply measured twice.
void CScoreBoardLayout::PrepareGlyphs() const {
    const CJString digits("0123456789-:.,%");
    for (CFont* font : {GetNumbersFont(), GetHighlightedNumbersFont()})
        if (font != nullptr) {
            font->GetTextWidth(digits);
            font->GetTextWidth(m_CoinsOnLevelFormat);
        }
    // A single label font measures all eight labels. The empty default label of coins-on-level is
    // measured too. Labels are skipped only when ResolveFont returns null, which happens when the
    // font list is empty.
    if (CFont* font = GetLabelFont())
        for (const CJString* label : {&m_TimeLabel, &m_ScoreLabel, &m_MultiPlayer1ScoreLabel, &m_MultiPlayer2ScoreLabel,
                                      &m_SpeedLabel, &m_BallsLabel, &m_CoinsLabel, &m_CoinsOnLevelLabel})
            font->GetTextWidth(*label);
}

// An in-range index returns its own font. Otherwise "Small Blue" is looked up by name, then by
// file name, then the first font is taken. Example: with 3 fonts, none called "Small Blue", index
// -1 gives font 0. Null is returned only when the list is empty.
CFont* CScoreBoardLayout::ResolveFont(int32_t index) {
    CFontList& fonts = GetFontList();
    const int count = fonts.GetCount();
    if (index >= 0 && index < count)
        return fonts.GetAt(index);
    int fallback = fonts.Find("Small Blue");
    if (fallback < 0)
        fallback = fonts.FindByFileName("Small Blue");
    if (fallback >= 0)
        return fonts.GetAt(fallback);
    return count > 0 ? fonts.GetAt(0) : nullptr;
}
