// The floating-text, value-display, power-up drop and expression-tester plug-ins with their registration.
#include "game/plugins/BrickPlugInDisplay.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Random.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/PrintPowerUpTextAI.h"
#include "game/play/Sprite.h"
#include "game/plugins/PrintPlugIn.h"
#include "game/script/Expression.h"
#include "game/script/ExpressionProperty.h"
#include "game/script/ExpressionText.h"

namespace {

// Message holds an expression of the displayable-text class, with its default taken from a
// default-constructed instance; the offset defaults to (0, 0), so the text appears at the sprite's
// own position.
void RegisterFloatingText() {
    CClassInfo* info = CBrickPlugInSpawnFloatingText::SGetClassInfo();
    auto* message = new CExpressionProperty("Message", PROPERTY_MEMBER(CBrickPlugInSpawnFloatingText, m_pMessage),
                                            kPropertyNormal, CExpressionDisplayableText::SGetClassInfo());
    CExpressionDisplayableText empty;
    message->SetDefaultObject(&empty);
    info->AddProperty(message);
    info->AddProperty(new CFPointProperty("Posiiton Offset",
                                          PROPERTY_MEMBER(CBrickPlugInSpawnFloatingText, m_PositionOffset),
                                          kPropertyNormal, 0.0f, 0.0f, nullptr));
}

// Value is registered with a null class info, unlike Message, which is tied to displayable text;
// Display must be a CPrintPlugIn subclass and starts as a CPrintPlugInPrintFont.
void RegisterDisplayValue() {
    CClassInfo* info = CBrickPlugInDisplayValue::SGetClassInfo();
    info->AddProperty(new CExpressionProperty("Value", PROPERTY_MEMBER(CBrickPlugInDisplayValue, m_pValue),
                                              kPropertyNormal, static_cast<CClassInfo*>(nullptr)));
    info->AddProperty(new CPObjectProperty("Display", PROPERTY_MEMBER(CBrickPlugInDisplayValue, m_pDisplay),
                                           CPrintPlugIn::SGetClassInfo(), kPropertyNormal,
                                           CPrintPlugInPrintFont::SGetClassInfo()));
}

void RegisterDropPowerup() {
    CClassInfo* info = CBrickPlugInDropPowerup::SGetClassInfo();
    // The count runs from 0 to 999 and defaults to 1; with 0, Update finishes on its first step
    // without dropping anything.
    info->AddProperty(new CUintProperty("Number Of Power-ups To Drop",
                                        PROPERTY_MEMBER(CBrickPlugInDropPowerup, m_NumberToDrop), kPropertyNormal, 1,
                                        nullptr, 0, 999));
    info->AddProperty(new CFloatProperty("Delay Before First Drop", "Seconds",
                                         PROPERTY_MEMBER(CBrickPlugInDropPowerup, m_DelayBeforeFirstDrop),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 99999.0f, 0.1));
    info->AddProperty(new CFloatProperty("Delay Between Each Drop", "Seconds",
                                         PROPERTY_MEMBER(CBrickPlugInDropPowerup, m_DelayBetweenEachDrop),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 99999.0f, 0.1));
    // Both lists store int32 power-up codes chosen from GetPowerUpTypeArray; Update picks each
    // drop from the forced list and passes the disallowed list to DropPowerUp as exclusions.
    info->AddProperty(new CPropertyArrayProperty(
        "Forced Power-Ups", PROPERTY_ARRAY_MEMBER(CBrickPlugInDropPowerup, m_PowerUpWhiteList), false,
        new CListProperty("Forced Power-Up", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray()), kPropertyNormal, nullptr));
    auto* breakers = new CBoolProperty("Disallowed Level Breakers",
                                       PROPERTY_MEMBER(CBrickPlugInDropPowerup, m_DisallowedLevelBreakers),
                                       kPropertyNormal, false, nullptr);
    breakers->SetDescription(
        "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
        "destroy otherwise indestructible bricks. Or it could be anything else what has a high chance of running a "
        "carefully planned level.");
    info->AddProperty(breakers);
    info->AddProperty(new CPropertyArrayProperty(
        "Disallowed Power-Ups", PROPERTY_ARRAY_MEMBER(CBrickPlugInDropPowerup, m_PowerUpBlackList), false,
        new CListProperty("Disallowed", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray()), kPropertyNormal, nullptr));
}

void RegisterExpressionTester() {
    CClassInfo* info = CBrickPlugInExpressionTester::SGetClassInfo();
    info->SetCategory("Debug");
    // Each element is an expression pointer of any class; Show Expression defaults to true, so
    // each line starts with the expression's own description.
    info->AddProperty(new CPropertyArrayProperty(
        "Expressions", PROPERTY_ARRAY_MEMBER(CBrickPlugInExpressionTester, m_Expressions), true,
        new CExpressionProperty("Expression", 0, sizeof(CObject*), 0, kPropertyNormal,
                                static_cast<CClassInfo*>(nullptr)),
        kPropertyNormal, nullptr));
    info->AddProperty(new CBoolProperty("Show Expression",
                                        PROPERTY_MEMBER(CBrickPlugInExpressionTester, m_ShowExpression),
                                        kPropertyNormal, true, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInSpawnFloatingText, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterFloatingText);
IMPLEMENT_CLASS_INFO(CBrickPlugInDisplayValue, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterDisplayValue);
IMPLEMENT_CLASS_INFO(CBrickPlugInDropPowerup, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterDropPowerup);
IMPLEMENT_CLASS_INFO(CBrickPlugInExpressionTester, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterExpressionTester);

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInSpawnFloatingText::CBrickPlugInSpawnFloatingText() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInSpawnFloatingText::~CBrickPlugInSpawnFloatingText() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInSpawnFloatingText::Update(CPlugInUpdateInfo* info) {
    // Set first, so the plug-in finishes after one step even when there is no sprite and nothing
    // is spawned.
    info->m_Done = true;
    CSprite* sprite = m_pOwnerBrick != nullptr ? m_pOwnerBrick->GetSprite() : nullptr;
    if (sprite == nullptr)
        return;
    // The offset is added to the sprite position, e.g. a sprite at (100, 200) with offset (0, -20)
    // spawns text at (100, 180); the message is evaluated on the step the text spawns.
    const CFPoint at(sprite->m_Position.x + m_PositionOffset.x, sprite->m_Position.y + m_PositionOffset.y);
    SpawnPowerUpText(at, EvaluateText(m_pMessage));
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInDisplayValue::CBrickPlugInDisplayValue() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInDisplayValue::~CBrickPlugInDisplayValue() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Runs on every draw pass and evaluates Value each time, so the text on the brick follows the
// expression's current value.
void CBrickPlugInDisplayValue::Draw(CPlugInDrawContext* context) {
    if (m_pDisplay == nullptr || m_pOwnerBrick == nullptr || m_pOwnerBrick->GetSprite() == nullptr ||
        m_pValue == nullptr)
        return;
    PrintOnBrick(m_pDisplay, m_pOwnerBrick, context, EvaluateText(m_pValue));
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInDropPowerup::CBrickPlugInDropPowerup() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInDropPowerup::~CBrickPlugInDropPowerup() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Resets the countdown and the count, so each start drops the full number again after the first
// delay.
void CBrickPlugInDropPowerup::Start() {
    m_SecondsToNextDrop = m_DelayBeforeFirstDrop;
    m_Dropped = 0;
}

// Step time is subtracted from m_SecondsToNextDrop, and the between-drop delay is added back after
// each drop, so a long step can release several drops. E.g. with 3 drops, a first delay of 0.5 and
// a between-drop delay of 1.0, one 2.6 s step gives -2.1, then drops at -2.1, -1.1 and -0.1,
// ending at 0.9.
void CBrickPlugInDropPowerup::Update(CPlugInUpdateInfo* info) {
    // Checked before the timer, so a count of 0 finishes at once; after the last drop, the done
    // flag is set on the following step.
    if (m_Dropped >= m_NumberToDrop) {
        info->m_Done = true;
        return;
    }
    m_SecondsToNextDrop -= info->m_Seconds;
    if (m_SecondsToNextDrop > 0.0f)
        return;
    CPlayfield* playfield = GetPlayfield();
    CSprite* sprite = m_pOwnerBrick != nullptr ? m_pOwnerBrick->GetSprite() : nullptr;
    // The black list is copied into a plain CDynamicArray for DropPowerUp on each step that drops,
    // and it is freed at the end of that step.
    CDynamicArray<int32_t> excluded;
    for (int32_t refused : m_PowerUpBlackList)
        excluded.Append(refused);
    while (m_Dropped < m_NumberToDrop) {
        int32_t choice = 0;
        // With forced power-ups, each drop indexes the list through g_GameRandom.GetInt over its
        // count; with an empty list the choice passed is 0.
        if (m_PowerUpWhiteList.GetCount() > 0)
            choice = m_PowerUpWhiteList[g_GameRandom.GetInt(static_cast<uint32_t>(m_PowerUpWhiteList.GetCount()))];
        // Without a playfield or sprite nothing drops, but the drop is still counted and the timer
        // still advances, so the plug-in finishes on schedule.
        if (playfield != nullptr && sprite != nullptr)
            playfield->DropPowerUp(sprite, choice, m_DisallowedLevelBreakers, excluded);
        ++m_Dropped;
        m_SecondsToNextDrop += m_DelayBetweenEachDrop;
        // A between-drop delay of 0 never makes the countdown positive here, so every remaining
        // drop happens in the same step.
        if (m_SecondsToNextDrop > 0.0f)
            break;
    }
    excluded.FreeStorage();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInExpressionTester::CBrickPlugInExpressionTester() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInExpressionTester::~CBrickPlugInExpressionTester() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Allocates one new CJString per non-null expression and appends it to out, and the caller must
// delete them, as Draw does; null entries are skipped, so out can hold fewer lines than
// m_Expressions.
void CBrickPlugInExpressionTester::GetLines(CDynamicArray<CJString*>& out) {
    for (int32_t i = 0; i < m_Expressions.GetCount(); ++i) {
        CExpression* expression = m_Expressions[static_cast<size_t>(i)];
        if (expression == nullptr)
            continue;
        CExpressionContext context(m_pOwnerBrick);
        CVariant value;
        // The result is appended through its text form, so results of any variant type print the
        // same way.
        CExpression::EvaluateOperand(expression, &context, &value);
        auto* line = new CJString;
        if (m_ShowExpression) {
            expression->Describe(*line, "Expression");
            *line += "=";
        }
        *line += value.GetTextRef();
        out.Append(line);
    }
}

void CBrickPlugInExpressionTester::Draw(CPlugInDrawContext* context) {
    CPlayfield* playfield = GetPlayfield();
    // Draws only when the playfield's m_ShowDebugValues switch is on, so in normal play the tester
    // shows nothing.
    if (playfield == nullptr || !playfield->m_ShowDebugValues || context == nullptr ||
        context->m_pPlayFrame == nullptr || m_pOwnerBrick == nullptr || m_pOwnerBrick->GetSprite() == nullptr)
        return;
    CFontList& fonts = GetFontList();
    // The font is looked up by name on every draw; when no font has that name, nothing is drawn.
    const int index = fonts.Find("Small Blue");
    CFont* font = index >= 0 ? fonts.GetAt(index) : nullptr;
    if (font == nullptr)
        return;
    // The position is truncated to whole pixels; each line goes one scaled font height lower, e.g.
    // a height of 12 puts three lines at y, y+12 and y+24.
    const int x = static_cast<int>(m_pOwnerBrick->GetSprite()->m_Position.x);
    int y = static_cast<int>(m_pOwnerBrick->GetSprite()->m_Position.y);
    CDynamicArray<CJString*> lines;
    GetLines(lines);
    for (size_t i = 0; i < lines.GetCount(); ++i) {
        font->DrawText(context->m_pPlayFrame, x, y, *lines[i], kJustifyLeft);
        y += font->GetHeightScaled();
        // Deletes each line right after it is drawn, freeing what GetLines allocated.
        delete lines[i];
    }
    lines.FreeStorage();
}
