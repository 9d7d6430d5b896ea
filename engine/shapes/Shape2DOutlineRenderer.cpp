// The solid outline: AGG's anti-aliased outline renderer over a line profile shared by all outlines and rebuilt
// only when the width changes, through the pixel format that the renderer's flags choose.
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/AggPixelFormats.h"

#include <agg_conv_clip_polyline.h>
#include <agg_conv_transform.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

IMPLEMENT_CLASS_INFO(CShape2DOutlineRenderer, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

CPerformanceMonitor s_OutlineMonitor("CShape2DOutline_Render");
CPerformanceMonitor s_OutlineBoundsMonitor("CShape2DOutline_GetPathBounds");

agg::line_profile_aa s_Profile;
double s_ProfileWidth = -1.0;
int s_ProfileBuilds = 0;
int s_RegroupedLines = 0;

agg::path_storage& GetOutlinePath() {
    static agg::path_storage s_Path;
    return s_Path;
}

// One line the way AGG's outline renderer strokes it: the spans it hands the base renderer before any clipping,
// relative to the pixel the line starts in. Its integer arithmetic moves those spans by whole pixels with the line,
// so a line again at another whole-pixel position (the editor outlines hundreds of like bricks every frame) is
// blended from them without being traced again.
struct CLineSpan {
    int x;
    int y;
    int length;
    bool vertical;
    bool covered;
    size_t cover;
};

struct CLineSpans {
    std::vector<CLineSpan> m_Spans;
    std::vector<agg::int8u> m_Covers;
};

// What the spans depend on: the start within its pixel and the extent, in AGG's subpixels, and the width.
struct CLineKey {
    int m_StartX;
    int m_StartY;
    int m_DeltaX;
    int m_DeltaY;
    float m_Width;
    bool operator==(const CLineKey&) const = default;
};

struct CLineKeyHash {
    size_t operator()(const CLineKey& key) const {
        size_t hash = std::hash<float>()(key.m_Width);
        for (int part : {key.m_StartX, key.m_StartY, key.m_DeltaX, key.m_DeltaY})
            hash = hash * 1000003u ^ std::hash<int>()(part);
        return hash;
    }
};

// Plenty for the lines one screen draws again and again; past either bound the lines are forgotten and traced
// anew, so that long lines in many places cannot pile up memory.
constexpr size_t kMaxKeptLines = 1024;
constexpr size_t kMaxKeptSpans = 65536;

struct CKeptLines {
    std::unordered_map<CLineKey, CLineSpans, CLineKeyHash> m_Lines;
    size_t m_Spans = 0;
    // The lines found last, looked at before the table: the few edges of like outlines come again and again. The
    // table's entries stay where they are until it is cleared, which empties these too.
    struct CRecent {
        CLineKey m_Key;
        const CLineSpans* m_Spans = nullptr;
    };
    std::array<CRecent, 4> m_Recent;
    size_t m_NextRecent = 0;

    const CLineSpans* Find(const CLineKey& key) {
        for (const CRecent& recent : m_Recent)
            if (recent.m_Spans != nullptr && recent.m_Key == key)
                return recent.m_Spans;
        const auto found = m_Lines.find(key);
        if (found == m_Lines.end())
            return nullptr;
        m_Recent[m_NextRecent] = {key, &found->second};
        m_NextRecent = (m_NextRecent + 1) % m_Recent.size();
        return &found->second;
    }
    void Clear() {
        m_Lines.clear();
        m_Spans = 0;
        m_Recent = {};
    }
};

CKeptLines& KeptLines() {
    static CKeptLines s_Lines;
    return s_Lines;
}

// The kept spans of a line regrouped into the fewest runs of neighbouring pixels, along rows (horizontal spans) or
// along columns (vertical ones), whichever needs fewer: AGG hands a nearly horizontal line over as a short vertical
// span for every column it crosses, which the rows replay as a few long spans. Each pixel is blended once with its
// own coverage either way, so the pixels are the same; pixels of no coverage, which no blend rule changes, are left
// out. A line that covers a pixel twice, or hands a span over without coverage, keeps its spans as traced. False
// when the spans were kept as they were.
bool RegroupLineSpans(CLineSpans& spans) {
    struct CPixel {
        int x;
        int y;
        agg::int8u cover;
    };
    std::vector<CPixel> pixels;
    for (const CLineSpan& span : spans.m_Spans) {
        if (!span.covered && span.length > 0)
            return false;
        for (int i = 0; i < span.length; ++i) {
            const agg::int8u cover = spans.m_Covers[span.cover + static_cast<size_t>(i)];
            if (cover != 0)
                pixels.push_back({span.vertical ? span.x : span.x + i, span.vertical ? span.y + i : span.y, cover});
        }
    }
    auto byRows = [](const CPixel& a, const CPixel& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    auto byColumns = [](const CPixel& a, const CPixel& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    // Whether pixel i, in the order of rows (or of columns), lies right after the one before it in that row (column).
    auto continues = [&pixels](size_t i, bool vertical) {
        const CPixel& a = pixels[i - 1];
        const CPixel& b = pixels[i];
        return vertical ? b.x == a.x && b.y == a.y + 1 : b.y == a.y && b.x == a.x + 1;
    };
    auto countRuns = [&](bool vertical) {
        size_t runs = pixels.empty() ? 0 : 1;
        for (size_t i = 1; i < pixels.size(); ++i)
            runs += continues(i, vertical) ? 0 : 1;
        return runs;
    };
    std::sort(pixels.begin(), pixels.end(), byRows);
    for (size_t i = 1; i < pixels.size(); ++i)
        if (pixels[i].x == pixels[i - 1].x && pixels[i].y == pixels[i - 1].y)
            return false;
    const size_t rows = countRuns(false);
    std::sort(pixels.begin(), pixels.end(), byColumns);
    const size_t columns = countRuns(true);
    if (std::min(rows, columns) >= spans.m_Spans.size())
        return false;
    const bool vertical = columns < rows;
    if (!vertical)
        std::sort(pixels.begin(), pixels.end(), byRows);
    CLineSpans regrouped;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i > 0 && continues(i, vertical))
            ++regrouped.m_Spans.back().length;
        else
            regrouped.m_Spans.push_back({pixels[i].x, pixels[i].y, 1, vertical, true, regrouped.m_Covers.size()});
        regrouped.m_Covers.push_back(pixels[i].cover);
    }
    spans = std::move(regrouped);
    return true;
}

// The base renderer AGG's outline renderer draws through while a line is first traced: every span goes on to
// the real one and is kept, relative to the line's start pixel.
template <class Base> class CSpanRecorder {
public:
    using color_type = typename Base::color_type;

    CSpanRecorder(Base& base, CLineSpans& spans, int originX, int originY)
        : m_Base(base), m_Spans(spans), m_OriginX(originX), m_OriginY(originY) {}

    void blend_solid_hspan(int x, int y, int length, const color_type& colour, const agg::int8u* covers) {
        Keep(x, y, length, false, covers);
        m_Base.blend_solid_hspan(x, y, length, colour, covers);
    }
    void blend_solid_vspan(int x, int y, int length, const color_type& colour, const agg::int8u* covers) {
        Keep(x, y, length, true, covers);
        m_Base.blend_solid_vspan(x, y, length, colour, covers);
    }

private:
    void Keep(int x, int y, int length, bool vertical, const agg::int8u* covers) {
        m_Spans.m_Spans.push_back(
            {x - m_OriginX, y - m_OriginY, length, vertical, covers != nullptr, m_Spans.m_Covers.size()});
        if (covers != nullptr && length > 0)
            m_Spans.m_Covers.insert(m_Spans.m_Covers.end(), covers, covers + length);
    }

    Base& m_Base;
    CLineSpans& m_Spans;
    int m_OriginX;
    int m_OriginY;
};

// The key of a path that is one straight line whose ends lie exactly on AGG's subpixel grid (so that its rounding
// moves with the line), with the line's start pixel; false for anything else.
bool GetLineKey(agg::path_storage& path, const agg::trans_affine& transform, float width, CLineKey& key, int& originX,
                int& originY) {
    if (path.total_vertices() != 2)
        return false;
    double x[2];
    double y[2];
    int sub[4];
    for (unsigned i = 0; i < 2; ++i) {
        const unsigned command = path.vertex(i, &x[i], &y[i]);
        if (i == 0 ? !agg::is_move_to(command) : !agg::is_line_to(command))
            return false;
        transform.transform(&x[i], &y[i]);
        for (int k = 0; k < 2; ++k) {
            const double value = (k == 0 ? x[i] : y[i]) * static_cast<double>(agg::line_subpixel_scale);
            if (!(std::fabs(value) < 1 << 24) || value != std::floor(value))
                return false;
            sub[2 * i + k] = static_cast<int>(value);
        }
    }
    originX = sub[0] >> agg::line_subpixel_shift;
    originY = sub[1] >> agg::line_subpixel_shift;
    key = {sub[0] & agg::line_subpixel_mask, sub[1] & agg::line_subpixel_mask, sub[2] - sub[0], sub[3] - sub[1], width};
    return true;
}

template <class Renderer, class Target>
void Rasterise(Target& target, const CRenderableObject& object, agg::path_storage& path, agg::trans_affine& transform,
               bool far, const agg::rect_i& clip, int margin) {
    Renderer renderer(target, s_Profile);
    renderer.color(GetAggColour(object.m_Color));
    agg::rasterizer_outline_aa<Renderer> rasteriser(renderer);
    rasteriser.line_join(agg::outline_miter_accurate_join);
    rasteriser.round_cap(false);
    agg::conv_transform<agg::path_storage> transformed(path, transform);
    if (far) {
        agg::conv_clip_polyline<agg::conv_transform<agg::path_storage>> clipped(transformed);
        clipped.clip_box(clip.x1 - margin, clip.y1 - margin, clip.x2 + margin + 1, clip.y2 + margin + 1);
        rasteriser.add_path(clipped);
    } else {
        rasteriser.add_path(transformed);
    }
}

template <class PixelFormat>
void StrokePath(agg::rendering_buffer& buffer, const CRenderableObject& object, CFrameInterface* frame,
                agg::path_storage& path, agg::trans_affine& transform, bool far, int margin, float width) {
    using Base = agg::renderer_base<PixelFormat>;
    PixelFormat format(buffer);
    Base base(format);
    int x1, y1, x2, y2;
    GetRendererClipBox(object, frame, x1, y1, x2, y2);
    base.clip_box(x1, y1, x2, y2);
    const agg::rect_i clip(base.xmin(), base.ymin(), base.xmax(), base.ymax());
    CLineKey key;
    int originX = 0;
    int originY = 0;
    if (far || !GetLineKey(path, transform, width, key, originX, originY)) {
        Rasterise<agg::renderer_outline_aa<Base>>(base, object, path, transform, far, clip, margin);
        return;
    }
    CKeptLines& kept = KeptLines();
    auto& lines = kept.m_Lines;
    if (const CLineSpans* found = kept.Find(key)) {
        const CLineSpans& spans = *found;
        const agg::rgba8 colour = GetAggColour(object.m_Color);
        for (const CLineSpan& span : spans.m_Spans) {
            const agg::int8u* covers = span.covered ? spans.m_Covers.data() + span.cover : nullptr;
            if (span.vertical)
                base.blend_solid_vspan(originX + span.x, originY + span.y, span.length, colour, covers);
            else
                base.blend_solid_hspan(originX + span.x, originY + span.y, span.length, colour, covers);
        }
        return;
    }
    if (lines.size() >= kMaxKeptLines || kept.m_Spans >= kMaxKeptSpans)
        kept.Clear();
    CLineSpans& spans = lines[key];
    CSpanRecorder<Base> recorder(base, spans, originX, originY);
    Rasterise<agg::renderer_outline_aa<CSpanRecorder<Base>>>(recorder, object, path, transform, false, clip, margin);
    if (RegroupLineSpans(spans))
        ++s_RegroupedLines;
    kept.m_Spans += spans.m_Spans.size();
}

} // namespace

