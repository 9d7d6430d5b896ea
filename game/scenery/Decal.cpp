// The decal: its transform, drawing, outline, hit tests and the editor's turns and scales.
#include "game/scenery/Decal.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitXParams.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameSelector.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/AggPixelFormats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Properties are added in file order. Scales are bounded from 0 to 3 in the editor, and rotation
// is kept in degrees. The image source accepts only non-animated selectors and names
// CFrameFrameSelector, the same class ReadProperty builds for the "Image" key.
void RegisterDecal() {
    CClassInfo* info = CDecal::SGetClassInfo();
    info->AddProperty(new CFPointProperty("Harvelton Only/Offset", PROPERTY_MEMBER(CDecal, m_Offset),
                                          kPropertyHarveltonOnly, 0.0f, 0.0f, nullptr));
    info->AddProperty(new CBoolProperty("Mirror", PROPERTY_MEMBER(CDecal, m_Mirror), kPropertyNormal, false, nullptr));
    info->AddProperty(new CBoolProperty("Harvelton Only/Intensify", PROPERTY_MEMBER(CDecal, m_Intensify),
                                        kPropertyHarveltonOnly, false, nullptr));
    info->AddProperty(new CFloatProperty("Scale X", PROPERTY_MEMBER(CDecal, m_ScaleX), kPropertyNormal, 1.0f, nullptr,
                                         0.0f, 3.0f, 0.02));
    info->AddProperty(new CFloatProperty("Scale Y", PROPERTY_MEMBER(CDecal, m_ScaleY), kPropertyNormal, 1.0f, nullptr,
                                         0.0f, 3.0f, 0.02));
    info->AddProperty(new CFloatProperty("Rotation", "Degrees", PROPERTY_MEMBER(CDecal, m_Rotation), kPropertyNormal,
                                         0.0f, nullptr, 0.0f, 0.0f, 1.0));
    // The colour's alpha is the decal's opacity: it is saved with it.
    auto* colour =
        new CColorProperty("Color", PROPERTY_MEMBER(CDecal, m_Color), kPropertyNormal, 255, 255, 255, 255, nullptr);
    colour->SetUseAlpha(1);
    info->AddProperty(colour);
    info->AddProperty(new CPObjectProperty("Image Source", PROPERTY_MEMBER(CDecal, m_ImageSource),
                                           CNonAnimatedFrameSelector::SGetClassInfo(), kPropertyNormal,
                                           CFrameFrameSelector::SGetClassInfo()));
}

// A scale below kMinScale, including a negative one, is raised to kMinScale, and a scale above
// kMaxScale is cut to kMaxScale.
float ClampScale(float scale) {
    // NaN scales are drawn at the smallest scale.
    return scale >= CDecal::kMinScale ? std::min(scale, CDecal::kMaxScale) : CDecal::kMinScale;
}

// The test also catches NaN and infinity. NaN fails value > 0, so it gives -1000000000. Inside the
// range, lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t RoundToInt(float value) {
    if (!(std::fabs(value) < 1e9f))
        return value > 0.0f ? 1000000000 : -1000000000;
    return static_cast<int32_t>(std::lround(value));
}

// The angle is in radians, as Rotate passes it. The point is moved so the centre is the origin,
// rotated, then moved back.
CFPoint RotateAbout(const CFPoint& point, float angle, const CFPoint& centre) {
    CFPoint offset{point.x - centre.x, point.y - centre.y};
    offset.Rotate(angle);
    return CFPoint{centre.x + offset.x, centre.y + offset.y};
}

float WrapAngle(float angle) {
    // fmod keeps the sign of its first argument, so a negative result is lifted by one turn. For
    // example, -π/2 becomes 3π/2.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

} // namespace

IMPLEMENT_CLASS_INFO(CDecal, CDecoration::SGetClassInfo(), 1.0f, false, RegisterDecal);

CDecal::CDecal() {
    ConstructPropertyMembers(SGetClassInfo());
}

CDecal::~CDecal() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The key is compared without case. A name the frame list does not know is consumed and changes
// nothing. A selector of another class is reported deleted and then freed, while an existing
// CFrameFrameSelector is kept and only its index is replaced.
bool CDecal::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    if (name.CompareNoCase("Image") != 0)
        return CDecoration::ReadProperty(name, value, stream);
    const int index = GetFrameList().Find(value);
    if (index < 0)
        return true;
    if (m_ImageSource != nullptr && !m_ImageSource->IsKindOf(CFrameFrameSelector::SGetClassInfo())) {
        NotifyObjectDeleted(m_ImageSource);
        delete m_ImageSource;
        m_ImageSource = nullptr;
    }
    if (m_ImageSource == nullptr) {
        auto* selector = new CFrameFrameSelector;
        selector->SetDefaults();
        m_ImageSource = selector;
    }
    static_cast<CFrameFrameSelector*>(m_ImageSource)->m_FrameIndex = index;
    return true;
}

