// Layered sprites and their layers: animation positions, the quantised transformed frames, drawing with the
// behaviour's sprite-local proxy, shadows, bounds and the cached transformed collision polygon.
#include "game/play/LayeredSprite.h"

#include "engine/app/Audio.h"
#include "engine/blit/BlitAsShadow.h"
#include "engine/blit/BlitType.h"
#include "engine/blit/BlitXParams.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/TransformedFrame.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/Random.h"
#include "game/play/SpriteAI.h"

#include <algorithm>
#include <cmath>

namespace {

// Switches between drawing from pre-transformed frames and transforming at each blit; Draw and
// GetFrame both read it.
bool g_UseTransformedFrames = true;
// When set, random animation starts begin at position 0 instead.
bool g_NoRandomAnimationStart = false;

CPerformanceMonitor g_GetTransformedMonitor("CSpriteLayer_GetTransformedFrame");
CPerformanceMonitor g_NoTransformMonitor("CSpriteLayer_GetTransformedFrame_NoTransform");
CPerformanceMonitor g_DoTransformMonitor("CSpriteLayer_GetTransformedFrame_DoTransform");
CPerformanceMonitor g_DrawShadowMonitor("LayeredSprite_DrawShadow");

constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kTwoPi = 6.2831855f;
// 2 and 358 degrees: closer to upright than this a sprite is drawn unrotated.
constexpr float kMinTurn = 0.034906585f;
constexpr float kMaxTurn = 6.2482786f;

// Scales outside 0.01 to 3 are clamped before any transform is requested.
float ClampScale(float scale) {
    return std::clamp(scale, 0.01f, 3.0f);
}

bool IsWhite(const CColor& colour) {
    return colour.m_Red == 255 && colour.m_Green == 255 && colour.m_Blue == 255;
}

// A dead band of one percent: a scale of 1.005 counts as unscaled.
bool IsScaled(float scale) {
    return scale <= 0.99f || scale >= 1.01f;
}

// fmod keeps its argument's sign, so negative angles are shifted up into [0, 2π).
float WrapRadians(float angle) {
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle;
}

bool IsTurned(float radians) {
    return radians >= kMinTurn && radians <= kMaxTurn;
}

// Draws with the blit type's opacity multiplied by the sprite's tint alpha for this one blit.
class COpacityScope {
public:
    // Opacity is changed only when the tint is not fully opaque. The destructor restores the
    // previous value, so the change lasts for one blit.
    COpacityScope(CBlitType* type, const CColor& tint) : m_Type(type), m_Previous(type ? type->GetOpacity() : 1.0f) {
        if (m_Type && tint.m_Alpha != 255)
            m_Type->SetOpacity(static_cast<float>(tint.m_Alpha) / 255.0f);
    }
    ~COpacityScope() {
        if (m_Type && m_Type->GetOpacity() != m_Previous)
            m_Type->SetOpacity(m_Previous);
    }
    COpacityScope(const COpacityScope&) = delete;
    COpacityScope& operator=(const COpacityScope&) = delete;

private:
    CBlitType* m_Type;
    float m_Previous;
};

} // namespace

// Rounds to the nearest multiple of the step, so nearby angles produce identical transform
// requests.
float QuantizeSpriteAngleDegrees(float degrees) {
    return std::nearbyint(degrees / kSpriteAngleStepDegrees) * kSpriteAngleStepDegrees;
}

float QuantizeSpriteScale(float scale) {
    return std::nearbyint(scale / kSpriteScaleStep) * kSpriteScaleStep;
}

bool GetUseTransformedFrames() {
    return g_UseTransformedFrames;
}

void SetUseTransformedFrames(bool on) {
    g_UseTransformedFrames = on;
}

void SetNoRandomAnimationStart(bool on) {
    g_NoRandomAnimationStart = on;
}

CSpriteLayer::CSpriteLayer(CSequence* sequence, CLayeredSprite* owner) : m_Sequence(sequence), m_Owner(owner) {}

// Position 0 to 1 maps across the frames. Example: 8 frames at 0.3 gives frame 2, and 1 or more
// gives the last frame. With no sequence, the index becomes 0 or -1, which GetSourceFrame rejects.
void CSpriteLayer::SetAnimationPosition(float position) {
    m_Position = position;
    const int32_t count = m_Sequence ? static_cast<int32_t>(m_Sequence->GetFrameCount()) : 0;
    if (position >= 1.0f)
        m_FrameIndex = count - 1;
    else
        m_FrameIndex = static_cast<int32_t>(position * static_cast<float>(count));
}

void CSpriteLayer::RandomizeAnimationPosition() {
    RandomizeAnimationPosition(g_GameRandom);
}

void CSpriteLayer::RandomizeAnimationPosition(CRandom& random) {
    SetAnimationPosition(g_NoRandomAnimationStart ? 0.0f : random.GetFloatRange(0.0f, 1.0f));
}

