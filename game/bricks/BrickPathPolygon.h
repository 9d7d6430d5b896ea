// The path polygon: a level object placed like a brick that carries a list of points relative to its centre.
// It takes no part in play (balls pass, nothing pushes it, it cannot be destroyed) and shows only in the level
// editor; the move-along-path plug-in finds it by name and asks it for points along the path, straight or
// smoothed into a cubic B-spline.
#pragma once

#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

class CBrickPathPolygon : public CBrickBase {
public:
    CBrickPathPolygon();
    ~CBrickPathPolygon() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The path itself; the sprite is made not collidable on the way.
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;
    // No key: the polygon is asked for every time.
    bool GetCollisionPolygonKey(CSprite*, int64_t&) override { return false; }
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;
    // Turning or scaling the object carries its points along.
    void RotateAbout(float angle, const CFPoint& pivot, bool keepOwnRotation) override;
    void ScaleAbout(float factorX, float factorY, const CFPoint& pivot, bool keepOwnScale) override;
    CJString GetKindDisplayName() const override;
    CJString GetObjectNoun() const override;
    void SetCollisionPolygon(const CPolygon2D& polygon) override;
    const CPolygon2D* GetStyleCollisionPolygon() override;
    bool IsShownBeforeBrickLayer() override { return true; }
    bool LetsHitterPass(CHitterOfBricks*) override { return true; }
    bool IsRequiredToFinishLevel() override { return false; }
    bool IsRealBrick() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    bool IsSolid() override { return false; }
    int32_t OnDestroyed(const CBrickHitterRecord&) override { return kDestroyRefuse; }

    // Segments in use: one fewer than the points, one fewer again when open (the closing segment left out).
    int GetSegmentCount(bool open) const;
    // The playfield point at fraction t of the path's length; a negative total length is worked out here.
    void GetPointAtLengthFraction(float t, bool open, CFPoint& out, float totalLength = -1.0f) const;
    // The playfield point at fraction t of the segment count: every segment takes the same share.
    void GetPointAtSegmentFraction(float t, bool open, CFPoint& out) const;
    void DrawPath(CFrameInterface* frame, bool open, const CColor& colour, bool pointNumbers) const;

    CPolygon2D m_Polygon;
    bool m_CurvedPath = false;

private:
    CFPoint GetSpritePosition() const;
    // The uniform cubic B-spline over segment i at u in [0, 1], relative to the object.
    CFPoint CurvePoint(int segment, float u, int segments) const;
};

class CBrickStyleSheetPathPolygon : public CBrickStyleSheet {
public:
    CBrickStyleSheetPathPolygon();
    ~CBrickStyleSheetPathPolygon() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
    // The path's style has no outline of its own.
    void SetDefaults() override;

    int32_t m_PrimarySequence = 0;
};
