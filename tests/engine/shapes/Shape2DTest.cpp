// The vector path: text form round trips and its curve letters, edits, distances, the AGG path and the arc helper.
#include "engine/shapes/Shape2D.h"

#include "engine/frames/Frame.h"

#include <agg_curves.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Harvelton::CShape2D;
using Harvelton::CShape2DSegment;

namespace {

// Formats through the engine's text writer and copies the result out of the CJString, so tests can
// compare against string literals.
std::string Text(const CShape2D& shape) {
    CJString text;
    Harvelton::FormatShape2DText(shape, text);
    return text.GetText();
}

// Parses into a default-constructed shape, so anything the text leaves unset, such as the fill
// rule, keeps the constructor's value of 1.
CShape2D Parse(const char* text) {
    CShape2D shape;
    Harvelton::ParseShape2DText(shape, text);
    return shape;
}

// Flattens the points into x, y pairs so a whole point list is checked in one comparison; for
// example, two points give four floats.
std::vector<float> Coordinates(const CShape2D& shape) {
    std::vector<float> values;
    for (const CFPoint& p : shape.m_Points) {
        values.push_back(p.x);
        values.push_back(p.y);
    }
    return values;
}

std::vector<int> Commands(const CShape2D& shape) {
    return std::vector<int>(shape.m_Commands.begin(), shape.m_Commands.end());
}

TEST(Shape2DText, EmptyShapeAndFillRule) {
    CShape2D shape;
    EXPECT_EQ(Text(shape), "[ ]");
    CShape2D empty = Parse("[ ]");
    EXPECT_EQ(empty.GetCommandCount(), 0);
    EXPECT_EQ(empty.m_FillRule, 1);

    // Passing 0 to the constructor sets fill rule 0, which the writer marks as EVEN_ODD in the
    // header and the reader maps back to 0.
    CShape2D evenOdd(0);
    evenOdd.MoveTo(1, 2);
    EXPECT_EQ(Text(evenOdd), "[EVEN_ODD] :M 1, 2");
    EXPECT_EQ(Parse(Text(evenOdd).c_str()).m_FillRule, 0);
}

TEST(Shape2DText, CurveLettersAreBoundAsStored) {
    // The letter C reads two points and is stored as the quadratic command, while Q reads three
    // points and is stored as the cubic one; the writer uses the same letters, so text
    // round-trips.
    CShape2D quadratic = Parse("[ ] :C 1, 2, 3, 4");
    EXPECT_EQ(Commands(quadratic), std::vector<int>{Harvelton::kShape2DQuadratic});
    EXPECT_EQ(Coordinates(quadratic), (std::vector<float>{1, 2, 3, 4}));

    CShape2D cubic = Parse("[ ] :Q 1, 2, 3, 4, 5, 6");
    EXPECT_EQ(Commands(cubic), std::vector<int>{Harvelton::kShape2DCubic});
    EXPECT_EQ(Coordinates(cubic), (std::vector<float>{1, 2, 3, 4, 5, 6}));

    CShape2D shape;
    shape.MoveTo(0.5f, -1.25f);
    shape.AddQuadraticXY(1, 2, 3, 4);
    shape.AddCubicXY(1, 2, 3, 4, 5, 6e7f);
    shape.LineTo(7, 8);
    // Numbers are written in a short float form: 0.5 stays 0.5 and 6e7 comes out as 6e+07.
    EXPECT_EQ(Text(shape), "[ ] :M 0.5, -1.25 :C 1, 2, 3, 4 :Q 1, 2, 3, 4, 5, 6e+07 :L 7, 8");
    EXPECT_TRUE(Parse(Text(shape).c_str()).IsEqual(shape));
}

TEST(Shape2DText, ReaderSkipsWhatItCannotRead) {
    struct Case {
        const char* text;
        std::vector<int> commands;
    };
    // Each case lists the commands that survive. A blank after the colon, a missing number or text
    // that ends early drops that command, and reading resumes at the next colon. Spaces around
    // commas are optional.
    const Case cases[] = {
        {"[ ] : M 1, 2 :L 3, 4", {Harvelton::kShape2DLine}}, // blank between ':' and the letter
        {"[ ] :L 3 :L 3, 4", {Harvelton::kShape2DLine}},     // missing number
        {"[ ] :Q 1, 2, 3", {}},                              // too few numbers, text ends
        {"[ ] :M 1, 2 :X", {Harvelton::kShape2DMove, Harvelton::kShape2DLine}},
        {"[ ] :X", {}},
        {"no colon at all", {}},
        {":", {}},
        {"[ ] :Z 1, 2 :", {}},
        {"[ ] :M 1,2:L 3 ,4", {Harvelton::kShape2DMove, Harvelton::kShape2DLine}},
        {"[EVEN_ODDITY :M 1e400, -nan", {Harvelton::kShape2DMove}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Commands(Parse(c.text)), c.commands) << c.text;
    // A header that starts with EVEN_ODD selects rule 0 even when the word runs on and has no
    // closing bracket, while EVEN_ODD as a second word leaves the default of 1.
    EXPECT_EQ(Parse("[EVEN_ODDITY :M 1e400, 0").m_FillRule, 0);
    EXPECT_EQ(Parse("[x EVEN_ODD]").m_FillRule, 1);
    // A number too large for a float, such as 1e400, is read as infinity rather than rejected.
    EXPECT_TRUE(std::isinf(Parse(":M 1e400, 0").GetPoint(0).x));
}

TEST(Shape2DText, ReadsLongTextsWithoutLimit) {
    // The header word is 5000 letters plus EVEN_ODD, and every y value has 300 digits, so a
    // fixed-size buffer in the reader would cut them short; the test expects the fill rule and all
    // 2000 lines regardless.
    std::string text = "[" + std::string(5000, 'A') + "EVEN_ODD]";
    for (int i = 0; i < 2000; ++i)
        text += " :L " + std::to_string(i) + ", " + std::string(300, '1');
    CShape2D shape = Parse(text.c_str());
    EXPECT_EQ(shape.m_FillRule, 0);
    EXPECT_EQ(shape.GetCommandCount(), 2000);
}

TEST(Shape2D, ClosePathAndClosedLoop) {
    CShape2D shape;
    // Closing an empty path adds nothing, since there is no move to return to.
    shape.ClosePath();
    EXPECT_EQ(shape.GetCommandCount(), 0);
    shape.MoveTo(1, 1);
    shape.LineTo(5, 1);
    shape.LineTo(5, 5);
    EXPECT_FALSE(shape.IsClosedLoop());
    // Closing appends a line command back to the move point (1, 1) as the fourth command, and that
    // is what makes IsClosedLoop true.
    shape.ClosePath();
    EXPECT_EQ(shape.GetCommand(3), Harvelton::kShape2DLine);
    EXPECT_EQ(shape.GetPoint(3).x, 1);
    EXPECT_TRUE(shape.IsClosedLoop());

    // A path that starts with a line instead of a move is not a closed loop, even though its last
    // point equals its first.
    CShape2D lineFirst;
    lineFirst.LineTo(1, 1);
    lineFirst.LineTo(1, 1);
    EXPECT_FALSE(lineFirst.IsClosedLoop());
}

TEST(Shape2D, ConvertRoundTripsAndElevatesExactly) {
    CShape2D shape;
    shape.MoveTo(0, 0);
    shape.LineTo(9, 3);
    const std::vector<float> before = Coordinates(shape);
    // Elevating the line (0,0)-(9,3) to a cubic puts the controls at its thirds, (3,1) and (6,2),
    // so the curve traces the same straight line.
    ASSERT_TRUE(shape.ConvertSegment(1, Harvelton::kShape2DCubic));
    EXPECT_EQ(Coordinates(shape), (std::vector<float>{0, 0, 3, 1, 6, 2, 9, 3}));
    // Converting back drops those controls and restores the original coordinates exactly.
    ASSERT_TRUE(shape.ConvertSegment(1, Harvelton::kShape2DLine));
    EXPECT_EQ(Coordinates(shape), before);
    // Segment 0 is the move and cannot be converted, while converting a line to a line reports
    // success.
    EXPECT_FALSE(shape.ConvertSegment(0, Harvelton::kShape2DLine));
    EXPECT_TRUE(shape.ConvertSegment(1, Harvelton::kShape2DLine));

    CShape2D quadratic;
    quadratic.MoveTo(0, 0);
    quadratic.AddQuadraticXY(3, 6, 6, 0);
    CShape2DSegment original;
    quadratic.GetSegment(1, original);
    // For the quadratic (0,0),(3,6),(6,0), an exact elevation has cubic controls (2,4) and (4,4);
    // the sampled points check that the curve did not move.
    ASSERT_TRUE(quadratic.ConvertSegment(1, Harvelton::kShape2DCubic));
    CShape2DSegment elevated;
    quadratic.GetSegment(1, elevated);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f}) {
        EXPECT_NEAR(elevated.Evaluate(t).x, original.Evaluate(t).x, 1e-5f);
        EXPECT_NEAR(elevated.Evaluate(t).y, original.Evaluate(t).y, 1e-5f);
    }
}

