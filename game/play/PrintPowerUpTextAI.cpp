// The power-up name text: its option object, its ageing, fading and rising, and where it is spawned.
#include "game/play/PrintPowerUpTextAI.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

#include <algorithm>
#include <cmath>

namespace {

// Count of texts made so far. Each new text takes the next value as its serial, so g_TextCount
// minus a text's serial is the number of texts created after it.
int32_t g_TextCount = 0;
// The installed option object, or null while none is installed; the options destructor clears it
// when that object goes away.
CPowerUpTextDisplayOptions* g_Options = nullptr;

// Registers the editable properties with defaults and ranges that match the member initialisers in
// the header; the font property is an index into the font list.
void RegisterPowerUpTextDisplayOptions() {
    CClassInfo* info = CPowerUpTextDisplayOptions::SGetClassInfo();
    info->AddProperty(new CListProperty("Font To Print With", PROPERTY_MEMBER(CPowerUpTextDisplayOptions, m_FontIndex),
                                        &GetFontList()));
    info->AddProperty(new CFloatProperty("Display Time", "Seconds",
                                         PROPERTY_MEMBER(CPowerUpTextDisplayOptions, m_DisplayTime), kPropertyNormal,
                                         2.0f, nullptr, 0.0f, 50.0f, 0.1));
    info->AddProperty(new CFloatProperty("Remain Opaque", "Percent",
                                         PROPERTY_MEMBER(CPowerUpTextDisplayOptions, m_RemainOpaque), kPropertyNormal,
                                         75.0f, nullptr, 0.0f, 100.0f, 0.1));
    info->AddProperty(new CFloatProperty("Speed", "Pixels Per Second",
                                         PROPERTY_MEMBER(CPowerUpTextDisplayOptions, m_Speed), kPropertyNormal, 10.0f,
                                         nullptr, 0.0f, 1000.0f, 1.0));
    info->AddProperty(new CFloatProperty("Speed Increase Per Multiple Items",
                                         PROPERTY_MEMBER(CPowerUpTextDisplayOptions, m_SpeedIncreasePerMultipleItems),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 100.0f, 0.1));
    info->AddProperty(new CIntProperty("Max Height To Draw At",
                                       PROPERTY_MEMBER(CPowerUpTextDisplayOptions, m_MaxHeightToDrawAt),
                                       kPropertyNormal, 600, nullptr, 0, 0));
}

} // namespace

IMPLEMENT_CLASS_INFO(CPowerUpTextDisplayOptions, CObject::SGetClassInfo(), 0.0f, false,
                     RegisterPowerUpTextDisplayOptions);
IMPLEMENT_CLASS_INFO(CPrintPowerUpTextAI, CSpriteAI::SGetClassInfo(), 1.0f, false, nullptr);

// Property members are built first so that SetDefaults has them to write the registered defaults
// into.
CPowerUpTextDisplayOptions::CPowerUpTextDisplayOptions() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

// Unhooks itself so that GetPowerUpTextDisplayOptions never hands out a destroyed object; it falls
// back to the defaults instead.
CPowerUpTextDisplayOptions::~CPowerUpTextDisplayOptions() {
    if (g_Options == this)
        g_Options = nullptr;
    DestroyPropertyMembers(SGetClassInfo());
}

// Uses the installed object when there is one, else a function-local default made on first use
// that lives to program exit.
CPowerUpTextDisplayOptions& GetPowerUpTextDisplayOptions() {
    if (g_Options)
        return *g_Options;
    static CPowerUpTextDisplayOptions s_Defaults;
    return s_Defaults;
}

void SetPowerUpTextDisplayOptions(CPowerUpTextDisplayOptions* options) {
    g_Options = options;
}

// Pre-increment, so the first text gets serial 1 and g_TextCount always equals the newest serial.
CPrintPowerUpTextAI::CPrintPowerUpTextAI(const CJString& text) : m_Text(text), m_Serial(++g_TextCount) {}

int32_t CPrintPowerUpTextAI::GetTextCount() {
    return g_TextCount;
}

// Both the float position and the integer m_X are clamped to the same limit, so the two stay in
// agreement; the lifetime starts at the full display time.
void CPrintPowerUpTextAI::OnAttach(CSprite* sprite) {
    const CPowerUpTextDisplayOptions& options = GetPowerUpTextDisplayOptions();
    sprite->m_Friction = 1.0f;
    // The limit is on x, as the option object has always been read.
    float limit = static_cast<float>(options.m_MaxHeightToDrawAt);
    if (sprite->m_Position.x > limit)
        sprite->m_Position.x = limit;
    if (sprite->m_X > options.m_MaxHeightToDrawAt)
        sprite->m_X = options.m_MaxHeightToDrawAt;
    m_RemainingTime = options.m_DisplayTime;
}

