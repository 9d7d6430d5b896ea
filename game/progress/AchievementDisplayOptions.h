// The look of the announcement of an earned achievement: the general object "Achievement Display Options"
// with the headline and the sound of every announcement. This holds the settings only; the announcement itself
// and the new-trophy window come with the achievements' later work, which reads them here.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CAchievementDisplayOptions : public CObject {
public:
    CAchievementDisplayOptions();
    ~CAchievementDisplayOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_JustEarnedText;
    // Item 0 of the audio list means none.
    int32_t m_JustEarnedSound = 0;
};

// The general object "Achievement Display Options", looked up by name once (a missing name stops the game with
// the not-found report).
CAchievementDisplayOptions* GetAchievementDisplayOptions();
