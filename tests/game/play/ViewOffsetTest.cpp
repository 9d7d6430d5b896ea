// The view offset: points from the screen into the play area and drawing back out through the offset frame.
#include "game/play/ViewOffset.h"

#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"

#include <gtest/gtest.h>

TEST(ViewOffsetTest, UnpannedViewDrawsStraightIntoTheTarget) {
    CFrame target;
    target.AllocateAndBuildRows(8, 8, 32);
    CViewOffset offset;
    EXPECT_FALSE(offset.IsSet());
    // Without an offset no wrapper is made: the target itself is returned.
    EXPECT_EQ(offset.GetOffsetFrame(&target), &target);
}

TEST(ViewOffsetTest, PannedPointsMapBothWays) {
    CFrame target;
    target.AllocateAndBuildRows(200, 200, 32);
    target.Clear();
    CViewOffset offset;
    offset.Add({10, -5});
    EXPECT_TRUE(offset.IsSet());

    CIntPoint mouse{100, 100};
    // The offset is subtracted on the way in: (100, 100) - (10, -5) = (90, 105).
    offset.ApplyTo(mouse);
    EXPECT_EQ(mouse, (CIntPoint{90, 105}));
    float point[2] = {100.0f, 100.0f};
    offset.ToLocal(point);
    EXPECT_FLOAT_EQ(point[0], 90.0f);
    EXPECT_FLOAT_EQ(point[1], 105.0f);

    CFrameInterface* frame = offset.GetOffsetFrame(&target);
    ASSERT_NE(frame, &target);
    // The wrapper adds the offset back on the way out, so local (90, 105) lands on target (100,
    // 100).
    frame->SetPixel(90, 105, CColor(255, 0, 0, 255));
    CColor colour;
    ASSERT_TRUE(target.GetPixelColor(100, 100, colour));
    EXPECT_EQ(colour.m_Red, 255);

    offset.Reset();
    EXPECT_FALSE(offset.IsSet());
    EXPECT_EQ(offset.GetOffsetFrame(&target), &target);
}

TEST(ViewOffsetTest, TheOneOffsetFrameFollowsTheLatestTarget) {
    CFrame first;
    CFrame second;
    first.AllocateAndBuildRows(50, 50, 32);
    second.AllocateAndBuildRows(50, 50, 32);
    first.Clear();
    second.Clear();
    CViewOffset offset;
    offset.Add({1, 1});
    CFrameInterface* earlier = offset.GetOffsetFrame(&first);
    CFrameInterface* later = offset.GetOffsetFrame(&second);
    // One wrapper object serves every call. The second call points it at the second target, so the
    // earlier pointer now draws there: local (5, 5) lands at (6, 6) in second, and first stays
    // clear.
    EXPECT_EQ(earlier, later);
    earlier->SetPixel(5, 5, CColor(0, 255, 0, 255));
    CColor colour;
    ASSERT_TRUE(second.GetPixelColor(6, 6, colour));
    EXPECT_EQ(colour.m_Green, 255);
    ASSERT_TRUE(first.GetPixelColor(6, 6, colour));
    EXPECT_EQ(colour.m_Green, 0);
}
