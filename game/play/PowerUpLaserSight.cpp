// The laser sight: its settings, fade, the trace of the ball's path off the side walls to the ship and back up,
// the choice of the most useful sights, and the plain and textured drawing of the path.
#include "game/play/PowerUpLaserSight.h"

#include "engine/app/Audio.h"
#include "engine/blit/BlitType.h"
#include "engine/blit/BlitXParams.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/platform/Clock.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"
#include "engine/shapes/Shape2DTexturedOutlineRenderer.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

#include <algorithm>
#include <cmath>

namespace {

// Per-frame tally shared by every laser sight: how many sights were asked to draw, which one came
// closest to a ship, and how close. A distance of 9999 means no candidate yet, so any real miss
// distance replaces it.
struct CSightFrameState {
    int m_Drawn = 0;
    CPowerUpLaserSight* m_Best = nullptr;
    float m_BestDistance = 9999.0f;
};

// g_ThisFrame fills up while sights draw; g_PreviousFrame holds the last complete frame and is
// what TraceTowardShip compares against. StartNewFrame rotates them and must run once per frame
// before the sights draw, or the counts keep growing across frames.
CSightFrameState g_ThisFrame;
CSightFrameState g_PreviousFrame;

void AddBool(CClassInfo* info, const char* name, size_t offset, bool value) {
    info->AddProperty(new CBoolProperty(name, offset, sizeof(bool), offset, kPropertyNormal, value, nullptr));
}

// PROPERTY_MEMBER supplies the offset, size and next argument together, so each call passes name,
// units, those three, then default, low, high and step.
CFloatProperty* Float(const char* name, const char* units, size_t offset, size_t size, size_t ignored, float value,
                      float low, float high, double step) {
    return new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, low, high, step);
}

// Registers the editable settings with their defaults and ranges; IMPLEMENT_CLASS_INFO passes it
// in as the class's registration step.
void RegisterLaserSight() {
    using C = CPowerUpLaserSight;
    CClassInfo* info = C::SGetClassInfo();
    // DrawUnderlay shows the sight only while the ball is less than this many pixels above its
    // owner's ship.
    info->AddProperty(Float("OnRange", "Pixels", PROPERTY_MEMBER(C, m_OnRange), 500.0f, 0.0f, 0.0f, 1.0));
    info->AddProperty(Float("Fade In Time", nullptr, PROPERTY_MEMBER(C, m_FadeInTime), 0.5f, 0.0f, 99.0f, 0.01));
    info->AddProperty(Float("Fade In Delay", nullptr, PROPERTY_MEMBER(C, m_FadeInDelay), 0.5f, 0.0f, 99.0f, 0.01));
    info->AddProperty(
        new CListProperty("First Time Fade In Audio", PROPERTY_MEMBER(C, m_FirstTimeFadeInAudio), &GetAudioArray()));
    AddBool(info, "Draw Single Line Laser", PROPERTY_MEMBER_OFFSET(C, m_DrawSingleLineLaser), false);
    info->AddProperty(new CColorProperty("Single Line Laser Color", PROPERTY_MEMBER(C, m_SingleLineLaserColor),
                                         kPropertyNormal, 255, 100, 100, 255, nullptr));
    info->AddProperty(new CUintProperty("Multiplied Blend Alpha", PROPERTY_MEMBER(C, m_MultipliedBlendAlpha),
                                        kPropertyNormal, 50, nullptr, 0, 255));
    info->AddProperty(new CUintProperty("Additive Blend Alpha", PROPERTY_MEMBER(C, m_AdditiveBlendAlpha),
                                        kPropertyNormal, 205, nullptr, 0, 255));
    info->AddProperty(
        Float("Single Line Laser Width", "pixels", PROPERTY_MEMBER(C, m_SingleLineLaserWidth), 1.0f, 0.0f, 99.0f, 0.1));
    info->AddProperty(new CListProperty("Single Line Bounce Sequence", PROPERTY_MEMBER(C, m_SingleLineBounceSequence),
                                        &GetSequenceList()));
    info->AddProperty(
        new CListProperty("Laser Texture Image", PROPERTY_MEMBER(C, m_LaserTextureImage), &GetFrameList()));
    info->AddProperty(
        new CListProperty("Laser End Cap Image", PROPERTY_MEMBER(C, m_LaserEndCapImage), &GetFrameList()));
    info->AddProperty(
        Float("Laser Texture Phase", nullptr, PROPERTY_MEMBER(C, m_LaserTexturePhase), 0.0f, 0.0f, 0.0f, 0.01));
    info->AddProperty(
        Float("Laser Texture Scale", nullptr, PROPERTY_MEMBER(C, m_LaserTextureScale), 1.0f, 0.0f, 0.0f, 0.01));
    info->AddProperty(
        Float("Laser End Cap Scale", nullptr, PROPERTY_MEMBER(C, m_LaserEndCapScale), 1.0f, 0.0f, 0.0f, 0.01));
    info->AddProperty(Float("Laser End Length", nullptr, PROPERTY_MEMBER(C, m_LaserEndLength), 0.2f, 0.0f, 1.0f, 0.05));
    // With this on, DrawTexturedLaser rounds each corner and draws a second end cap at the far
    // end.
    AddBool(info, "Curved Laser Highlight", PROPERTY_MEMBER_OFFSET(C, m_CurvedLaserHighlight), true);
    info->AddProperty(Float("Curve Radius", nullptr, PROPERTY_MEMBER(C, m_CurveRadius), 10.0f, 0.0f, 0.0f, 0.1));
}

