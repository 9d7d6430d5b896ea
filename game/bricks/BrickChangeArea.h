// Three destructible kinds that act on an elliptic area around themselves when they are destroyed: the change
// area (turns the bricks of its ellipse into another style, or destroys them, the nearest first), the concussion
// wave (pushes the bricks of its ellipse away) and the exploder (destroys the bricks of its turned ellipse after a
// short delay instead of the family's standard blast).
#pragma once

#include "game/bricks/BrickBasicDestructible.h"

class CBrickChangeArea : public CBrickBasicDestructible {
public:
    CBrickChangeArea();
    ~CBrickChangeArea() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;
    // No key: the polygon is asked for every time.
    bool GetCollisionPolygonKey(CSprite*, int64_t&) override { return false; }
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;
    CJString GetKindDisplayName() const override;
    const CPolygon2D* GetStyleCollisionPolygon() override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // In play the brick looks like the bricks it makes, under the style's overlay.
    void ApplyStyleImage() override;
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // Every live changeable brick of the ellipse changes (or is destroyed) after a delay growing with its distance.
    void ChangeBricksInArea();
    void ChangeBrick(CBrickBase* target, float delay);

    int32_t m_ChangeToStyle = 0;
};

class CBrickStyleSheetChangeArea : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetChangeArea();
    ~CBrickStyleSheetChangeArea() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    float m_Delay = 0.25f;
    float m_ChangeXRadius = 60.0f;
    float m_ChangeYRadius = 60.0f;
    int32_t m_IdleParticleGenerator = 0;
    int32_t m_OverlaySequence = 0;
};

class CBrickConcussion : public CBrickBasicDestructible {
public:
    CBrickConcussion();
    ~CBrickConcussion() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // Pushes every brick of the ellipse away from this one, with the centre force shading into the edge force.
    void SendWave(float radiusX, float radiusY, float centreForce, float edgeForce);

    float m_ForceMultiplier = 1.0f;
};

class CBrickStyleSheetConcussion : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetConcussion();
    ~CBrickStyleSheetConcussion() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    float m_XRadius = 100.0f;
    float m_YRadius = 100.0f;
    float m_CentreForce = 33.3f;
    float m_EdgeForce = 0.0f;
    float m_Delay = 0.0025f;
};

class CBrickExploder : public CBrickBasicDestructible {
public:
    // The blast of an exploder without a style sheet.
    static constexpr float kDefaultRadiusX = 48.0f;
    static constexpr float kDefaultRadiusY = 27.0f;
    static constexpr float kMinDelay = 0.01f;

    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // A brick shoving this one explodes it.
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // The blast's half-axes and delay (scaled by the brick; the defaults without a style sheet).
    void GetBlast(float* radiusX, float* radiusY, float* delay);
};

class CBrickStyleSheetExploder : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetExploder();
    ~CBrickStyleSheetExploder() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    float m_XRadius = 48.0f;
    float m_YRadius = 27.0f;
    float m_Delay = 0.1f;
};
