// The rotate-and-scale handles' geometry: where the ten handles stand on a turned frame, which one a point picks,
// and what dragging a corner, an edge or the rotator asks of the selection.
#include "game/editor/RotateAndScaleTool.h"

#include "engine/object/ClassInfo.h"
#include "game/editor/RotateAndScaleToolOptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CRotateAndScaleFrame Frame(float left, float top, float right, float bottom, float angle = 0.0f) {
    CRotateAndScaleFrame frame;
    frame.m_Left = left;
    frame.m_Top = top;
    frame.m_Right = right;
    frame.m_Bottom = bottom;
    frame.m_Centre = CFPoint((left + right) / 2.0f, (top + bottom) / 2.0f);
    frame.m_Angle = angle;
    return frame;
}

TEST(RotateAndScaleHandles, StandSixPixelsOutsideTheBoundsWithTheRotatorAbove) {
    CFPoint handles[kRotateAndScaleHandleCount];
    ComputeRotateAndScaleHandles(Frame(100, 200, 140, 220), handles);
    const CFPoint expected[kRotateAndScaleHandleCount] = {{94, 194},  {146, 194}, {146, 226}, {94, 226},  {120, 194},
                                                          {120, 226}, {94, 210},  {146, 210}, {120, 179}, {0, 0}};
    for (int i = 0; i < kRotateAndScaleHandleCount; ++i) {
        EXPECT_FLOAT_EQ(handles[i].x, expected[i].x) << "handle " << i;
        EXPECT_FLOAT_EQ(handles[i].y, expected[i].y) << "handle " << i;
    }
}

TEST(RotateAndScaleHandles, TurnAboutTheCentreWithTheFrame) {
    // A quarter turn (clockwise on the screen): the rotator, 31 pixels above the centre, ends 31 to its right.
    CFPoint handles[kRotateAndScaleHandleCount];
    ComputeRotateAndScaleHandles(Frame(100, 200, 140, 220, 1.5707964f), handles);
    EXPECT_NEAR(handles[kHandleRotator].x, 151.0f, 1e-3f);
    EXPECT_NEAR(handles[kHandleRotator].y, 210.0f, 1e-3f);
    // The top-left corner (-26, -16 from the centre) goes to (16, -26).
    EXPECT_NEAR(handles[kHandleTopLeft].x, 136.0f, 1e-3f);
    EXPECT_NEAR(handles[kHandleTopLeft].y, 184.0f, 1e-3f);
    // The origin handle turns about the centre too.
    EXPECT_NEAR(handles[kHandleOrigin].x, 330.0f, 1e-3f);
    EXPECT_NEAR(handles[kHandleOrigin].y, 90.0f, 1e-3f);
}

TEST(RotateAndScaleHandles, APointPicksWithinFivePixelsAndTheHigherCodeWinsTies) {
    CFPoint handles[kRotateAndScaleHandleCount] = {};
    for (int i = 0; i < kRotateAndScaleHandleCount; ++i)
        handles[i] = CFPoint(1000.0f + 100.0f * static_cast<float>(i), 0.0f);
    CFPoint grab;
    EXPECT_EQ(FindRotateAndScaleHandle(handles, CIntPoint{1203, 4}, &grab), 2);
    EXPECT_FLOAT_EQ(grab.x, -3.0f);
    EXPECT_FLOAT_EQ(grab.y, -4.0f);
    EXPECT_EQ(FindRotateAndScaleHandle(handles, CIntPoint{1206, 0}, nullptr), -1);
    // Two handles at the same distance: the later one.
    handles[kHandleTop] = CFPoint(10.0f, 0.0f);
    handles[kHandleRight] = CFPoint(14.0f, 0.0f);
    EXPECT_EQ(FindRotateAndScaleHandle(handles, CIntPoint{12, 0}, nullptr), kHandleRight);
}

