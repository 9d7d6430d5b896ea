// The look of every tutorial window: the general object "Tutorial Display Options" with its theme, title font,
// continue hint, size and place on screen, fades and sounds. This holds the settings only; the tutorial window
// that shows a page with them is the tutorials' later work, which reads them here.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CTutorialDisplayOptions : public CObject {
public:
    CTutorialDisplayOptions();
    ~CTutorialDisplayOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Item 0 of their lists means none.
    int32_t m_JWindowSkinTheme = 0;
    int32_t m_TitleFont = 0;
    CJString m_ContinueText;
    float m_ContinueDelay = 1.0f;
    uint32_t m_MaximumTextWidth = 500;
    uint32_t m_HorizontalCenterPosition = 300;
    uint32_t m_VerticalCenterPosition = 300;
    float m_FadeInTime = 0.3f;
    int32_t m_OpenSound = 0;
    float m_FadeOutTime = 0.3f;
    int32_t m_CloseSound = 0;
};

// The general object "Tutorial Display Options", looked up by name once (a missing name stops the game with the
// not-found report).
CTutorialDisplayOptions* GetTutorialDisplayOptions();