// Each call ages the text by 1/60 s, plus an extra share for every newer text. Example: with the
// default increase of 1.0 and two newer texts, each step takes 3/60, so a 2 s text lasts 40 steps
// instead of 120. UpdateNext still runs after Kill.
void CPrintPowerUpTextAI::Update(CSprite* sprite, int argument) {
    const CPowerUpTextDisplayOptions& options = GetPowerUpTextDisplayOptions();
    float newer = static_cast<float>(g_TextCount - m_Serial);
    m_RemainingTime -= (1.0f + options.m_SpeedIncreasePerMultipleItems * newer) / 60.0f;
    if (m_RemainingTime < 0.0f)
        sprite->Kill();
    UpdateNext(sprite, argument);
}

// The fading span is the part of the display time that is not opaque. Example: 2 s at 75% opaque
// gives 0.5 s, so opacity stays 1 until 0.5 s remain and then falls linearly to 0. The negated
// test also treats NaN as no fading.
float CPrintPowerUpTextAI::GetOpacity() const {
    const CPowerUpTextDisplayOptions& options = GetPowerUpTextDisplayOptions();
    float fading = options.m_DisplayTime * (1.0f - options.m_RemainOpaque / 100.0f);
    // No fading time (everything opaque, or no display time): the text is simply opaque.
    if (!(fading > 0.0f))
        return 1.0f;
    return std::clamp(m_RemainingTime / fading, 0.0f, 1.0f);
}

// The rise is speed times elapsed time, truncated: at 10 px/s and 0.55 s elapsed, that is 5 px.
// Subtracting h puts the text's bottom at the anchor. x keeps half the width plus 4 px inside the
// bounds; when the bounds are narrower than w+8, the right clamp wins because it runs last.
void CPrintPowerUpTextAI::GetTextPosition(const CSprite* sprite, int w, int h, int& x, int& y) const {
    const CPowerUpTextDisplayOptions& options = GetPowerUpTextDisplayOptions();
    // Without a playfield the texts keep to the play area beside the score board.
    const CPlayfield* playfield = GetPlayfield();
    const CIntRect bounds = playfield ? playfield->m_ViewBounds : CIntRect{11, 10, 626, 600};
    int rise = static_cast<int>(std::trunc(options.m_Speed * (options.m_DisplayTime - m_RemainingTime)));
    y = std::min<int32_t>(options.m_MaxHeightToDrawAt, sprite->m_Y) - rise - h;
    x = sprite->m_X;
    int half = w / 2;
    if (x < bounds.left + half + 4)
        x = bounds.left + half + 4;
    if (x > bounds.right - half - 4)
        x = bounds.right - half - 4;
}

// A font index of 0 or less means no text is drawn. The opacity is set on the shared blit
// transform and put back to 1 afterwards, so later draws are not faded.
void CPrintPowerUpTextAI::DrawOnFrame(CSprite* sprite, CFrameInterface* target) {
    const CPowerUpTextDisplayOptions& options = GetPowerUpTextDisplayOptions();
    if (options.m_FontIndex <= 0)
        return;
    CFont* font = GetFontList().GetAt(options.m_FontIndex);
    if (!font)
        return;
    CBlitType* trans = GetBlitTrans();
    trans->SetOpacity(GetOpacity());
    int x = 0;
    int y = 0;
    GetTextPosition(sprite, font->GetTextWidth(m_Text), font->GetHeightScaled(), x, y);
    font->DrawText(target, x, y, m_Text, kJustifyCenter);
    trans->SetOpacity(1.0f);
}

// Returns -1 without a playfield. Otherwise the sprite goes to the end of the foreground layer
// list and its index is looked up after the append.
int SpawnPowerUpText(const CFPoint& point, const CJString& text) {
    CPlayfield* playfield = GetPlayfield();
    if (!playfield)
        return -1;
    CSpriteList* list = &playfield->GetLayerList(CPlayfield::kForegroundLayer);
    auto* sprite = new CSprite;
    sprite->AddAI(new CPrintPowerUpTextAI(text));
    sprite->SetPosition(point.x, point.y);
    list->Append(sprite);
    return list->IndexOf(sprite);
}