TEST(Shape2D, SplitKeepsTheCurve) {
    CShape2D shape;
    shape.MoveTo(0, 0);
    shape.AddCubicXY(0, 10, 10, 10, 10, 0);
    shape.AddQuadraticXY(15, -5, 20, 0);
    CShape2DSegment cubic, quadratic;
    shape.GetSegment(1, cubic);
    shape.GetSegment(2, quadratic);
    // Splitting segment 1 at 0.3 turns the cubic into two cubics at indices 1 and 2, which pushes
    // the quadratic from index 2 to 3; that is why the second split uses index 3.
    ASSERT_TRUE(shape.SplitSegment(1, 0.3f));
    ASSERT_TRUE(shape.SplitSegment(3, 0.5f));
    EXPECT_EQ(Commands(shape), (std::vector<int>{0, 2, 2, 3, 3}));
    CShape2DSegment a, b;
    shape.GetSegment(1, a);
    shape.GetSegment(2, b);
    // The first half covers t from 0 to 0.3, so its midpoint is the original at 0.15; the second
    // half covers 0.3 to 1, so its midpoint is 0.3 + 0.7 × 0.5 = 0.65.
    EXPECT_NEAR(a.Evaluate(0.5f).x, cubic.Evaluate(0.15f).x, 1e-4f);
    EXPECT_NEAR(b.Evaluate(0.5f).y, cubic.Evaluate(0.65f).y, 1e-4f);
    shape.GetSegment(4, b);
    // The quadratic was split at 0.5, so the midpoint of its second half lies at 0.75 of the
    // original.
    EXPECT_NEAR(b.Evaluate(0.5f).x, quadratic.Evaluate(0.75f).x, 1e-4f);
    EXPECT_FALSE(shape.SplitSegment(0, 0.5f));
}

