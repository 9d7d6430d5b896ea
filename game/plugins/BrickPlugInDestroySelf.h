// The plug-ins that end bricks from a script: destroy the own brick with its normal destruction (score, effects,
// drops), do so only once it has left the play area, remove it silently, or destroy every brick around it. The
// destructions are credited to player 42, nobody in particular (the shared score).
#pragma once

#include "game/plugins/BrickPlugIn.h"

class CBrickPlugInDestroySelf : public CBrickPlugIn {
public:
    static constexpr int32_t kScriptPlayer = 42;

    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CPlugInUpdateInfo* info) override;
};

class CBrickPlugInDestroySelfIfOffScreen : public CBrickPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CPlugInUpdateInfo* info) override;
};

class CBrickPlugInDeleteSelf : public CBrickPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CPlugInUpdateInfo* info) override;
};

class CBrickPlugInDestroyBricksNearPoint : public CBrickPlugIn {
public:
    CBrickPlugInDestroyBricksNearPoint();
    ~CBrickPlugInDestroyBricksNearPoint() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    float m_Range = 45.0f;
    float m_Delay = 0.0f;
    bool m_SupressExplosion = false;
};

// The own brick's normal destruction, credited to player 42.
void DestroyOwnBrick(CBrickBase* brick);
