// The editor's layers: the flags they start with, their names and the layer a new decoration goes to.
#include "game/editor/LayerList.h"

#include "game/editor/SelectedObjects.h"

#include <gtest/gtest.h>

namespace {

class LayerListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLayerFlags(); }
    void TearDown() override { ResetLayerFlags(); }
};

TEST_F(LayerListTest, OnlyTheBrickLayerStartsActive) {
    EXPECT_TRUE(IsLayerVisible(kBackgroundLayer));
    EXPECT_FALSE(IsLayerEditable(kBackgroundLayer));
    EXPECT_TRUE(IsLayerActive(kBrickLayer));
    EXPECT_FALSE(IsLayerVisible(kCanvasArtLayer));
    EXPECT_FALSE(IsLayerEditable(kCanvasArtLayer));
    EXPECT_FALSE(IsLayerVisible(7));
    // Hidden but still editable is not active: nothing on it can be hit.
    SetLayerVisible(kBrickLayer, false);
    EXPECT_TRUE(IsLayerEditable(kBrickLayer));
    EXPECT_FALSE(IsLayerActive(kBrickLayer));
}

TEST_F(LayerListTest, NamesFollowTheCodeTable) {
    EXPECT_STREQ(GetLayerName(kBackgroundLayer).GetText(), "Background Layer");
    EXPECT_STREQ(GetLayerName(kBrickLayer).GetText(), "Brick Layer");
    EXPECT_STREQ(GetLayerName(kCanvasArtLayer).GetText(), "Canvas Art Layer");
    EXPECT_STREQ(GetLayerName(4).GetText(), "Canvas Art Layer 3");
}

TEST_F(LayerListTest, NewDecorationsGoToTheCanvasFirstThenTheBackground) {
    // Neither decoration layer active: no layer (and, without a window, no message).
    EXPECT_EQ(GetNewDecorationLayer(nullptr), -1);
    SetLayerEditable(kBackgroundLayer, true);
    EXPECT_EQ(GetNewDecorationLayer(nullptr), kBackgroundLayer);
    SetLayerVisible(kCanvasArtLayer, true);
    SetLayerEditable(kCanvasArtLayer, true);
    EXPECT_EQ(GetNewDecorationLayer(nullptr), kCanvasArtLayer);
}

} // namespace