TEST(Shape2D, DeletePointRules) {
    CShape2D shape;
    shape.MoveTo(0, 0);
    shape.AddCubicXY(1, 1, 2, 2, 3, 3);
    shape.LineTo(4, 4);
    shape.AddQuadraticXY(5, 5, 6, 6);
    shape.DeletePoint(3); // the cubic's end, with a line after it
    // The cubic becomes a quadratic through (1,1) that ends at (2,2), taking the same command code
    // as the later quadratic, and the line to (4,4) is removed along with the end point.
    EXPECT_EQ(Commands(shape), (std::vector<int>{0, 3, 3}));
    EXPECT_EQ(Coordinates(shape), (std::vector<float>{0, 0, 1, 1, 2, 2, 5, 5, 6, 6}));
    shape.DeletePoint(3); // the quadratic's control
    EXPECT_EQ(Commands(shape), (std::vector<int>{0, 3, 1}));
    shape.DeletePoint(0); // the successor (the quadratic's control) goes, the move takes over its place
    EXPECT_EQ(Commands(shape), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Coordinates(shape), (std::vector<float>{1, 1, 2, 2, 6, 6}));
    shape.DeletePoint(2); // a line's point: point and command go
    EXPECT_EQ(Commands(shape), (std::vector<int>{0, 1}));
    // Indices outside the point range are ignored.
    shape.DeletePoint(99);
    shape.DeletePoint(-1);
    EXPECT_EQ(shape.GetPointCount(), 2);
}