CShape2DOutlineRenderer::CShape2DOutlineRenderer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShape2DOutlineRenderer::~CShape2DOutlineRenderer() {
    DestroyPropertyMembers(SGetClassInfo());
}

int CShape2DOutlineRenderer::GetProfileBuildCount() {
    return s_ProfileBuilds;
}

int CShape2DOutlineRenderer::GetRegroupedLineCount() {
    return s_RegroupedLines;
}

bool CShape2DOutlineRenderer::Render(CFrameInterface* frame) {
    if (!(m_Width > 0.0f) || !m_Shape || m_Shape->GetPointCount() == 0)
        return false;
    s_OutlineMonitor.Begin();
    const float width = std::min(m_Width, kMaxWidth);
    if (width != s_ProfileWidth) {
        s_Profile.width(width);
        s_ProfileWidth = width;
        ++s_ProfileBuilds;
    }
    agg::path_storage& path = GetOutlinePath();
    path.remove_all();
    m_Shape->AppendToPath(path);
    agg::trans_affine transform;
    if (m_Scale != 1.0f)
        transform *= agg::trans_affine_scaling(m_Scale);
    if (m_X != 0.0f || m_Y != 0.0f)
        transform *= agg::trans_affine_translation(m_X, m_Y);
    CIntRect bounds;
    const bool drawable = GetTransformedPathBounds(path, transform, bounds);
    const int grow = static_cast<int>(std::ceil(width));
    bounds.Inflate(grow, grow);
    m_CoveredRect = bounds;
    if (m_Clip)
        m_CoveredRect.Intersect(bounds, m_ClipRect);
    if (m_Draw && drawable && frame && IsAggRenderTarget(frame)) {
        agg::rendering_buffer& buffer = *GetAggRenderingBuffer(frame);
        const int ox = frame->GetOffsetX(), oy = frame->GetOffsetY();
        if (ox != 0 || oy != 0)
            transform *= agg::trans_affine_translation(-ox, -oy);
        CIntRect local = bounds;
        local.Offset(-ox, -oy);
        // AGG's outline renderer overflows its integer distances on lines some thousands of pixels long, so a path
        // reaching beyond the frame (and the line's width) is first cut to that area in floating point.
        const int margin = grow + 4;
        const bool far = local.left < -margin || local.top < -margin || local.right > frame->GetWidth() + margin ||
                         local.bottom > frame->GetHeight() + margin;
        switch (m_Flags & (kRenderAdditive | kRenderDestinationAlpha)) {
        case 0:
            StrokePath<CAggPixelFormatBlend>(buffer, *this, frame, path, transform, far, margin, width);
            break;
        case kRenderAdditive:
            StrokePath<CAggPixelFormatAdd>(buffer, *this, frame, path, transform, far, margin, width);
            break;
        case kRenderDestinationAlpha:
            StrokePath<CAggPixelFormatDestAlpha>(buffer, *this, frame, path, transform, far, margin, width);
            break;
        default:
            StrokePath<CAggPixelFormatAddDestAlpha>(buffer, *this, frame, path, transform, far, margin, width);
            break;
        }
    }
    s_OutlineMonitor.End();
    return true;
}

bool DrawAntiAliasedLine(CFrameInterface* frame, float x0, float y0, float x1, float y1, const CColor& colour,
                         float width) {
    if (!frame || !IsAggRenderTarget(frame))
        return false;
    static Harvelton::CShape2D* s_Line = new Harvelton::CShape2D(1, 2);
    s_Line->Clear();
    s_Line->MoveTo(x0, y0);
    s_Line->LineTo(x1, y1);
    // One renderer serves every line (as one shape does), every field of it set here: making and unmaking one for
    // each of the thousands of lines an editor frame draws cost more than some of them took to blend.
    static CShape2DOutlineRenderer* s_Outline = new CShape2DOutlineRenderer;
    CShape2DOutlineRenderer& outline = *s_Outline;
    outline.m_Flags = 0;
    outline.m_Color = colour;
    outline.m_X = 0.0f;
    outline.m_Y = 0.0f;
    outline.m_Draw = true;
    outline.m_Clip = false;
    outline.m_ClipRect = CIntRect();
    outline.m_CoveredRect = CIntRect();
    outline.m_Shape = s_Line;
    outline.m_Width = width;
    outline.m_Scale = 1.0f;
    return frame->BlitTo(&outline);
}
