// The laser sight, a ball plug-in that shows the path of a falling ball: down past the side walls to its ship
// and, when the path meets the ship, up again along the direction the ship will send the ball. The line fades in
// after a delay, hides when it stops being useful, and when several balls carry sights only the most useful stay.
// While a sight shows, the ball's random bounce turns are off so that the line stays true.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"
#include "game/play/BallPlugIn.h"

#include <cstdint>

class CPowerUpLaserSight : public CBallPlugIn {
public:
    static constexpr int kBounces = 5;
    static constexpr float kFarDistance = 1000.0f;

    CPowerUpLaserSight();
    ~CPowerUpLaserSight() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start(int argument) override;
    void Update() override;
    // Traces the path and draws it.
    void DrawUnderlay(CFrameInterface* frame) override;

    virtual void TraceTowardShip(const CFPoint& start, const CFPoint& direction, int bounces);
    virtual void TraceAwayFromShip(const CFPoint& start, const CFPoint& direction, int bounces);

    bool IsVisible() const { return GetAlpha() != 0; }
    // 0..255.
    int GetAlpha() const;
    const CDynamicArray<CFPoint>& GetTracedPoints() const { return m_Points; }
    // Whether the last trace ended in a drawn path.
    bool WasDrawn() const { return m_Drawn; }

    // Once per playfield step: this frame's counts and best sight become the previous frame's.
    static void StartNewFrame();
    static int GetSightsDrawn(bool previousFrame);
    static CPowerUpLaserSight* GetBestSight(bool previousFrame);
    static float GetBestDistance(bool previousFrame);

    float m_OnRange = 500.0f;
    float m_FadeInTime = 0.5f;
    float m_FadeInDelay = 0.5f;
    int32_t m_FirstTimeFadeInAudio = 0;
    bool m_DrawSingleLineLaser = false;
    CColor m_SingleLineLaserColor;
    uint32_t m_MultipliedBlendAlpha = 50;
    uint32_t m_AdditiveBlendAlpha = 205;
    float m_SingleLineLaserWidth = 1.0f;
    int32_t m_SingleLineBounceSequence = 0;
    int32_t m_LaserTextureImage = 0;
    int32_t m_LaserEndCapImage = 0;
    float m_LaserTexturePhase = 0.0f;
    float m_LaserTextureScale = 1.0f;
    float m_LaserEndCapScale = 1.0f;
    float m_LaserEndLength = 0.2f;
    bool m_CurvedLaserHighlight = true;
    float m_CurveRadius = 10.0f;

    float m_Timer = 1.0f;
    bool m_FirstTimeAudioPlayed = false;

private:
    void ResetFade() { m_Timer = m_FadeInDelay + m_FadeInTime; }
    // The ball's play box.
    CIntRect GetBox() const;
    void DrawPath(CFrameInterface* frame);
    void DrawPlainLines(CFrameInterface* frame, int alpha);
    void DrawTexturedLaser(CFrameInterface* frame, int alpha);

    CDynamicArray<CFPoint> m_Points;
    bool m_Drawn = false;
};

// Clips the segment from a to b to the box; false when nothing of it lies inside. The box edges count as inside.
bool ClipSegmentToBox(CFPoint& a, CFPoint& b, float left, float top, float right, float bottom);