void CSpriteLayer::SetFrame(int32_t index) {
    // -1 marks the position as not tracked, so a later SetSequence restarts at 0.
    m_Position = -1.0f;
    m_FrameIndex = index;
}

void CSpriteLayer::SetSequence(CSequence* sequence) {
    m_Sequence = sequence;
    SetAnimationPosition(m_Position == -1.0f ? 0.0f : m_Position);
}

// Fraction of the sequence played per 1/60-second step. Example: 10 frames at 30 per second gives
// 0.05, so 20 steps play it through.
float CSpriteLayer::GetStepPerTick() const {
    const uint32_t count = m_Sequence ? m_Sequence->GetFrameCount() : 0;
    // A sequence without frames has nothing to play: one step reaches its end.
    if (count == 0)
        return 1.0f;
    return m_Sequence->GetEffectiveFramesPerSecond() / (static_cast<float>(count) * 60.0f);
}

// Stops at the end instead of wrapping and returns true there, for animations that play once.
bool CSpriteLayer::AdvanceBy(float delta) {
    const float position = m_Position + delta;
    if (position >= 1.0f) {
        SetAnimationPosition(1.0f);
        return true;
    }
    SetAnimationPosition(position);
    return false;
}

// A non-finite position restarts at 0. Others wrap into [0, 1], where exactly 1 stays and shows
// the last frame. Example: 1.3 becomes 0.3.
void CSpriteLayer::AddLooping(float delta) {
    float position = m_Position + delta;
    if (!std::isfinite(position))
        position = 0.0f;
    while (position < 0.0f)
        position += 1.0f;
    while (position > 1.0f)
        position -= 1.0f;
    SetAnimationPosition(position);
}

// The float offset serves the transforming blit, the rounded one the plain integer blit.
void CSpriteLayer::SetOffset(float x, float y) {
    m_Offset = CFPoint{x, y};
    m_OffsetX = static_cast<int32_t>(std::lround(x));
    m_OffsetY = static_cast<int32_t>(std::lround(y));
}

// A fixed frame overrides the sequence entirely.
CFrame* CSpriteLayer::GetSourceFrame() const {
    if (m_FixedFrame)
        return m_FixedFrame;
    if (!m_Sequence || m_FrameIndex < 0 || static_cast<uint32_t>(m_FrameIndex) >= m_Sequence->GetFrameCount())
        return nullptr;
    return m_Sequence->GetFrame(static_cast<uint32_t>(m_FrameIndex));
}

CFrame* CSpriteLayer::GetFrame() const {
    if (m_FixedFrame)
        return m_FixedFrame;
    CFrame* frame = GetSourceFrame();
    return g_UseTransformedFrames ? GetTransformedFrame(frame) : frame;
}

CFrame* CSpriteLayer::GetTransformedFrame(CFrame* frame) const {
    if (!frame)
        return nullptr;
    CPerformanceMonitorSpan scope(g_GetTransformedMonitor);
    // The tint's alpha is left out of the frame, because opacity is applied at the blit instead.
    CColor tint = m_Owner->m_Tint;
    tint.m_Alpha = 255;
    const bool tinted = !IsWhite(tint);
    const float rotation = m_Owner->m_Rotation;
    if (rotation == 0.0f && m_Angle == 0.0f && m_Owner->m_ScaleX == 1.0f && m_Owner->m_ScaleY == 1.0f && !tinted) {
        CPerformanceMonitorSpan plain(g_NoTransformMonitor);
        return frame;
    }
    const float angle = QuantizeSpriteAngleDegrees((m_Angle + rotation) * kRadiansToDegrees);
    float scaleX = m_Owner->m_ScaleX;
    // A negative X scale means mirroring: it is drawn with a positive scale plus the mirror flag.
    const bool mirrored = scaleX < 0.0f;
    if (mirrored)
        scaleX = -scaleX;
    scaleX = QuantizeSpriteScale(ClampScale(scaleX));
    const float scaleY = QuantizeSpriteScale(ClampScale(m_Owner->m_ScaleY));
    // Quantising can bring a small transform back to upright and unscaled: within 2 degrees of
    // upright and one percent of size, the source frame is used unchanged.
    const bool turned = angle >= 2.0f && angle <= 358.0f;
    if (!turned && !IsScaled(scaleX) && !IsScaled(scaleY) && !mirrored && !tinted) {
        CPerformanceMonitorSpan plain(g_NoTransformMonitor);
        return frame;
    }
    CPerformanceMonitorSpan transform(g_DoTransformMonitor);
    CBlitXParams request;
    request.m_Frame = frame;
    request.m_X = 0.0f;
    request.m_Y = 0.0f;
    request.m_Angle = angle;
    request.m_ScaleX = scaleX;
    request.m_ScaleY = scaleY;
    request.m_Color = tint;
    request.m_Flags = mirrored ? 4u : 0u;
    request.m_Draw = true;
    return ::GetTransformedFrame(frame, request);
}