TEST(RotateAndScaleDrag, EachHandleAsksForItsOwnChange) {
    const CRotateAndScaleFrame frame = Frame(100, 200, 140, 220);
    CFPoint handles[kRotateAndScaleHandleCount];
    ComputeRotateAndScaleHandles(frame, handles);
    const CFPoint& centre = frame.m_Centre;
    struct {
        int m_Handle;
        CFPoint m_Target;
        CHandleDragEffect::EKind m_Kind;
        float m_ScaleX;
        float m_ScaleY;
    } const cases[] = {
        // The right handle dragged to twice its distance doubles the width only.
        {kHandleRight, CFPoint(172, 230), CHandleDragEffect::kScale, 2.0f, 1.0f},
        // The bottom handle dragged half-way in halves the height.
        {kHandleBottom, CFPoint(0, 218), CHandleDragEffect::kScale, 1.0f, 0.5f},
        // A corner scales evenly by the ratio of the distances from the centre.
        {kHandleBottomRight,
         CFPoint(centre.x + 3.0f * (handles[kHandleBottomRight].x - centre.x),
                 centre.y + 3.0f * (handles[kHandleBottomRight].y - centre.y)),
         CHandleDragEffect::kScale, 3.0f, 3.0f},
        {kHandleOrigin, CFPoint(5, 5), CHandleDragEffect::kNone, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const CHandleDragEffect effect = ComputeHandleDrag(frame, c.m_Handle, handles[c.m_Handle], c.m_Target);
        EXPECT_EQ(effect.m_Kind, c.m_Kind) << "handle " << c.m_Handle;
        EXPECT_NEAR(effect.m_ScaleX, c.m_ScaleX, 1e-4f) << "handle " << c.m_Handle;
        EXPECT_NEAR(effect.m_ScaleY, c.m_ScaleY, 1e-4f) << "handle " << c.m_Handle;
    }
}

TEST(RotateAndScaleDrag, TheRotatorTurnsByTheAngleItIsDraggedRound) {
    CRotateAndScaleFrame frame = Frame(100, 200, 140, 220);
    CFPoint handles[kRotateAndScaleHandleCount];
    ComputeRotateAndScaleHandles(frame, handles);
    // A quarter turn clockwise: straight right of the centre.
    CHandleDragEffect effect = ComputeHandleDrag(frame, kHandleRotator, handles[kHandleRotator], CFPoint(200, 210));
    ASSERT_EQ(effect.m_Kind, CHandleDragEffect::kRotate);
    EXPECT_NEAR(effect.m_Angle, 1.5707964f, 1e-4f);
    // With the frame already turned by that, the same target asks for no more.
    frame.m_Angle = effect.m_Angle;
    ComputeRotateAndScaleHandles(frame, handles);
    effect = ComputeHandleDrag(frame, kHandleRotator, handles[kHandleRotator], CFPoint(200, 210));
    EXPECT_NEAR(std::fmod(effect.m_Angle + 0.001f, 6.2831855f), 0.001f, 1e-3f);
}

TEST(RotateAndScaleDrag, AHandleOnTheCentreDoesNothing) {
    // A corner on the centre, and edges level with the centre along the axis they scale.
    CRotateAndScaleFrame frame = Frame(50, 50, 50, 50);
    const CFPoint centre = frame.m_Centre;
    EXPECT_EQ(ComputeHandleDrag(frame, kHandleTopLeft, centre, CFPoint(80, 80)).m_Kind, CHandleDragEffect::kNone);
    EXPECT_EQ(ComputeHandleDrag(frame, kHandleTop, CFPoint(70, 50), CFPoint(80, 80)).m_Kind, CHandleDragEffect::kNone);
    EXPECT_EQ(ComputeHandleDrag(frame, kHandleLeft, CFPoint(50, 70), CFPoint(80, 80)).m_Kind, CHandleDragEffect::kNone);
}

TEST(RotateAndScaleFrame, ScalingKeepsTheCentreAndTheTurn) {
    CRotateAndScaleFrame frame = Frame(100, 200, 140, 220, 0.5f);
    ScaleRotateAndScaleFrame(frame, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(frame.m_Left, 80.0f);
    EXPECT_FLOAT_EQ(frame.m_Right, 160.0f);
    EXPECT_FLOAT_EQ(frame.m_Top, 205.0f);
    EXPECT_FLOAT_EQ(frame.m_Bottom, 215.0f);
    EXPECT_FLOAT_EQ(frame.m_Centre.x, 120.0f);
    EXPECT_FLOAT_EQ(frame.m_Angle, 0.5f);
}

TEST(RotateAndScaleOptions, AShortHandleListLeavesTheMissingHandlesBare) {
    CRotateAndScaleToolOptions options;
    EXPECT_EQ(options.GetHandle(0), nullptr);
    auto* list = static_cast<const CPropertyArrayProperty*>(
        CRotateAndScaleToolOptions::SGetClassInfo()->FindProperty("Handle List"));
    ASSERT_NE(list, nullptr);
    // The list makes its new entry itself.
    CRotateAndScaleToolHandleOptions* first =
        *static_cast<CRotateAndScaleToolHandleOptions**>(list->AppendElement(&options));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(options.GetHandle(0), first);
    EXPECT_EQ(options.GetHandle(1), nullptr);
    EXPECT_EQ(options.GetHandle(kHandleOrigin), nullptr);
    EXPECT_EQ(options.GetHandle(-1), nullptr);
}

} // namespace