// A zero vector comes back as zero instead of dividing by zero; (3,4) gives (0.6,0.8).
CFPoint Unit(const CFPoint& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? CFPoint(v.x / length, v.y / length) : CFPoint();
}

// If the two points coincide, Unit gives zero and the result is 'from' itself.
CFPoint Along(const CFPoint& from, const CFPoint& towards, float distance) {
    const CFPoint unit = Unit(CFPoint(towards.x - from.x, towards.y - from.y));
    return CFPoint(from.x + unit.x * distance, from.y + unit.y * distance);
}

// The direction a ball leaves the ship at x: up, turned by the ship's bounce angle.
CFPoint UpFromShip(CSprite* ship, float x) {
    // An angle of 0 gives (0,-1), straight up, since y grows downward on screen; a positive angle
    // leans the direction to the right through sin.
    const float angle = GetShipBounceAngle(ship, x);
    return CFPoint(std::sin(angle), -std::cos(angle));
}

// A missing playfield counts as not finished.
bool IsLevelFinished() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->m_LevelFinished;
}

} // namespace

// The sight is a ball plug-in; its properties come from RegisterLaserSight.
IMPLEMENT_CLASS_INFO(CPowerUpLaserSight, CBallPlugIn::SGetClassInfo(), 0.0f, false, RegisterLaserSight);

// Liang-Barsky clipping of segment a-b to the box, done in place; false when no part lies inside.
// Entries pair left, right, top, bottom: a parallel edge (p 0) with q below 0 means fully outside,
// entering edges raise t0, leaving edges lower t1. Example: a (0,0), b (10,0), left 2, right 8,
// top -5, bottom 5 gives t0 0.2 and t1 0.8, so a becomes (2,0) and b (8,0).
bool ClipSegmentToBox(CFPoint& a, CFPoint& b, float left, float top, float right, float bottom) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    float t0 = 0.0f;
    float t1 = 1.0f;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // a is overwritten first, so both new ends are computed from this copy.
    const CFPoint start = a;
    a = CFPoint(start.x + dx * t0, start.y + dy * t0);
    b = CFPoint(start.x + dx * t1, start.y + dy * t1);
    return true;
}

CPowerUpLaserSight::CPowerUpLaserSight() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
    ResetFade();
}