CLayeredSprite::CLayeredSprite() {
    // Both coordinates start at the never-placed value, which IsPlaced tests before drawing.
    m_X = kNeverPlaced;
    m_Y = kNeverPlaced;
}

CLayeredSprite::~CLayeredSprite() {
    // The sprite owns its layers and deletes them last to first.
    for (size_t i = m_Layers.size(); i-- > 0;)
        delete m_Layers[i];
    m_Layers.clear();
}

int CLayeredSprite::AddLayer(CSequence* sequence) {
    m_Layers.push_back(new CSpriteLayer(sequence, this));
    // Returns the new layer's index.
    return static_cast<int>(m_Layers.size()) - 1;
}

void CLayeredSprite::Update() {
    // The position is saved before the base update moves the sprite.
    m_PreviousPosition = m_Position;
    CSprite::Update();
}

CFrame* CLayeredSprite::GetLayerFrame(int layer) const {
    if (layer < 0 || layer >= GetLayerCount())
        return nullptr;
    return m_Layers[static_cast<size_t>(layer)]->GetFrame();
}

CFrame* CLayeredSprite::GetCurrentFrame() const {
    return m_Layers.empty() ? nullptr : m_Layers[0]->GetFrame();
}

CIntPoint CLayeredSprite::GetLayerOffset(int layer) const {
    // No range check: the layer index must be valid.
    const CSpriteLayer* l = m_Layers[static_cast<size_t>(layer)];
    return CIntPoint{l->m_OffsetX, l->m_OffsetY};
}

bool CLayeredSprite::HasFlags(int layer, uint32_t bits) const {
    return (m_Layers[static_cast<size_t>(layer)]->m_Flags & bits) == bits;
}

void CLayeredSprite::GetBounds(CIntRect& out) const {
    // Returns the union of visible layers that have frames; an empty rectangle when there are
    // none.
    out = CIntRect();
    bool any = false;
    for (const CSpriteLayer* layer : m_Layers) {
        if (!layer->IsVisible())
            continue;
        CFrame* frame = layer->GetFrame();
        if (!frame)
            continue;
        CIntRect bounds;
        frame->GetBounds(bounds);
        if (!any) {
            out = bounds;
            any = true;
            continue;
        }
        out.Set(std::min(out.left, bounds.left), std::min(out.top, bounds.top), std::max(out.right, bounds.right),
                std::max(out.bottom, bounds.bottom));
    }
}

void CLayeredSprite::Draw(CFrameInterface* target) {
    if (!IsPlaced() || !IsVisible())
        return;
    for (CSpriteLayer* layer : m_Layers) {
        if (!layer->IsVisible())
            continue;
        // The pre-transformed path blits at integer positions, while the other path transforms
        // each blit at float positions.
        if (g_UseTransformedFrames) {
            CFrame* frame = layer->GetFrame();
            if (!frame)
                continue;
            COpacityScope opacity(m_BlitType, m_Tint);
            target->BlitAt(frame, layer->m_OffsetX + m_X, layer->m_OffsetY + m_Y, m_BlitType);
            continue;
        }
        CFrame* frame = layer->GetFrame();
        if (!frame)
            continue;
        const float angle = WrapRadians(layer->m_Angle + m_Rotation);
        CColor tint = m_Tint;
        tint.m_Alpha = 255;
        const bool tinted = !IsWhite(tint);
        if (IsTurned(angle) || IsScaled(m_ScaleX) || IsScaled(m_ScaleY) || tinted) {
            // The sign of the X scale survives the clamp so that it can become the mirror flag.
            const float scaleX = m_ScaleX < 0.0f ? -ClampScale(-m_ScaleX) : ClampScale(m_ScaleX);
            CBlitXParams request(frame, layer->m_Offset.x + m_Position.x, layer->m_Offset.y + m_Position.y,
                                 angle * kRadiansToDegrees, std::fabs(scaleX), ClampScale(m_ScaleY), tint,
                                 scaleX < 0.0f ? 4u : 0u, 0.0f, 0.0f, true);
            COpacityScope opacity(m_BlitType, m_Tint);
            target->BlitTo(&request);
        } else {
            COpacityScope opacity(m_BlitType, m_Tint);
            target->BlitAt(frame, layer->m_OffsetX + m_X, layer->m_OffsetY + m_Y, m_BlitType);
        }
    }
    // The behaviour draws through a proxy placed, rotated and scaled like the sprite, with
    // quantised values, so it can draw in sprite-local coordinates.
    if (m_AI && m_AI->HasDrawing(this)) {
        CTransformedFrameCacheProxyFrame cacheProxy(target);
        COffsetRotateScaleProxyFrame local(g_UseTransformedFrames ? static_cast<CFrameInterface*>(&cacheProxy)
                                                                  : target);
        local.SetOffset(m_Position);
        local.SetRotationDegrees(QuantizeSpriteAngleDegrees(m_Rotation * kRadiansToDegrees));
        local.SetScale(CFPoint{QuantizeSpriteScale(ClampScale(m_ScaleX)), QuantizeSpriteScale(ClampScale(m_ScaleY))});
        CSpriteDrawContext context{this, CIntPoint{m_X, m_Y}, target, &local};
        m_AI->Draw(context);
    }
}

