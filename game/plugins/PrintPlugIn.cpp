// The printers: their properties and how each draws a value.
#include "game/plugins/PrintPlugIn.h"

#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameSelector.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/IntRect.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/frames/StandAloneFrame.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels between wrapped lines, used both when measuring and when drawing wrapped text.
constexpr int kLineGap = 2;
// The measuring width used when Wrap Width is 0, equal to the largest width that property allows.
constexpr int kNoWrap = 9999;

// Codes 0, 1 and 2 are the values m_Justification holds, and GetBackgroundBox treats 0 as left and
// 2 as right. The row with no name ends the table.
const CCodeTableRow kJustificationRows[] = {{0, "Justify Left", nullptr},
                                            {1, "Justify Center", nullptr},
                                            {2, "Justify Right", nullptr},
                                            {0, nullptr, nullptr}};

CCodeTableList* GetPrintJustificationTable() {
    // Built once on first use and shared by every property that lists it.
    static CCodeTableList table(kJustificationRows);
    return &table;
}

void RegisterPrintPlugIn() {
    // Registered on the base class, so every printer has it; PrintOnBrick reads it to choose
    // between the brick's frame and the play frame.
    CPrintPlugIn::SGetClassInfo()->AddProperty(
        new CBoolProperty("Match Bricks Size And Rotation",
                          PROPERTY_MEMBER(CPrintPlugIn, m_MatchBricksSizeAndRotation), kPropertyNormal, true, nullptr));
}

void RegisterPrintFont() {
    CClassInfo* info = CPrintPlugInPrintFont::SGetClassInfo();
    // Font is an index into the font list, and Print checks it against the list's count before
    // use.
    info->AddProperty(new CListProperty("Font", PROPERTY_MEMBER(CPrintPlugInPrintFont, m_Font), &GetFontList(),
                                        kPropertyNormal, "Fonts/Big White"));
    info->AddProperty(new CPointProperty("Offset", PROPERTY_MEMBER(CPrintPlugInPrintFont, m_Offset), kPropertyNormal,
                                         0, 0, nullptr));
    info->AddProperty(new CListProperty("Justification", PROPERTY_MEMBER(CPrintPlugInPrintFont, m_Justification),
                                        GetPrintJustificationTable(), kPropertyNormal, "Justify Center"));
    info->AddProperty(new CBoolProperty("Draw Background", PROPERTY_MEMBER(CPrintPlugInPrintFont, m_DrawBackground),
                                        kPropertyNormal, false, nullptr));
    // The box colours are see-through: their alpha is part of the value.
    auto* fill = new CColorProperty("Fill Color", PROPERTY_MEMBER(CPrintPlugInPrintFont, m_FillColor), kPropertyNormal,
                                    255, 255, 255, 80, nullptr);
    fill->SetUseAlpha(1);
    info->AddProperty(fill);
    auto* outline = new CColorProperty("Outline Color", PROPERTY_MEMBER(CPrintPlugInPrintFont, m_OutlineColor),
                                       kPropertyNormal, 255, 255, 255, 150, nullptr);
    outline->SetUseAlpha(1);
    info->AddProperty(outline);
    // 0, shown as none, turns wrapping off; any other width wraps the text and forces left
    // justification.
    auto* wrap = new CUintProperty("Wrap Width", "pixels", PROPERTY_MEMBER(CPrintPlugInPrintFont, m_WrapWidth),
                                   kPropertyNormal, 0, nullptr, 0, 9999);
    wrap->AddNamedValue(0, "none");
    info->AddProperty(wrap);
}

void RegisterDrawDots() {
    CClassInfo* info = CPrintPlugInDrawDots::SGetClassInfo();
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(CPrintPlugInDrawDots, m_Position),
                                         kPropertyNormal, 0, 0, nullptr));
    // The default spacing lays the dots in a horizontal row 10 pixels apart.
    info->AddProperty(new CPointProperty("Spacing", PROPERTY_MEMBER(CPrintPlugInDrawDots, m_Spacing), kPropertyNormal,
                                         10, 0, nullptr));
    // Each dot is drawn by a frame selector, a looping one by default.
    info->AddProperty(new CPObjectProperty("Dot Image", PROPERTY_MEMBER(CPrintPlugInDrawDots, m_pDotImage),
                                           CFrameSelector::SGetClassInfo(), kPropertyNormal,
                                           CLoopFrameSelector::SGetClassInfo()));
}