CPowerUpLaserSight::~CPowerUpLaserSight() {
    // A sight that goes keeps no place in the shared choice.
    if (g_ThisFrame.m_Best == this)
        g_ThisFrame.m_Best = nullptr;
    if (g_PreviousFrame.m_Best == this)
        g_PreviousFrame.m_Best = nullptr;
    // The traced points' storage is released before the property members are torn down.
    m_Points.FreeStorage();
    DestroyPropertyMembers(SGetClassInfo());
}

// The finished frame becomes the previous one; the new frame starts at zero drawn, no best sight
// and distance 9999.
void CPowerUpLaserSight::StartNewFrame() {
    g_PreviousFrame = g_ThisFrame;
    g_ThisFrame = CSightFrameState();
}

// The current frame's values are partial until every sight has drawn, so callers after drawing
// normally want previousFrame false, and callers during drawing want true.
int CPowerUpLaserSight::GetSightsDrawn(bool previousFrame) {
    return previousFrame ? g_PreviousFrame.m_Drawn : g_ThisFrame.m_Drawn;
}

CPowerUpLaserSight* CPowerUpLaserSight::GetBestSight(bool previousFrame) {
    return previousFrame ? g_PreviousFrame.m_Best : g_ThisFrame.m_Best;
}

float CPowerUpLaserSight::GetBestDistance(bool previousFrame) {
    return previousFrame ? g_PreviousFrame.m_BestDistance : g_ThisFrame.m_BestDistance;
}

// Each start lets the first-time audio play again and begins the fade over.
void CPowerUpLaserSight::Start(int) {
    m_FirstTimeAudioPlayed = false;
    ResetFade();
}

// Counts down a fixed 1/60 second per call, whatever time really passed, and stops at zero; a
// timer of 0.5 reaches zero after 30 calls.
void CPowerUpLaserSight::Update() {
    if (m_Timer > 0.0f)
        m_Timer = std::max(0.0f, m_Timer - 0.016666668f);
}

// Alpha is round((F - T) / F * 255) for fade time F and timer T, clamped to 0..255: F 0.5 and T
// 0.25 give 127.5, rounded to 128, while T above F goes negative and clamps to 0. Without a
// positive fade time the sight is hidden while the timer runs and fully shown after.
int CPowerUpLaserSight::GetAlpha() const {
    if (!(m_FadeInTime > 0.0f))
        return m_Timer > 0.0f ? 0 : 255;
    const long alpha = std::lround((m_FadeInTime - m_Timer) / m_FadeInTime * 255.0f);
    return static_cast<int>(std::clamp(alpha, 0L, 255L));
}

// An empty rectangle without a ball, which makes the traces collapse to their start point.
CIntRect CPowerUpLaserSight::GetBox() const {
    return m_Ball != nullptr ? m_Ball->GetAllowedBox() : CIntRect();
}

