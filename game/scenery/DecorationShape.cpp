// The decoration shape: its renderers, bounds, hit tests and the editor's turns and scales.
#include "game/scenery/DecorationShape.h"

#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/AggPixelFormats.h"
#include "engine/shapes/Shape2DFillRenderer.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"
#include "engine/shapes/Shape2DTexturedOutlineRenderer.h"
#include "engine/shapes/Shape2DTexturedShapeRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

// The two parts RenderPart draws. The fill is drawn before the outline, so the outline lies over
// it.
enum EPart { kFillPart = 0, kOutlinePart = 1 };

// Textures are indices into the frame list, edited through list properties. The untextured outline
// width is edited from 0 to 10 in steps of 0.05.
void RegisterDecorationShape() {
    CClassInfo* info = CDecorationShape::SGetClassInfo();
    info->AddProperty(new CShape2DProperty("Shape", PROPERTY_MEMBER(CDecorationShape, m_Shape), kPropertyNormal,
                                           &CDecorationShape::GetDefaultShape()));
    info->AddProperty(
        new CListProperty("Fill/Fill Texture", PROPERTY_MEMBER(CDecorationShape, m_FillTexture), &GetFrameList()));
    // Alpha 0 switches the fill or the outline off: colours are saved with their alpha.
    auto* fill = new CColorProperty("Fill/Fill Color", PROPERTY_MEMBER(CDecorationShape, m_FillColor), kPropertyNormal,
                                    40, 140, 40, 255, nullptr);
    fill->SetUseAlpha(1);
    info->AddProperty(fill);
    info->AddProperty(new CBoolProperty("Fill/Additive Blend Fill", PROPERTY_MEMBER(CDecorationShape, m_AdditiveFill),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CPointProperty("Fill/Texture Offset", PROPERTY_MEMBER(CDecorationShape, m_TextureOffset),
                                         kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CBoolProperty("Fill/Texture Relative to Prop",
                                        PROPERTY_MEMBER(CDecorationShape, m_TextureRelativeToProp), kPropertyNormal,
                                        true, nullptr));
    info->AddProperty(new CBoolProperty("Fill/Reflect instead of Wrap", PROPERTY_MEMBER(CDecorationShape, m_Reflect),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CListProperty("Outline/Outline Texture", PROPERTY_MEMBER(CDecorationShape, m_OutlineTexture),
                                        &GetFrameList()));
    auto* outline = new CColorProperty("Outline/Outline Color", PROPERTY_MEMBER(CDecorationShape, m_OutlineColor),
                                       kPropertyNormal, 80, 180, 80, 255, nullptr);
    outline->SetUseAlpha(1);
    info->AddProperty(outline);
    info->AddProperty(new CBoolProperty("Outline/Additive Blend Outline",
                                        PROPERTY_MEMBER(CDecorationShape, m_AdditiveOutline), kPropertyNormal, false,
                                        nullptr));
    info->AddProperty(new CFloatProperty("Outline/Outline Width", PROPERTY_MEMBER(CDecorationShape, m_OutlineWidth),
                                         kPropertyNormal, 2.5f, nullptr, 0.0f, 10.0f, 0.05));
}

// Index 0 and any index outside the list give null. The caller then takes the untextured renderer,
// so 0 means "no texture".
CFrame* TextureAt(int32_t index) {
    if (index <= 0 || index >= GetFrameList().GetCount())
        return nullptr;
    return GetFrameList().GetAt(index);
}

// The integer part of a coordinate, saturated.
int32_t Truncate(float value) {
    // The negated test also catches NaN and infinities. NaN gives 0, 3e9 gives 2000000000, and
    // -7.9 truncates toward zero to -7.
    if (!(std::fabs(value) < 2e9f))
        return value > 0.0f ? 2000000000 : (value < 0.0f ? -2000000000 : 0);
    return static_cast<int32_t>(value);
}

} // namespace

IMPLEMENT_CLASS_INFO(CDecorationShape, CDecoration::SGetClassInfo(), 1.0f, false, RegisterDecorationShape);

const Harvelton::CShape2D& CDecorationShape::GetDefaultShape() {
    // Built once, on first call. It runs a quadratic curve from (50, -50) through (0, 0) to (50,
    // 50), a line to (-50, 50), and a cubic curve back to the start, then closes the path.
    static const Harvelton::CShape2D s_Shape = [] {
        Harvelton::CShape2D shape(1, 10);
        shape.MoveTo(50.0f, -50.0f);
        shape.AddQuadraticXY(0.0f, 0.0f, 50.0f, 50.0f);
        shape.LineTo(-50.0f, 50.0f);
        shape.AddCubicXY(-16.66f, 16.66f, -16.66f, -16.66f, -50.0f, -50.0f);
        shape.ClosePath();
        return shape;
    }();
    return s_Shape;
}

CDecorationShape::CDecorationShape() {
    ConstructPropertyMembers(SGetClassInfo());
}

CDecorationShape::~CDecorationShape() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Picks the renderer for one part, fills it in, and runs it on the frame. With draw false it only
// measures; GetBounds uses this mode. The covered rectangle is copied out only when rendering
// succeeded and a place for it was given.
bool CDecorationShape::RenderPart(int kind, CFrameInterface* frame, bool draw, CIntRect* covered) {
    auto run = [&](CRenderableObject& renderer) {
        renderer.m_X = m_Position.x;
        renderer.m_Y = m_Position.y;
        renderer.m_Draw = draw;
        const bool rendered = frame->BlitTo(&renderer);
        if (rendered && covered != nullptr)
            *covered = renderer.m_CoveredRect;
        return rendered;
    };
    if (kind == kFillPart) {
        // A part that is switched off returns false without touching the frame or the covered
        // rectangle.
        if (!HasFill())
            return false;
        const uint32_t additive = m_AdditiveFill ? kRenderAdditive : 0u;
        if (CFrame* texture = TextureAt(m_FillTexture)) {
            CShape2DTexturedShapeRenderer renderer;
            renderer.m_Texture = texture;
            renderer.m_Shape = &m_Shape;
            renderer.m_Color = m_FillColor;
            renderer.m_TextureOffsetX = m_TextureOffset.x;
            renderer.m_TextureOffsetY = m_TextureOffset.y;
            // Moves the texture offset back by the integer position. For example, offset (10, 0)
            // at position (100.7, 20) becomes (-90, -20).
            if (m_TextureRelativeToProp) {
                renderer.m_TextureOffsetX -= Truncate(m_Position.x);
                renderer.m_TextureOffsetY -= Truncate(m_Position.y);
            }
            renderer.m_Flags = additive | (m_Reflect ? kRenderReflect : 0u);
            return run(renderer);
        }
        CShape2DFillRenderer renderer;
        renderer.m_Shape = &m_Shape;
        renderer.m_Color = m_FillColor;
        renderer.m_Flags = additive;
        return run(renderer);
    }
    if (!HasOutline())
        return false;
    const uint32_t additive = m_AdditiveOutline ? kRenderAdditive : 0u;
    if (CFrame* texture = TextureAt(m_OutlineTexture)) {
        // The ribbon is the texture's height across the line, scaled to the stroke width.
        const float width = std::clamp(m_OutlineWidth, kMinTexturedWidth, kMaxTexturedWidth);
        CShape2DTexturedOutlineRenderer renderer;
        renderer.m_Texture = texture;
        renderer.m_Shape = &m_Shape;
        renderer.m_Color = m_OutlineColor;
        // Width over texture height gives the ribbon's scale. A width of 8 on a 32-pixel-high
        // texture gives 0.25. The max guards against a zero height.
        renderer.m_WidthScale = width / static_cast<float>(std::max(texture->GetHeight(), 1));
        renderer.m_Flags = additive;
        return run(renderer);
    }
    CShape2DOutlineRenderer renderer;
    renderer.m_Shape = &m_Shape;
    renderer.m_Color = m_OutlineColor;
    renderer.m_Width = m_OutlineWidth;
    renderer.m_Flags = additive;
    return run(renderer);
}

void CDecorationShape::DrawUnblurred(CDecorationDrawContext& context) {
    if (context.m_Target == nullptr)
        return;
    RenderPart(kFillPart, context.m_Target, true, nullptr);
    RenderPart(kOutlinePart, context.m_Target, true, nullptr);
}

// (-1, -1, 0, 0) is the answer when neither part is drawable or neither renders. The 1 x 1 probe
// only serves as a frame for the measuring renderers, which run with draw off.
void CDecorationShape::GetBounds(CIntRect& out) {
    out.Set(-1, -1, 0, 0);
    if (!HasFill() && !HasOutline())
        return;
    CFrame probe;
    probe.AllocateAndBuildRows(1, 1, 32);
    CIntRect bounds;
    bool any = false;
    for (int kind : {kFillPart, kOutlinePart}) {
        CIntRect covered;
        if (!RenderPart(kind, &probe, false, &covered))
            continue;
        if (!any)
            bounds = covered;
        else
            bounds.Set(std::min(bounds.left, covered.left), std::min(bounds.top, covered.top),
                       std::max(bounds.right, covered.right), std::max(bounds.bottom, covered.bottom));
        any = true;
    }
    if (any)
        out = bounds;
}

bool CDecorationShape::HitTestShape(const CFPoint& point) {
    // Non-finite and huge coordinates are rejected before lround and the cast to int could
    // overflow.
    if (!(std::fabs(point.x) < 2e9f) || !(std::fabs(point.y) < 2e9f))
        return false;
    const int x = static_cast<int>(std::lround(point.x)), y = static_cast<int>(std::lround(point.y));
    CFrame probe;
    probe.AllocateAndBuildRows(1, 1, 32);
    // The 1 x 1 probe is placed at the tested pixel and read back at the same coordinates.
    probe.SetOffset(x, y);
    const CColor key(250, 0, 250, 0);
    for (int kind : {kFillPart, kOutlinePart}) {
        // Refilled with the key colour before each part, so a change left by the fill cannot count
        // for the outline. Any pixel that differs afterwards means the part covers the point.
        probe.Fill(key);
        if (!RenderPart(kind, &probe, true, nullptr))
            continue;
        CColor pixel;
        probe.GetPixelColor(x, y, pixel);
        if (!(pixel == key))
            return true;
    }
    return false;
}

// Strict comparisons, so rectangles that only touch do not intersect. Bounds ending at right 10
// and a rectangle starting at left 10 give false.
bool CDecorationShape::IntersectsRect(const CIntRect& rect) {
    CIntRect bounds;
    GetBounds(bounds);
    return bounds.left < rect.right && rect.left < bounds.right && rect.top < bounds.bottom && bounds.top < rect.bottom;
}

// The shape's points turn about the decoration's own position, then the position turns about the
// centre. Together this turns the whole about the centre.
void CDecorationShape::Rotate(float angle, const CFPoint& centre) {
    for (int i = 0; i < m_Shape.GetPointCount(); ++i) {
        CFPoint point = m_Shape.GetPoint(i);
        point.Rotate(angle);
        m_Shape.SetPoint(i, point);
    }
    CFPoint offset{m_Position.x - centre.x, m_Position.y - centre.y};
    offset.Rotate(angle);
    m_Position = CFPoint{centre.x + offset.x, centre.y + offset.y};
}

void CDecorationShape::Scale(float sx, float sy, const CFPoint& centre) {
    for (int i = 0; i < m_Shape.GetPointCount(); ++i) {
        const CFPoint& point = m_Shape.GetPoint(i);
        m_Shape.SetPoint(i, CFPoint{point.x * sx, point.y * sy});
    }
    // The position scales about the centre just as the points scale about the position. For
    // example, centre (0, 0), position (10, 4) and scale (2, 3) give (20, 12).
    m_Position = CFPoint{centre.x + (m_Position.x - centre.x) * sx, centre.y + (m_Position.y - centre.y) * sy};
    // Only an untextured outline width follows sy; for example, 2.5 scaled by 2 becomes 5. A
    // textured width is kept as it is.
    if (TextureAt(m_OutlineTexture) == nullptr)
        m_OutlineWidth *= sy;
}

// A plain 1-pixel outline in the given colour, without additive mode, used for the editor's
// highlight.
void CDecorationShape::DrawOutlineInColour(CFrameInterface* target, const CColor& colour) {
    if (target == nullptr)
        return;
    CShape2DOutlineRenderer renderer;
    renderer.m_Shape = &m_Shape;
    renderer.m_Color = colour;
    renderer.m_Width = 1.0f;
    renderer.m_X = m_Position.x;
    renderer.m_Y = m_Position.y;
    target->BlitTo(&renderer);
}

void CDecorationShape::DrawEditorOutline(const CDecorationOutlineContext& context) {
    if (!context.m_Show || !(context.m_Alpha > 0.0f) || !HasOutline())
        return;
    // The pass's alpha is capped at 1 and mapped to 0..255. For example, 0.5 gives lround(127.5) =
    // 128. Shapes with no outline get no highlight.
    DrawOutlineInColour(
        context.m_Target,
        CColor(255, 255, 255, static_cast<uint8_t>(std::lround(std::min(context.m_Alpha, 1.0f) * 255.0f))));
}

uint32_t CDecorationShape::Checksum(uint32_t seed) const {
    // The base fields come first, then every point and every saved setting in a fixed order.
    // Colours are chained as their 32-bit value, so an edit to any of them forces a redraw.
    seed = CDecoration::Checksum(seed);
    for (int i = 0; i < m_Shape.GetPointCount(); ++i)
        seed = ChecksumPoint(seed, m_Shape.GetPoint(i));
    seed = ChecksumInt(seed, m_FillTexture);
    seed = ChecksumInt(seed, static_cast<int32_t>(m_FillColor.Get32BitValue()));
    seed = ChecksumBool(seed, m_AdditiveFill);
    seed = ChecksumInt(ChecksumInt(seed, m_TextureOffset.x), m_TextureOffset.y);
    seed = ChecksumBool(seed, m_TextureRelativeToProp);
    seed = ChecksumBool(seed, m_Reflect);
    seed = ChecksumInt(seed, m_OutlineTexture);
    seed = ChecksumInt(seed, static_cast<int32_t>(m_OutlineColor.Get32BitValue()));
    seed = ChecksumBool(seed, m_AdditiveOutline);
    return ChecksumFloat(seed, m_OutlineWidth);
}