CFrame* CDecal::GetCurrentFrame() const {
    if (m_ImageSource == nullptr)
        return nullptr;
    // The frame list's first item, "!None", is no image, whatever picture the list keeps for it (a new decal
    // names it): with it the decal would be a few pixels that nobody can see or click.
    if (m_ImageSource->IsKindOf(CFrameFrameSelector::SGetClassInfo()) &&
        static_cast<const CFrameFrameSelector*>(m_ImageSource)->m_FrameIndex <= 0)
        return nullptr;
    FrameSelectContext context;
    // The selector takes a non-const owner, hence the cast on a const method.
    context.owner = const_cast<CDecal*>(this);
    // Cached pictures are sampled through a plain copy.
    return m_PlainCopy.Get(m_ImageSource->GetFrame(context));
}

void CDecal::FillBlitParams(CBlitXParams& params) const {
    // The frame may be null. The hot spot is the offset and the angle stays in degrees. The scales
    // are clamped here, so a stored scale of 0 or NaN still draws.
    params.m_Frame = GetCurrentFrame();
    params.m_X = m_Position.x;
    params.m_Y = m_Position.y;
    params.m_HotSpotX = m_Offset.x;
    params.m_HotSpotY = m_Offset.y;
    params.m_Angle = m_Rotation;
    params.m_ScaleX = ClampScale(m_ScaleX);
    params.m_ScaleY = ClampScale(m_ScaleY);
    params.m_Color = m_Color;
    params.m_Flags = kRenderBestQuality | (m_Mirror ? kRenderMirrorX : 0u) | (m_Intensify ? kRenderAdditive : 0u);
}

// The steps run in order: subtract the offset, scale, mirror x, rotate, then add the position. For
// example, with offset (2,1), scale 2, mirror on, no rotation and position (100,50), the image
// point (10,5) becomes (16,8), then (-16,8), then (84,58).
CFPoint CDecal::MapToLevel(const CFPoint& imagePoint) const {
    CFPoint point{(imagePoint.x - m_Offset.x) * ClampScale(m_ScaleX),
                  (imagePoint.y - m_Offset.y) * ClampScale(m_ScaleY)};
    if (m_Mirror)
        point.x = -point.x;
    point.Rotate(m_Rotation * kRadiansPerDegree);
    return CFPoint{point.x + m_Position.x, point.y + m_Position.y};
}

// Points 0 to 3 are the frame's bounds grown by 2 pixels, and points 4 and 5 are the image origin.
// Point 6 is a handle whose y is taken from the top before growing: it is the smaller of -10 and
// top - 12. A top of -40 puts it at -52, and a top of 5 puts it at -10.
void CDecal::GetOutlinePoints(CFPoint (&points)[7]) const {
    CIntRect bounds;
    // A decal without a picture (a new one) is outlined as a square that can be seen and grabbed.
    bounds.Set(-kEmptyHalfSize, -kEmptyHalfSize, kEmptyHalfSize, kEmptyHalfSize);
    if (CFrame* frame = GetCurrentFrame())
        frame->GetBounds(bounds);
    const int32_t top = bounds.top;
    bounds.Inflate(2, 2);
    const float left = static_cast<float>(bounds.left), right = static_cast<float>(bounds.right);
    const float upper = static_cast<float>(bounds.top), lower = static_cast<float>(bounds.bottom);
    const CFPoint image[7] = {{left, upper},
                              {right, upper},
                              {right, lower},
                              {left, lower},
                              {0.0f, 0.0f},
                              {0.0f, 0.0f},
                              {0.0f, static_cast<float>(std::min(-10, top - 12))}};
    for (int i = 0; i < 7; ++i)
        points[i] = MapToLevel(image[i]);
}

bool CDecal::IsUntransformed() const {
    // The tolerances let a decal that is almost plain (scale within 0.02 of 1, rotation under half
    // a degree, colour and alpha above 252) take the direct blit. There it draws exactly unscaled,
    // unrotated and untinted.
    return !m_Mirror && !m_Intensify && std::fabs(m_ScaleX - 1.0f) < 0.02f && std::fabs(m_ScaleY - 1.0f) < 0.02f &&
           std::fabs(m_Rotation) < 0.5f && m_Color.m_Alpha > 252 && m_Color.m_Red > 252 && m_Color.m_Green > 252 &&
           m_Color.m_Blue > 252;
}

void CDecal::DrawUnblurred(CDecorationDrawContext& context) {
    CFrame* frame = GetCurrentFrame();
    if (frame == nullptr || context.m_Target == nullptr)
        return;
    // Direct blit at the rounded top-left, which is the position minus the offset. Otherwise the
    // full transform goes through BlitTo.
    if (IsUntransformed()) {
        context.m_Target->BlitAt(frame, RoundToInt(m_Position.x - m_Offset.x), RoundToInt(m_Position.y - m_Offset.y),
                                 GetBlitTrans());
        return;
    }
    CBlitXParams params;
    FillBlitParams(params);
    context.m_Target->BlitTo(&params);
}