// The count grows on every call, early returns included, so it counts sights asked to draw rather
// than sights shown. m_Drawn is set again only by a trace that ends properly.
void CPowerUpLaserSight::DrawUnderlay(CFrameInterface* frame) {
    ++g_ThisFrame.m_Drawn;
    m_Drawn = false;
    if (m_Timer > m_FadeInTime)
        return;
    m_Points.RemoveAll();
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    CPlayfield* playfield = GetPlayfield();
    // Only a ball moving down (y velocity zero or more) gets a sight; in any other case the fade
    // restarts so the sight fades in afresh when the ball comes back down.
    if (ball == nullptr || playfield == nullptr || ball->m_Velocity.y < 0.0f || IsLevelFinished()) {
        ResetFade();
        return;
    }
    // The first-time audio plays once per Start, on the first frame a path is traced.
    if (!m_FirstTimeAudioPlayed) {
        m_FirstTimeAudioPlayed = true;
        PlayGameSound(m_FirstTimeFadeInAudio);
    }
    const int32_t owner = m_Ball->GetOwner();
    CSpriteList& ships = playfield->GetShips();
    // The ball's owner must index an existing ship; a ship this many pixels or more below the ball
    // is out of range.
    CSprite* ship = owner >= 0 && static_cast<size_t>(owner) < ships.GetCount() ? ships.GetAt(owner) : nullptr;
    if (ship == nullptr || ship->m_Position.y - ball->m_Position.y >= m_OnRange) {
        ResetFade();
        return;
    }
    const CIntRect box = GetBox();
    const float left = static_cast<float>(box.left);
    const float right = static_cast<float>(box.right);
    CFPoint p = ball->m_Position;
    CFPoint v = ball->m_Velocity;
    // A moving ball outside the walls is stepped back along its own path to 0.1 px inside and
    // turned inward. Example: left 10, p (8,100), v (-2,3): p.y becomes 100 - 3 * 2.1 / 2 = 96.85,
    // p.x 10.1, v.x 2.
    if (v.x != 0.0f || v.y != 0.0f) {
        if (p.x < left) {
            p.y -= v.y * (left + 0.1f - p.x) / std::fabs(v.x);
            p.x = left + 0.1f;
            v.x = std::fabs(v.x);
        }
        if (p.x > right) {
            p.y -= v.y * (p.x - (right - 0.1f)) / std::fabs(v.x);
            p.x = right - 0.1f;
            v.x = -std::fabs(v.x);
        }
        m_Points.Append(p);
        TraceTowardShip(p, Unit(v), kBounces);
    } else {
        // A still ball is traced only when strictly between the walls, starting upward along the
        // ship's bounce direction at the ball's x.
        if (!(left < p.x && p.x < right)) {
            ResetFade();
            return;
        }
        m_Points.Append(p);
        TraceAwayFromShip(p, UpFromShip(ship, p.x), kBounces);
    }
    // A path needs a proper end from the trace and at least one segment to be drawn.
    if (m_Drawn && m_Points.GetCount() >= 2)
        DrawPath(frame);
}

// Casts a long ray clipped to the box and sweeps it against each ship. A hit makes this sight the
// frame's best at distance 0 and the path goes on upward from the hit point; missed ends up
// holding the distance reported for the last ship swept.
void CPowerUpLaserSight::TraceTowardShip(const CFPoint& start, const CFPoint& direction, int bounces) {
    const CIntRect box = GetBox();
    CFPoint s = start;
    CFPoint e(start.x + kFarDistance * direction.x, start.y + kFarDistance * direction.y);
    // A start outside the box leaves a zero-length segment ending at the start.
    if (!ClipSegmentToBox(s, e, static_cast<float>(box.left), static_cast<float>(box.top),
                          static_cast<float>(box.right), static_cast<float>(box.bottom)))
        e = start;
    CPlayfield* playfield = GetPlayfield();
    float missed = 9999.0f;
    if (playfield != nullptr && m_Ball != nullptr) {
        CSpriteList& ships = playfield->GetShips();
        for (size_t i = 0; i < ships.GetCount(); ++i) {
            CFPoint hit;
            float distance = 9999.0f;
            const bool met = m_Ball->SweepAgainstShip(static_cast<int>(i), direction, start, e, hit, distance);
            missed = distance;
            if (met) {
                g_ThisFrame.m_Best = this;
                g_ThisFrame.m_BestDistance = 0.0f;
                m_Points.Append(hit);
                TraceAwayFromShip(hit, UpFromShip(ships.GetAt(i), hit.x), kBounces);
                return;
            }
        }
    }
    m_Points.Append(e);
    // The ray reached the bottom without a hit: keep it as the frame's best if it missed by less
    // than any sight so far.
    if (e.y >= static_cast<float>(box.bottom) - 1.0f) {
        if (missed < g_ThisFrame.m_BestDistance) {
            g_ThisFrame.m_Best = this;
            g_ThisFrame.m_BestDistance = missed;
        }
        // When last frame drew more than two sights, a sight that was not last frame's best and
        // misses by more than that best and by more than 100 px fades out. Previous best 30: a
        // miss of 150 resets, a miss of 80 stays.
        if (g_PreviousFrame.m_Drawn > 2 && g_PreviousFrame.m_Best != this && missed > g_PreviousFrame.m_BestDistance &&
            missed > 100.0f)
            ResetFade();
        m_Drawn = true;
    } else if (bounces > 0) {
        TraceTowardShip(e, CFPoint(-direction.x, direction.y), bounces - 1);
    } else {
        ResetFade();
    }
}