// Right and bottom are exclusive, so the four lines run along the last pixel row and column inside
// the rectangle.
void OutlineRect(CFrameInterface* target, const CIntRect& box, const CColor& colour) {
    const int right = box.right - 1;
    const int bottom = box.bottom - 1;
    target->DrawLine(box.left, box.top, right, box.top, colour);
    target->DrawLine(right, box.top, right, bottom, colour);
    target->DrawLine(right, bottom, box.left, bottom, colour);
    target->DrawLine(box.left, bottom, box.left, box.top, colour);
}

} // namespace

IMPLEMENT_CLASS_INFO(CPrintPlugIn, CObject::SGetClassInfo(), 1.0f, true, RegisterPrintPlugIn);
IMPLEMENT_CLASS_INFO(CPrintPlugInNone, CPrintPlugIn::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPrintPlugInPrintFont, CPrintPlugIn::SGetClassInfo(), 1.0f, false, RegisterPrintFont);
IMPLEMENT_CLASS_INFO(CPrintPlugInDrawDots, CPrintPlugIn::SGetClassInfo(), 1.0f, false, RegisterDrawDots);

CPrintPlugIn::CPrintPlugIn() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPrintPlugIn::~CPrintPlugIn() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Printers with no animation keep this empty default.
void CPrintPlugIn::Update(const CPrintUpdateInfo&) {}

// Draws nothing, so a display set to this printer is hidden.
void CPrintPlugInNone::Print(const CPrintTextInfo&) {}

// ---------------------------------------------------------------------------------------------------------------

CPrintPlugInPrintFont::CPrintPlugInPrintFont() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPrintPlugInPrintFont::~CPrintPlugInPrintFont() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CPrintPlugInPrintFont::GetBackgroundBox(int x, int y, int width, int height, int& left, int& top, int& right,
                                             int& bottom) const {
    // The box is centred on x with one pixel of margin, then moved for justification. Example: x
    // 100 and width 40 give 79 to 121. Left-justified or wrapped text, which starts at x, moves it
    // to 99 to 141, and right-justified text moves it to 59 to 101.
    const int half = width / 2;
    left = x - half - 1;
    top = y - 1;
    right = x + half + 1;
    bottom = y + height + 1;
    int shift = 0;
    if (m_Justification == 0 || m_WrapWidth != 0)
        shift = half;
    else if (m_Justification == 2)
        shift = -half;
    left += shift;
    right += shift;
}

void CPrintPlugInPrintFont::Print(const CPrintTextInfo& info) {
    CFontList& fonts = GetFontList();
    // An index outside the list, or a missing target, prints nothing.
    CFont* font = m_Font >= 0 && m_Font < fonts.GetCount() ? fonts.GetAt(m_Font) : nullptr;
    if (font == nullptr || info.m_pTarget == nullptr)
        return;
    const int x = static_cast<int>(std::lround(info.m_X)) + m_Offset.x;
    // The text is raised by half the scaled font height from the given point.
    const int y = static_cast<int>(std::lround(info.m_Y)) + m_Offset.y - font->GetHeightScaled() / 2;
    const int wrap = m_WrapWidth != 0 ? static_cast<int>(m_WrapWidth) : kNoWrap;
    if (m_DrawBackground) {
        // Measured with the same wrap width and line gap that the drawing uses.
        const int width = font->GetWrappedTextWidth(info.m_Text, wrap, kLineGap, m_Justification, 0, 0,
                                                    m_Justification, 0, 0);
        const int height = font->GetWrappedTextHeight(info.m_Text, wrap, kLineGap, m_Justification, 0, 0,
                                                      m_Justification, 0, 0);
        CIntRect box;
        GetBackgroundBox(x, y, width, height, box.left, box.top, box.right, box.bottom);
        info.m_pTarget->FillRect(box, m_FillColor);
        // Grown by one pixel before outlining, so the outline runs just outside the filled area.
        box.Inflate(1, 1);
        OutlineRect(info.m_pTarget, box, m_OutlineColor);
    }
    // Unwrapped text keeps the chosen justification; wrapped text is always left-justified from x.
    if (m_WrapWidth == 0)
        font->DrawText(info.m_pTarget, x, y, info.m_Text, m_Justification);
    else
        font->DrawTextInWidth(info.m_pTarget, x, y, info.m_Text, wrap, kLineGap, kJustifyLeft);
}