TEST(Shape2D, DistancesAndNearestSegment) {
    CShape2D empty;
    float t = -1;
    // With no segments there is no nearest one, which is reported as -1.
    EXPECT_EQ(empty.FindNearestPoint(CFPoint(0, 0), t), -1);

    float best = 100, lineT = 0;
    // The call reports true only when it lowers best: (5,3) projects onto the x axis at x 5, half
    // way along, at distance 3.
    EXPECT_TRUE(Harvelton::DistanceToLineSegment(CFPoint(5, 3), CFPoint(0, 0), CFPoint(10, 0), lineT, best));
    EXPECT_FLOAT_EQ(best, 3);
    EXPECT_FLOAT_EQ(lineT, 0.5f);
    // Passing the now-equal best of 3 again gives false, because the distance does not beat it.
    EXPECT_FALSE(Harvelton::DistanceToLineSegment(CFPoint(5, 3), CFPoint(0, 0), CFPoint(10, 0), lineT, best));

    CShape2D shape;
    shape.MoveTo(0, 0);
    shape.LineTo(10, 0);
    shape.AddQuadraticXY(20, 10, 10, 20);
    // (4,1) projects onto the line (0,0)-(10,0) at x 4, so t = 4 / 10 = 0.4, which is closer than
    // any point of the quadratic.
    EXPECT_EQ(shape.FindNearestPoint(CFPoint(4, 1), t), 1);
    EXPECT_FLOAT_EQ(t, 0.4f);
    EXPECT_EQ(shape.FindNearestPoint(CFPoint(15, 11), t), 2);
    EXPECT_GT(t, 0.4f);
    EXPECT_LT(t, 0.6f);
}

TEST(Shape2D, AppendsCurvesAsStockAgg) {
    CShape2D shape;
    shape.MoveTo(1, 2);
    shape.AddCubicXY(10, 0, 20, 30, 30, 5);
    shape.AddQuadraticXY(40, 40, 0, 20);
    agg::path_storage ours, stock;
    // The path must match move_to followed by join_path of default curve4 and curve3 objects,
    // vertex for vertex, with the quadratic starting at the cubic's end (30, 5).
    shape.AppendToPath(ours);
    stock.move_to(1, 2);
    agg::curve4 c4(1, 2, 10, 0, 20, 30, 30, 5);
    stock.join_path(c4);
    agg::curve3 c3(30, 5, 40, 40, 0, 20);
    stock.join_path(c3);
    ASSERT_EQ(ours.total_vertices(), stock.total_vertices());
    for (unsigned i = 0; i < ours.total_vertices(); ++i) {
        double x1, y1, x2, y2;
        EXPECT_EQ(ours.vertex(i, &x1, &y1), stock.vertex(i, &x2, &y2));
        EXPECT_EQ(x1, x2);
        EXPECT_EQ(y1, y2);
    }
}

TEST(Shape2D, HugeCurvesAppendTheirControlPolygon) {
    CShape2D shape;
    shape.MoveTo(0, 0);
    shape.AddCubicXY(1e30f, -1e30f, -1e30f, 1e30f, 5, 5);
    shape.AddQuadraticXY(NAN, 1, 2, 2);
    agg::path_storage path;
    shape.AppendToPath(path);
    // With coordinates such as 1e30 or NaN the curves are not subdivided: the move, the cubic's
    // three points and the quadratic's two points give 6 vertices.
    EXPECT_EQ(path.total_vertices(), 6u);
}

TEST(Shape2D, ArcSegmentCounts) {
    // The checked results stay between 10 and 25: a NaN first argument gives 10 and an enormous
    // one gives 25.
    EXPECT_EQ(GetArcSegmentCount(20, 1), 10);
    EXPECT_EQ(GetArcSegmentCount(100, 1), 25);
    EXPECT_EQ(GetArcSegmentCount(60, 0.5f), 15);
    EXPECT_EQ(GetArcSegmentCount(NAN, 1), 10);
    EXPECT_EQ(GetArcSegmentCount(1e30f, 1), 25);
}

TEST(Shape2DProperty, CopiesDefaultsAndFormats) {
    CShape2D fallback;
    fallback.MoveTo(3, 4);
    // The fallback shape is the default that SetDefault copies into a value.
    CShape2DProperty property("Shape", 0, sizeof(CShape2D), 0, kPropertyNormal, &fallback);
    auto* value = static_cast<CShape2D*>(property.AllocateValue());
    // The allocated value is handed to the object-based property calls as a CObject pointer.
    CObject* object = reinterpret_cast<CObject*>(value);
    property.SetDefault(object);
    EXPECT_TRUE(value->IsEqual(fallback));
    property.ParseValue(object, CJString("[EVEN_ODD] :L 1, 2"), nullptr);
    CJString text;
    property.FormatValue(object, text);
    EXPECT_STREQ(text.GetText(), "[EVEN_ODD] :L 1, 2");
    property.FreeValue(value);
    void* array = property.AllocateValueArray(3);
    // Array elements are default-constructed shapes, so each has fill rule 1.
    EXPECT_EQ(static_cast<CShape2D*>(array)[2].m_FillRule, 1);
    property.FreeValueArray(array);
}

} // namespace
