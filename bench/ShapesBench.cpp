// The vector renderers and the transformed blit side by side with cairo and pixman on the same inputs: fills and
// 2-pixel strokes of the same seeded curved shapes at 8 to 256 pixels, and a rotated, scaled 128 x 128 image drawn
// with nearest and bilinear sampling against pixman's transformed composite over the area the image covers.
#include "engine/blit/BlitXParams.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/shapes/Shape2DFillRenderer.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include <benchmark/benchmark.h>

#if CAROMBLE_HAVE_CAIRO
#include <cairo.h>
#include <pixman.h>
#endif

#include <cmath>
#include <random>
#include <vector>

using Harvelton::CShape2D;

namespace {

// Side of the square 32-bit canvas that our renderers and cairo draw into, and of pixman's
// destination buffer.
constexpr int kCanvas = 512;
// Each timed iteration draws this many shapes, and the items-processed counter is iterations times
// this count, so the reported rate is in shapes per second.
constexpr int kShapes = 16;

// Closed shapes of lines, quadratics and cubics inside a size x size box, the same for every run.
std::vector<CShape2D> MakeShapes(int size) {
    // A fixed seed gives our renderers and cairo the same points for the same size argument, so
    // both draw identical paths.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> at(0.0f, float(size));
    std::vector<CShape2D> shapes(kShapes);
    for (CShape2D& shape : shapes) {
        shape.MoveTo(at(random), at(random));
        // Six segments cycle line, quadratic, cubic, so every shape has two of each after its
        // opening move.
        for (int i = 0; i < 6; ++i) {
            if (i % 3 == 0)
                shape.LineTo(at(random), at(random));
            else if (i % 3 == 1)
                shape.AddQuadraticXY(at(random), at(random), at(random), at(random));
            else
                shape.AddCubicXY(at(random), at(random), at(random), at(random), at(random), at(random));
        }
        shape.ClosePath();
    }
    return shapes;
}

// Built on first use and shared by all of our benchmarks; it is never cleared, so shapes keep
// blending over earlier ones.
CFrame& Canvas() {
    static CFrame s_Canvas;
    if (!s_Canvas.GetPixels())
        s_Canvas.AllocateAndBuildRows(kCanvas, kCanvas, 32);
    return s_Canvas;
}

// Offset for shape i, kept below kCanvas - size so the size x size box stays on the canvas; e.g.
// size 256 and i = 15 gives 555 % 256 = 43. The same value is used for x and y.
float Place(int i, int size) {
    return float((i * 37) % (kCanvas - size));
}

void OursFill(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<CShape2D> shapes = MakeShapes(size);
    // The renderer is built once; only its shape pointer and position change per draw, so setup is
    // not timed.
    CShape2DFillRenderer fill;
    fill.m_Color = CColor(200, 120, 40, 200);
    for (auto _ : state)
        for (int i = 0; i < kShapes; ++i) {
            fill.m_Shape = &shapes[size_t(i)];
            fill.m_X = fill.m_Y = Place(i, size);
            // The canvas takes the renderer as its blit request and rasterises the shape into its
            // own pixels.
            Canvas().BlitTo(&fill);
        }
    state.SetItemsProcessed(state.iterations() * kShapes);
}

void OursStroke(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<CShape2D> shapes = MakeShapes(size);
    CShape2DOutlineRenderer outline;
    // A width of 2 matches the cairo stroke's line width.
    outline.m_Width = 2.0f;
    outline.m_Color = CColor(40, 200, 120, 200);
    for (auto _ : state)
        for (int i = 0; i < kShapes; ++i) {
            outline.m_Shape = &shapes[size_t(i)];
            outline.m_X = outline.m_Y = Place(i, size);
            Canvas().BlitTo(&outline);
        }
    state.SetItemsProcessed(state.iterations() * kShapes);
}

CFrame& Source() {
    static CFrame s_Source;
    // Filled once; every fourth byte (offset 3 of each 4-byte pixel) is 255 and the rest is seeded
    // noise, so all 128 x 128 pixels are opaque.
    if (!s_Source.GetPixels()) {
        s_Source.AllocateAndBuildRows(128, 128, 32);
        std::mt19937 random(99);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128 * 4; ++x)
                s_Source.GetRow(y)[x] = uint8_t(x % 4 == 3 ? 255 : random());
    }
    return s_Source;
}

void OursTransformed(benchmark::State& state) {
    const bool bilinear = state.range(0) != 0;
    // Both entries of the global filtering switch follow the argument: 0 draws with nearest
    // sampling, 1 with bilinear.
    ImageFiltering[0] = ImageFiltering[1] = bilinear;
    // Rotated 30 degrees, scaled 1.3 in both axes, with point 64,64 of the image placed at
    // 256.5,256.5, the same transform the pixman matrix inverts.
    CBlitXParams request(&Source(), 256.5f, 256.5f, 30.0f, 1.3f, 1.3f, CColor(255, 255, 255, 255), 0, 64, 64, true);
    for (auto _ : state)
        Canvas().BlitTo(&request);
    // Both entries are set back to true after the run, whatever they held before it.
    ImageFiltering[0] = ImageFiltering[1] = true;
    state.SetItemsProcessed(state.iterations());
}

#if CAROMBLE_HAVE_CAIRO

// The surface and context are created once and reused by both cairo benchmarks.
cairo_t* CairoCanvas() {
    static cairo_surface_t* s_Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvas, kCanvas);
    static cairo_t* s_Context = cairo_create(s_Surface);
    return s_Context;
}

