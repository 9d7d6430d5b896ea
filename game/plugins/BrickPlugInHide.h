// The plug-ins that make a brick disappear and reappear: fade out and hide, show and fade in, or hide for a time
// and then show at once. They work on the brick sprite's visible flag and alpha.
#pragma once

#include "game/plugins/BrickPlugIn.h"

class CExpression;

// Hide and reveal share the fade: its length is evaluated at the start.
class CBrickPlugInFade : public CBrickPlugIn {
public:
    void Start() override;
    // Counts the fade down on the owner's sprite: the alpha falls (or, to reveal, rises) with the time left, and at
    // the end the sprite is opaque and hidden (or shown).
    void Step(CPlugInUpdateInfo* info, bool reveal);

    CExpression* m_pFadeTime = nullptr;
    float m_Length = 0.0f;
    float m_Remaining = 0.0f;
};

class CBrickPlugInHide : public CBrickPlugInFade {
public:
    CBrickPlugInHide();
    ~CBrickPlugInHide() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CPlugInUpdateInfo* info) override;
};

class CBrickPlugInReveal : public CBrickPlugInFade {
public:
    CBrickPlugInReveal();
    ~CBrickPlugInReveal() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CPlugInUpdateInfo* info) override;
};

class CBrickPlugInHideAndRevealAfterDelay : public CBrickPlugIn {
public:
    CBrickPlugInHideAndRevealAfterDelay();
    ~CBrickPlugInHideAndRevealAfterDelay() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;

    float m_TimeToRemainHidden = 1.0f;
    float m_Remaining = 0.0f;
};