void CDecal::DrawEditorOutline(const CDecorationOutlineContext& context) {
    // The negated test also rejects a NaN alpha. Alpha is cut at 1 and scaled, so 0.5 gives
    // lround(127.5), which is 128.
    if (!context.m_Show || !(context.m_Alpha > 0.0f) || context.m_Target == nullptr)
        return;
    const CColor colour(255, 255, 255, static_cast<uint8_t>(std::lround(std::min(context.m_Alpha, 1.0f) * 255.0f)));
    CFPoint p[7];
    GetOutlinePoints(p);
    // Draws the four box edges and the stem from the origin up to the handle.
    const int lines[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {5, 6}};
    for (const auto& line : lines)
        context.m_Target->DrawLineF(p[line[0]].x, p[line[0]].y, p[line[1]].x, p[line[1]].y, colour, 1.0f);
}

// Only corners 0 to 3 count, so the handle lies outside the bounds. The rectangle starts 1×1 at
// corner 0 and grows by min and max, so right and bottom end at the largest corner coordinate.
void CDecal::GetBounds(CIntRect& out) {
    CFPoint p[7];
    GetOutlinePoints(p);
    const int32_t x0 = RoundToInt(p[0].x), y0 = RoundToInt(p[0].y);
    out.Set(x0, y0, x0 + 1, y0 + 1);
    for (int i = 1; i <= 3; ++i) {
        const int32_t x = RoundToInt(p[i].x), y = RoundToInt(p[i].y);
        out.Set(std::min(out.left, x), std::min(out.top, y), std::max(out.right, x), std::max(out.bottom, y));
    }
}

bool CDecal::HitTest(const CFPoint& point) {
    // A decal without a picture reports a hit at every point.
    if (GetCurrentFrame() == nullptr)
        return true;
    CBlitXParams params;
    FillBlitParams(params);
    CColor colour(0, 0, 0, 0);
    // A pixel counts only when the blit's hit test finds it and its alpha is at least 21.
    return params.HitTest(RoundToInt(point.x), RoundToInt(point.y), &colour) && colour.m_Alpha >= 21;
}

// Only the position is tested, not the outline. Out-of-range or non-finite coordinates are
// rejected first because the cast to int32_t could not hold them, and the cast truncates toward
// zero.
bool CDecal::IsInRect(const CIntRect& rect) {
    if (!(std::fabs(m_Position.x) < 2e9f) || !(std::fabs(m_Position.y) < 2e9f))
        return false;
    return rect.Contains(static_cast<int32_t>(m_Position.x), static_cast<int32_t>(m_Position.y));
}

void CDecal::Rotate(float angle, const CFPoint& centre) {
    // The angle arrives in radians and is stored in degrees. fmod leaves the result between -360
    // and 360 with the sign of the sum.
    m_Rotation = std::fmod(m_Rotation + angle * kDegreesPerRadian, 360.0f);
    m_Position = RotateAbout(m_Position, angle, centre);
}

// Scales are not clamped here; ClampScale applies when drawing.
void CDecal::Scale(float sx, float sy, const CFPoint& centre) {
    m_ScaleX *= sx;
    m_ScaleY *= sy;
    // A negative x scale is replaced by its magnitude, the mirror is toggled and the rotation is
    // negated, which together give the same look.
    if (m_ScaleX < 0.0f) {
        m_ScaleX = -m_ScaleX;
        m_Mirror = !m_Mirror;
        m_Rotation = -m_Rotation;
    }
    m_Position = CFPoint{centre.x + (m_Position.x - centre.x) * sx, centre.y + (m_Position.y - centre.y) * sy};
}

void CDecal::PointAt(const CFPoint& point) {
    // A point directly to the right (atan2 0) gives a rotation of 90°. A point straight above
    // (atan2 -π/2) wraps to 3π/2, and adding a quarter turn gives 2π, which wraps to 0°. The
    // result is always within [0, 360).
    const float a = WrapAngle(std::atan2(point.y - m_Position.y, point.x - m_Position.x));
    m_Rotation = WrapAngle(a + kTwoPi / 4.0f) * kDegreesPerRadian;
}

// Members are folded in a fixed order, so the same values always give the same result. A decal
// without an image source skips that step. Any new saved member needs adding here.
uint32_t CDecal::Checksum(uint32_t seed) const {
    seed = CDecoration::Checksum(seed);
    if (m_ImageSource != nullptr)
        seed = m_ImageSource->GetHash(seed);
    seed = ChecksumPoint(seed, m_Offset);
    seed = ChecksumBool(seed, m_Mirror);
    seed = ChecksumBool(seed, m_Intensify);
    seed = ChecksumFloat(ChecksumFloat(seed, m_ScaleX), m_ScaleY);
    seed = ChecksumFloat(seed, m_Rotation);
    return ChecksumInt(seed, static_cast<int32_t>(m_Color.Get32BitValue()));
}