// ---------------------------------------------------------------------------------------------------------------

CPrintPlugInDrawDots::CPrintPlugInDrawDots() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPrintPlugInDrawDots::~CPrintPlugInDrawDots() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CPrintPlugInDrawDots::GetFirstDot(int x, int y, int centredCount, int& firstX, int& firstY) const {
    // The row starts half of centredCount spacings before the point. Example: point 100, position
    // 0, spacing 10 and count 3 give 100 - 15 = 85, then dots at 85, 95 and 105.
    firstX = m_Position.x + x - centredCount * m_Spacing.x / 2;
    firstY = m_Position.y + y - centredCount * m_Spacing.y / 2;
}

void CPrintPlugInDrawDots::Print(const CPrintTextInfo& info) {
    // A count from level data can be any number: more dots than fit on any screen are not drawn, so that a huge
    // value neither stalls the frame nor overflows the row's arithmetic.
    const int count = std::min(info.m_Text.ToInt(), CPrintPlugInDrawDots::kMaxDots);
    int centred = count;
    // In play the row is centred on the largest count this printer has seen, so dots disappear
    // from the end without the rest moving; nothing here resets it. The editor centres on the
    // current count.
    if (!IsLevelEditorOpen()) {
        if (count > m_LargestCount)
            m_LargestCount = count;
        centred = m_LargestCount;
    }
    if (count <= 0 || m_pDotImage == nullptr || info.m_pTarget == nullptr)
        return;
    int x = 0;
    int y = 0;
    GetFirstDot(static_cast<int>(std::lround(info.m_X)), static_cast<int>(std::lround(info.m_Y)), centred, x, y);
    FrameSelectContext context;
    // The printing brick is passed as the selector's owner.
    context.owner = static_cast<CObject*>(info.m_pBrick);
    for (int i = 0; i < count; ++i) {
        m_pDotImage->DrawAt(info.m_pTarget, x, y, context);
        x += m_Spacing.x;
        y += m_Spacing.y;
    }
}

void CPrintPlugInDrawDots::Update(const CPrintUpdateInfo& info) {
    if (m_pDotImage == nullptr)
        return;
    FrameSelectContext context;
    context.owner = static_cast<CObject*>(info.m_pBrick);
    context.seconds = info.m_Seconds;
    // Advances the dot image by the elapsed seconds; the wait plug-ins call this through
    // UpdatePrinter on each of their updates.
    m_pDotImage->Update(context);
}

// ---------------------------------------------------------------------------------------------------------------

void PrintOnBrick(CPrintPlugIn* printer, CBrickBase* brick, const CPlugInDrawContext* context, const CJString& text) {
    // A missing printer, brick, sprite or draw context prints nothing.
    if (printer == nullptr || brick == nullptr || brick->GetSprite() == nullptr || context == nullptr)
        return;
    CPrintTextInfo info;
    info.m_Text = text;
    info.m_pBrick = brick;
    // Matching the brick draws into the brick's own frame without setting a position; otherwise
    // the text goes on the play frame at the sprite's position.
    if (printer->m_MatchBricksSizeAndRotation) {
        info.m_pTarget = context->m_pBrickFrame;
    } else {
        info.m_pTarget = context->m_pPlayFrame;
        info.m_X = brick->GetSprite()->m_Position.x;
        info.m_Y = brick->GetSprite()->m_Position.y;
    }
    printer->Print(info);
}

// Only the printer is required, and a null brick is passed on as it is.
void UpdatePrinter(CPrintPlugIn* printer, CBrickBase* brick, float seconds) {
    if (printer == nullptr)
        return;
    CPrintUpdateInfo info;
    info.m_pBrick = brick;
    info.m_Seconds = seconds;
    printer->Update(info);
}