// The top bound sits 50 px above the box so the upward path runs off the top; it ends there or
// when bounces run out, and either way the path counts as drawn.
void CPowerUpLaserSight::TraceAwayFromShip(const CFPoint& start, const CFPoint& direction, int bounces) {
    const CIntRect box = GetBox();
    const float top = static_cast<float>(box.top) - 50.0f;
    CFPoint s = start;
    CFPoint e(start.x + kFarDistance * direction.x, start.y + kFarDistance * direction.y);
    if (!ClipSegmentToBox(s, e, static_cast<float>(box.left), top, static_cast<float>(box.right),
                          static_cast<float>(box.bottom)))
        e = start;
    m_Points.Append(e);
    if (e.y > top + 1.0f && bounces > 0)
        TraceAwayFromShip(e, CFPoint(-direction.x, direction.y), bounces - 1);
    else
        m_Drawn = true;
}

// Alpha 0 covers both the delay and an unfaded start. Plain lines and the texture can both be on;
// the texture then draws over the lines.
void CPowerUpLaserSight::DrawPath(CFrameInterface* frame) {
    const int alpha = GetAlpha();
    if (frame == nullptr || alpha == 0)
        return;
    if (m_DrawSingleLineLaser)
        DrawPlainLines(frame, alpha);
    if (m_LaserTextureImage > 0)
        DrawTexturedLaser(frame, alpha);
}

// Each segment is drawn twice, flags 0 then 1, with the multiplied and additive alphas scaled by
// the fade: fade 128 with 205 gives 128 * 205 / 255 = 102, with 50 gives 25.
void CPowerUpLaserSight::DrawPlainLines(CFrameInterface* frame, int alpha) {
    const size_t count = m_Points.GetCount();
    const uint32_t passes[2] = {m_MultipliedBlendAlpha, m_AdditiveBlendAlpha};
    for (size_t i = 0; i + 1 < count; ++i) {
        Harvelton::CShape2D line;
        line.MoveTo(m_Points[i].x, m_Points[i].y);
        line.LineTo(m_Points[i + 1].x, m_Points[i + 1].y);
        for (int pass = 0; pass < 2; ++pass) {
            CShape2DOutlineRenderer renderer;
            renderer.m_Shape = &line;
            renderer.m_Width = m_SingleLineLaserWidth;
            renderer.m_Color = m_SingleLineLaserColor;
            renderer.m_Color.SetRGBA(m_SingleLineLaserColor.m_Red, m_SingleLineLaserColor.m_Green,
                                     m_SingleLineLaserColor.m_Blue,
                                     static_cast<uint8_t>(alpha * static_cast<int>(passes[pass]) / 255));
            renderer.m_Flags = pass == 1 ? 1u : 0u;
            frame->BlitTo(&renderer);
        }
    }
    // The bounce image marks only the corners, never the two ends. The blit type belongs to the
    // sequence, so its opacity is set to the fade and restored afterwards.
    CSequence* bounce = m_SingleLineBounceSequence > 0 ? GetSequenceList().GetAt(m_SingleLineBounceSequence) : nullptr;
    CFrame* image = bounce != nullptr ? bounce->GetFrameAtTime() : nullptr;
    if (image == nullptr)
        return;
    CBlitType* blitType = bounce->GetBlitType();
    const float saved = blitType != nullptr ? blitType->GetOpacity() : 1.0f;
    if (blitType != nullptr)
        blitType->SetOpacity(static_cast<float>(alpha) / 255.0f);
    for (size_t i = 1; i + 1 < count; ++i)
        frame->BlitAt(image, static_cast<int>(std::lround(m_Points[i].x)), static_cast<int>(std::lround(m_Points[i].y)),
                      blitType);
    if (blitType != nullptr)
        blitType->SetOpacity(saved);
}