void CLayeredSprite::DrawShadow(CFrameInterface* target) {
    // A sprite that was never placed stands at the most negative integer position: its shadow would be far off
    // any frame, and the arithmetic of placing it would overflow.
    if (!IsVisible() || (m_Flags & kSpriteNoShadow) || !IsPlaced())
        return;
    CPerformanceMonitorSpan scope(g_DrawShadowMonitor);
    CBlitType* shadow = GetBlitAsShadow();
    // The shadow uses the layers' own frames, shifted by the shadow offset and drawn with the
    // shadow blit type.
    const CIntPoint offset = GetShadowOffset();
    for (CSpriteLayer* layer : m_Layers) {
        if (!layer->IsVisible())
            continue;
        CFrame* frame = layer->GetFrame();
        if (!frame)
            continue;
        COpacityScope opacity(shadow, m_Tint);
        target->BlitAt(frame, layer->m_OffsetX + m_X + offset.x, layer->m_OffsetY + m_Y + offset.y, shadow);
    }
    if (m_AI)
        m_AI->DrawShadow(this, target);
}

const CPolygon2D* CLayeredSprite::GetCollisionPolygon() {
    const CPolygon2D* polygon = CSprite::GetCollisionPolygon();
    if (!polygon)
        return nullptr;
    // Upright and within one percent of unit scale, the base polygon is used unchanged.
    if (!IsTurned(m_Rotation) && m_ScaleX > 0.99f && m_ScaleX < 1.01f && m_ScaleY > 0.99f && m_ScaleY < 1.01f)
        return polygon;
    // The stored polygon is reused while its point count equals the base polygon's.
    if (m_TransformedPolygon.GetPointCount() == polygon->GetPointCount())
        return &m_TransformedPolygon;
    m_TransformedPolygon.Clear();
    NoteSpriteStateChange();
    const float scaleX = ClampScale(m_ScaleX);
    const float scaleY = ClampScale(m_ScaleY);
    std::vector<CFPoint> points(polygon->GetPointCount());
    for (size_t i = 0; i < points.size(); ++i) {
        // Each point is scaled first and then rotated about the sprite's origin.
        CFPoint point{polygon->GetPoint(i).x * scaleX, polygon->GetPoint(i).y * scaleY};
        point.Rotate(m_Rotation);
        points[i] = point;
    }
    m_TransformedPolygon.SetPoints(points.data(), points.size());
    return &m_TransformedPolygon;
}

CSpriteShapeKey CLayeredSprite::GetCollisionShapeKey() {
    // The turned or scaled polygon is kept until its point count no longer matches: the count is part of the key.
    CSpriteShapeKey key = CSprite::GetCollisionShapeKey();
    key.m_Rotation = m_Rotation;
    key.m_ScaleX = m_ScaleX;
    key.m_ScaleY = m_ScaleY;
    key.m_TransformedPoints = m_TransformedPolygon.GetPointCount();
    return key;
}

// Asks for the transformed frame of every frame in each layer's sequence under the current
// rotation, scale and tint. The results are discarded.
void CLayeredSprite::PrecacheTransformedFrames() {
    for (CSpriteLayer* layer : m_Layers) {
        CSequence* sequence = layer->m_Sequence;
        if (!sequence)
            continue;
        for (uint32_t i = 0; i < sequence->GetFrameCount(); ++i)
            layer->GetTransformedFrame(sequence->GetFrame(i));
    }
}

namespace {

int g_GameSoundsStarted = 0;

} // namespace

// Caps sound starts at kMaxGameSoundsPerStep until ResetGameSoundStarts clears the count.
bool TakeGameSoundStart() {
    if (g_GameSoundsStarted >= kMaxGameSoundsPerStep)
        return false;
    ++g_GameSoundsStarted;
    return true;
}

void ResetGameSoundStarts() {
    g_GameSoundsStarted = 0;
}

void PlayGameSound(int index) {
    // A negative index means no sound and uses no start.
    if (index >= 0 && TakeGameSoundStart())
        GetAudioArray().PlayByIndex(index);
}

void PlayGameSoundByName(const char* name) {
    // Takes a start even when the name matches no sound.
    if (TakeGameSoundStart())
        GetAudioArray().PlayByName(name);
}