// The same path for cairo: quadratics raised to cubics exactly.
void CairoPath(cairo_t* cr, const CShape2D& shape, double dx, double dy) {
    cairo_new_path(cr);
    double cx = 0, cy = 0;
    int p = 0;
    for (int n = 0; n < shape.GetCommandCount(); ++n) {
        const CFPoint* q = &shape.GetPoint(p);
        switch (shape.GetCommand(n)) {
        case Harvelton::kShape2DMove:
            cairo_move_to(cr, q[0].x + dx, q[0].y + dy);
            break;
        case Harvelton::kShape2DLine:
            cairo_line_to(cr, q[0].x + dx, q[0].y + dy);
            break;
        case Harvelton::kShape2DCubic:
            cairo_curve_to(cr, q[0].x + dx, q[0].y + dy, q[1].x + dx, q[1].y + dy, q[2].x + dx, q[2].y + dy);
            break;
        case Harvelton::kShape2DQuadratic:
            // A quadratic from P0 through control Q to P2 becomes the cubic with controls P0 +
            // 2/3(Q - P0) and P2 + 2/3(Q - P2); e.g. P0 = 0,0, Q = 3,0, P2 = 6,0 gives controls
            // 2,0 and 4,0.
            cairo_curve_to(cr, cx + 2.0 / 3 * (q[0].x - cx) + dx, cy + 2.0 / 3 * (q[0].y - cy) + dy,
                           q[1].x + 2.0 / 3 * (q[0].x - q[1].x) + dx, q[1].y + 2.0 / 3 * (q[0].y - q[1].y) + dy,
                           q[1].x + dx, q[1].y + dy);
            break;
        }
        p += CShape2D::GetPointsOfCommand(shape.GetCommand(n));
        // Uses p - 1 after advancing, so the current point is the last point this command
        // consumed.
        cx = shape.GetPoint(p - 1).x;
        cy = shape.GetPoint(p - 1).y;
    }
}

void CairoFill(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<CShape2D> shapes = MakeShapes(size);
    cairo_t* cr = CairoCanvas();
    // Same colour and alpha as OursFill, scaled from 0..255 to cairo's 0..1 range.
    cairo_set_source_rgba(cr, 200 / 255.0, 120 / 255.0, 40 / 255.0, 200 / 255.0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (auto _ : state)
        for (int i = 0; i < kShapes; ++i) {
            CairoPath(cr, shapes[size_t(i)], Place(i, size), Place(i, size));
            // cairo_fill clears the path after filling, so the next CairoPath starts empty.
            cairo_fill(cr);
        }
    state.SetItemsProcessed(state.iterations() * kShapes);
}

void CairoStroke(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<CShape2D> shapes = MakeShapes(size);
    cairo_t* cr = CairoCanvas();
    cairo_set_source_rgba(cr, 40 / 255.0, 200 / 255.0, 120 / 255.0, 200 / 255.0);
    cairo_set_line_width(cr, 2.0);
    // Miter joins and butt caps are set explicitly so every stroke uses the same settings.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (auto _ : state)
        for (int i = 0; i < kShapes; ++i) {
            CairoPath(cr, shapes[size_t(i)], Place(i, size), Place(i, size));
            cairo_stroke(cr);
        }
    state.SetItemsProcessed(state.iterations() * kShapes);
}

void PixmanTransformed(benchmark::State& state) {
    const bool bilinear = state.range(0) != 0;
    CFrame& source = Source();
    // Wraps the source frame's pixels in place with a row stride of 512 bytes.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, 128, 128, reinterpret_cast<uint32_t*>(source.GetPixels()), 128 * 4);
    static std::vector<uint32_t> destPixels(size_t(kCanvas * kCanvas));
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCanvas, kCanvas, destPixels.data(), kCanvas * 4);
    // Destination to source: the inverse of "hot spot to origin, scale 1.3, turn 30 degrees, move to 256.5".
    const double a = -30.0 * 0.017453292, s = 1.0 / 1.3;
    pixman_transform_t transform = {{{pixman_double_to_fixed(std::cos(a) * s), pixman_double_to_fixed(-std::sin(a) * s),
                                      pixman_double_to_fixed(64 - (std::cos(a) * 256.5 - std::sin(a) * 256.5) * s)},
                                     {pixman_double_to_fixed(std::sin(a) * s), pixman_double_to_fixed(std::cos(a) * s),
                                      pixman_double_to_fixed(64 - (std::sin(a) * 256.5 + std::cos(a) * 256.5) * s)},
                                     {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // The same covered area as ours: the rectangle the transformed image covers.
    CBlitXParams request(&Source(), 256.5f, 256.5f, 30.0f, 1.3f, 1.3f, CColor(255, 255, 255, 255), 0, 64, 64, false);
    // This untimed blit runs only to fill m_CoveredRect, so pixman composites exactly the
    // rectangle our blit would touch.
    Canvas().BlitTo(&request);
    const CIntRect area = request.m_CoveredRect;
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, area.left, area.top, 0, 0, area.left, area.top,
                                 area.Width(), area.Height());
    // The images only wrap the frame's and the vector's buffers, which keep their pixels after the
    // unref.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations());
}

#endif

} // namespace

BENCHMARK(OursFill)->Arg(8)->Arg(32)->Arg(128)->Arg(256);
BENCHMARK(OursStroke)->Arg(8)->Arg(32)->Arg(128)->Arg(256);
// Argument 0 samples nearest, 1 bilinear, for both our blit and pixman.
BENCHMARK(OursTransformed)->Arg(0)->Arg(1);
#if CAROMBLE_HAVE_CAIRO
BENCHMARK(CairoFill)->Arg(8)->Arg(32)->Arg(128)->Arg(256);
BENCHMARK(CairoStroke)->Arg(8)->Arg(32)->Arg(128)->Arg(256);
BENCHMARK(PixmanTransformed)->Arg(0)->Arg(1);
#endif

BENCHMARK_MAIN();
