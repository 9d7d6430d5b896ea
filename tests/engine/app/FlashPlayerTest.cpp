// No movie player exists here: a movie registers with the manager but never plays, so the modal loop returns
// at once and start-up goes on.
#include "engine/app/FlashPlayer.h"

#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(FlashPlayerTest, NothingPlaysAndTheModalLoopReturnsAtOnce) {
    {
        CFlashPlayer movie("Movies/harvelton.swf", 640, 480);
        EXPECT_EQ(GetFlashPlayerManager().GetCount(), 1);
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_FALSE(GetFlashPlayerManager().AnyPlaying());
        EXPECT_EQ(GetFlashPlayerManager().PlayModal(), 0);
        movie.UpdateFrame();
        EXPECT_EQ(movie.GetLastFrame(), -1);
        EXPECT_EQ(movie.GetPixels(), nullptr);
    }
    EXPECT_EQ(GetFlashPlayerManager().GetCount(), 0);
}

TEST(FlashPlayerTest, RegisteredAsAFrameClass) {
    CFlashPlayer movie;
    EXPECT_STREQ(movie.GetClassInfo()->GetName(), "CFlashPlayer");
    EXPECT_TRUE(movie.IsKindOf(CFrame::SGetClassInfo()));
}

} // namespace