// Reached only with at least two points, as DrawUnderlay checks.
void CPowerUpLaserSight::DrawTexturedLaser(CFrameInterface* frame, int alpha) {
    CFrame* texture = GetFrameList().GetAt(m_LaserTextureImage);
    if (texture == nullptr)
        return;
    const size_t count = m_Points.GetCount();
    Harvelton::CShape2D path;
    path.MoveTo(m_Points[0].x, m_Points[0].y);
    CFPoint last = m_Points[count - 1];
    for (size_t i = 1; i < count; ++i) {
        const CFPoint& point = m_Points[i];
        // With curving, each corner becomes two points CurveRadius before and after it, so the
        // line cuts the corner. The last point has no successor, so its previous point is mirrored
        // through it and the end extends Laser End Length times 8 beyond: 0.2 gives 1.6 px. last
        // keeps that extended end for the cap.
        if (!m_CurvedLaserHighlight) {
            path.LineTo(point.x, point.y);
            continue;
        }
        const CFPoint& previous = m_Points[i - 1];
        const bool isLast = i + 1 == count;
        const CFPoint next =
            isLast ? CFPoint(point.x + (point.x - previous.x), point.y + (point.y - previous.y)) : m_Points[i + 1];
        const CFPoint in = Along(point, previous, m_CurveRadius);
        const CFPoint out = Along(point, next, isLast ? m_LaserEndLength * 8.0f : m_CurveRadius);
        path.LineTo(in.x, in.y);
        path.LineTo(out.x, out.y);
        if (isLast)
            last = out;
    }
    CColor tint(255, 255, 255, static_cast<uint8_t>(alpha));
    if (CFrame* cap = m_LaserEndCapImage > 0 ? GetFrameList().GetAt(m_LaserEndCapImage) : nullptr) {
        // The start cap turns to the first segment's direction; 57.295776 converts radians to
        // degrees. The end cap sits on the extended end and points back toward the last traced
        // point.
        const CFPoint first(m_Points[1].x - m_Points[0].x, m_Points[1].y - m_Points[0].y);
        CBlitXParams start(cap, m_Points[0].x, m_Points[0].y, first.GetAngle() * 57.295776f, m_LaserEndCapScale,
                           m_LaserEndCapScale, tint, 0, 0.0f, 0.0f, true);
        frame->BlitTo(&start);
        if (m_CurvedLaserHighlight) {
            const CFPoint back(m_Points[count - 1].x - last.x, m_Points[count - 1].y - last.y);
            CBlitXParams end(cap, last.x, last.y, back.GetAngle() * 57.295776f, m_LaserEndCapScale, m_LaserEndCapScale,
                             tint, 0, 0.0f, 0.0f, true);
            frame->BlitTo(&end);
        }
    }
    CShape2DTexturedOutlineRenderer renderer;
    renderer.m_Texture = texture;
    renderer.m_Shape = &path;
    // A phase of 0 does not scroll.
    renderer.m_PatternStart =
        m_LaserTexturePhase != 0.0f ? static_cast<float>(PlatformGetTickCount() % 50000u) / m_LaserTexturePhase : 0.0f;
    renderer.m_PatternScaleX = m_LaserTextureScale;
    // One scale sets both the pattern length and the line width.
    renderer.m_WidthScale = m_LaserTextureScale;
    renderer.m_Color = tint;
    frame->BlitTo(&renderer);
}
