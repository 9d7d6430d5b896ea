// Tests of the canvas: the composite of the brick's picture, the projected paint and the bevel (opaque and
// transparent canvases), recomposition only when the key changes, the overlay and damage pictures, bricks of the
// style browser, the "Canvas" object saved with a brick, and the alpha passes.
#include "game/bricks/CanvasStyleSheet.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Object.h"
#include "game/bricks/BrickNHitSide.h"
#include "game/bricks/BrickServices.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain 32-bit frame of one colour, its hot spot in the middle.
CFrame* MakeFrame(int width, int height, const CColor& colour) {
    // A 32-bit frame keeps an 8-bit alpha per pixel, which the canvas and alpha tests read back.
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(width, height, 32);
    frame->Fill(colour);
    // A negative half-size offset centres the hot spot: a 20×10 frame gets (-10, -5).
    frame->SetOffset(-width / 2, -height / 2);
    return frame;
}

// The picture and layout number that TestPaint returns; tests set them, and TearDown frees the
// picture and clears both.
CFrame* g_Paint = nullptr;
uint32_t g_PaintLayout = 0;

// Installed as the projected-canvas-picture service: it reports the layout through the pointer and
// returns the picture, or null when no paint was set.
CFrame* TestPaint(uint32_t* layout) {
    *layout = g_PaintLayout;
    return g_Paint;
}

class CanvasStyleSheetTest : public BrickTest {
protected:
    void SetUp() override {
        BrickTest::SetUp();
        // The frames here are 32-bit, so the game depth is set to match; the saved depth is
        // restored after the base teardown.
        m_SavedDepth = GetGameBitDepth();
        SetGameBitDepth(32);
        // Block is opaque red and Bevel fully transparent, so the bevel adds nothing to the
        // composite; Overlay is green and Damage is blue.
        m_Block = AddSequence("Block", MakeFrame(20, 10, CColor(200, 0, 0, 255)));
        m_Bevel = AddSequence("Bevel", MakeFrame(20, 10, CColor(0, 0, 0, 0)));
        m_Overlay = AddSequence("Overlay", MakeFrame(4, 4, CColor(0, 255, 0, 255)));
        m_Damage = AddSequence("Damage", MakeFrame(4, 4, CColor(0, 0, 255, 255)));
        // The Normal style draws with Block and carries the canvas plug-in, so each brick made
        // after this point has canvas instance data.
        m_Style = dynamic_cast<CBrickStyleSheetBasicDestructible*>(GetBrickStyleSheetArray().GetAt(StyleIndex("Normal")));
        m_Style->m_PrimarySequence = m_Block;
        m_Canvas = new CCanvasStyleSheet;
        m_Canvas->m_BevelSequence = m_Bevel;
        m_Style->AddPlugIn(m_Canvas);
        GetBrickServices().m_GetProjectedCanvasPicture = &TestPaint;
    }

    void TearDown() override {
        // The service is cleared before the picture it returns is freed.
        GetBrickServices().m_GetProjectedCanvasPicture = nullptr;
        delete g_Paint;
        g_Paint = nullptr;
        g_PaintLayout = 0;
        BrickTest::TearDown();
        SetGameBitDepth(m_SavedDepth);
    }

    int AddSequence(const char* name, CFrame* frame) {
        auto* sequence = new CSequence;
        sequence->SetDefaults();
        sequence->AppendFrame(frame, false, false);
        return GetSequenceList().AddObject(sequence, CJString(name));
    }

    static CColor PixelAt(CFrame* frame, int x, int y) {
        CColor colour;
        // x and y count from the top-left corner; adding the offset converts them to hot-spot
        // coordinates, so (5, 5) in a 20×10 frame reads (-5, 0).
        frame->GetPixelColor(frame->GetOffsetX() + x, frame->GetOffsetY() + y, colour);
        return colour;
    }

    int m_SavedDepth = 8;
    int m_Block = 0;
    int m_Bevel = 0;
    int m_Overlay = 0;
    int m_Damage = 0;
    CBrickStyleSheetBasicDestructible* m_Style = nullptr;
    CCanvasStyleSheet* m_Canvas = nullptr;
};

TEST_F(CanvasStyleSheetTest, WithoutProjectedPaintTheBrickShowsItsOwnTintedPicture) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CCanvasInstanceData* data = CCanvasStyleSheet::GetInstanceData(brick);
    // The composite is built when the brick is made and replaces the picture of the sprite's first
    // layer.
    ASSERT_NE(data->m_Composite, nullptr);
    CLayeredSprite* sprite = brick->GetLayeredSprite();
    EXPECT_EQ(sprite->GetLayer(0)->m_FixedFrame, data->m_Composite);
    EXPECT_EQ(data->m_Composite->GetWidth(), 20);
    EXPECT_EQ(data->m_Composite->GetOffsetX(), -10);
    const CColor pixel = PixelAt(data->m_Composite, 5, 5);
    EXPECT_NEAR(pixel.m_Red, 200, 1);
    EXPECT_EQ(pixel.m_Alpha, 255);
    EXPECT_TRUE(static_cast<CBrickBasicDestructible*>(brick)->m_HasPaintColor);
    // 200 × 1.3 = 260, which is held at 255.
    EXPECT_EQ(static_cast<CBrickBasicDestructible*>(brick)->m_PaintColor.m_Red, 255) << "200 brightened by 1.3";
    EXPECT_EQ(sprite->m_Tint.m_Green, 255) << "the sprite itself draws untinted";
}

TEST_F(CanvasStyleSheetTest, TheCompositeIsRebuiltOnlyWhenItsKeyChanges) {
    CBrickBase* first = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* second = MakeBrick("Normal", 300.0f, 150.0f);
    CCanvasInstanceData* data = CCanvasStyleSheet::GetInstanceData(first);
    const uint32_t key = data->m_CompositeKey;
    // The stored key is the one ComputeKey gives for the brick's current state.
    EXPECT_EQ(key, CCanvasInstanceData::ComputeKey(first));
    // Moving the second brick must not change the first brick's key, so PaintBrick leaves its
    // composite alone.
    second->m_Position = CFPoint(320.0f, 150.0f);
    m_Canvas->PaintBrick(first);
    EXPECT_EQ(data->m_CompositeKey, key) << "moving another brick leaves this one alone";
    // A new tint changes the key, so the next PaintBrick recomposes with red 0.
    first->m_Tint.SetRGBA(0, 255, 0, 255);
    m_Canvas->PaintBrick(first);
    EXPECT_NE(data->m_CompositeKey, key);
    EXPECT_EQ(PixelAt(data->m_Composite, 5, 5).m_Red, 0) << "recomposed with the new tint";
    g_PaintLayout = 7;
    EXPECT_NE(CCanvasInstanceData::ComputeKey(first), data->m_CompositeKey) << "the projected layout is in the key";
}

TEST_F(CanvasStyleSheetTest, PaintIsBlendedAtItsOpacityOrCutToTheBrickOnATransparentCanvas) {
    // A picture of the playfield: opaque blue on its left half, transparent on the right.
    g_Paint = new CFrame;
    // 800×600 frame, transparent everywhere except the opaque blue columns 0 to 199.
    g_Paint->AllocateAndBuildRows(800, 600, 32);
    g_Paint->Fill(CColor(0, 0, 0, 0));
    CIntRect left;
    left.Set(0, 0, 200, 600);
    g_Paint->FillRect(left, CColor(0, 0, 255, 255));
    // The brick's 20 columns span x 190 to 209, so its column 2 (x 192) lies under the blue and
    // column 18 (x 208) does not.
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CCanvasInstanceData* data = CCanvasStyleSheet::GetInstanceData(brick);
    data->m_PaintOpacity = 0.5f;
    // Changing the layout from 0 changes the key, so PaintBrick recomposes with the paint.
    g_PaintLayout = 1;
    m_Canvas->PaintBrick(brick);
    const CColor painted = PixelAt(data->m_Composite, 2, 5);
    // At opacity 0.5, blue goes from 0 to about 255 × 0.5 ≈ 128 and red from 200 to about 100.
    EXPECT_NEAR(painted.m_Blue, 128, 3) << "half the paint over the brick";
    EXPECT_NEAR(painted.m_Red, 100, 3);
    EXPECT_NEAR(PixelAt(data->m_Composite, 18, 5).m_Red, 200, 1) << "no paint on the right";

    // On a transparent canvas the paint replaces the brick's pixels, alpha included; the layout is
    // changed again to force a recompose.
    m_Canvas->m_TransparentCanvas = true;
    g_PaintLayout = 2;
    m_Canvas->PaintBrick(brick);
    EXPECT_EQ(PixelAt(data->m_Composite, 2, 5).m_Alpha, 255);
    EXPECT_EQ(PixelAt(data->m_Composite, 2, 5).m_Blue, 255);
    EXPECT_EQ(PixelAt(data->m_Composite, 18, 5).m_Alpha, 0) << "transparent paint stays transparent in the brick";
}

TEST_F(CanvasStyleSheetTest, TheOverlayOrTheDamagePictureIsDrawnOverTheBrick) {
    auto* damaged = new CBrickNHitSide;
    // The brick is made directly, not from a style, with one hit recorded, and the unique_ptr
    // frees it.
    std::unique_ptr<CBrickNHitSide> owner(damaged);
    damaged->m_HitCount = 1;
    CFrame target;
    target.AllocateAndBuildRows(8, 8, 32);
    struct Case {
        const char* hitImages;
        int expectedBlue;
        int expectedGreen;
    };
    // With one hit image the green overlay is expected at the corner; with two, the blue Damage
    // picture is expected in its place.
    const Case cases[] = {{"\t\tHit Image=Damage\r\n", 0, 255},
                          {"\t\tItem Count=2\r\n\t\tHit Image=Damage\r\n\t\tHit Image=Overlay\r\n", 255, 0}};
    for (const Case& c : cases) {
        const std::string text = std::string("CCanvasStyleSheet\r\n{\r\n\tOverlay Sequence=Overlay\r\n"
                                             "\tHit Image=Array\r\n\t{\r\n") +
                                 c.hitImages + "\t}\r\n}\r\n";
        // The text is read as an object, which the unique_ptr owns; a non-canvas result fails the
        // assert.
        std::unique_ptr<CObject> object(CreateObjectFromMemory(text.data(), text.size()));
        auto* canvas = dynamic_cast<CCanvasStyleSheet*>(object.get());
        ASSERT_NE(canvas, nullptr);
        // The target is filled with opaque black before each case, so only this case's drawing
        // shows.
        target.Fill(CColor(0, 0, 0, 255));
        CBrickStyleSheetDrawContext context;
        context.m_pBrick = damaged;
        context.m_pBrickFrame = &target;
        canvas->DrawOntoBrick(context);
        EXPECT_EQ(PixelAt(&target, 0, 0).m_Blue, c.expectedBlue) << c.hitImages;
        EXPECT_EQ(PixelAt(&target, 0, 0).m_Green, c.expectedGreen) << c.hitImages;
    }
}

TEST_F(CanvasStyleSheetTest, BricksOfTheStyleBrowserKeepTheirPlainPicture) {
    // With the canvas disabled, as for bricks of the style browser, no composite is built and the
    // layer keeps no fixed frame.
    m_Playfield->m_CanvasEnabled = false;
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    EXPECT_EQ(brick->GetLayeredSprite()->GetLayer(0)->m_FixedFrame, nullptr);
    EXPECT_EQ(CCanvasStyleSheet::GetInstanceData(brick)->m_Composite, nullptr);
}

TEST_F(CanvasStyleSheetTest, TheBrickSavesItsPaintOpacity) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CCanvasStyleSheet::GetInstanceData(brick)->m_PaintOpacity = 0.25f;
    size_t size = 0;
    // SaveToMemory returns a block and its size; the block is released with FreeMemoryBlock once
    // it has been copied into text.
    uint8_t* block = brick->SaveToMemory(size);
    const std::string text(reinterpret_cast<char*>(block), size);
    FreeMemoryBlock(block);
    EXPECT_NE(text.find("Paint Opacity=0.25"), std::string::npos) << text;
    // Reading the saved text back must restore the opacity into the copy's own canvas data.
    std::unique_ptr<CObject> copy(CreateObjectFromMemory(text.data(), text.size()));
    ASSERT_NE(copy, nullptr);
    auto* copied = dynamic_cast<CBrickBase*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(CCanvasStyleSheet::GetInstanceData(copied)->m_PaintOpacity, 0.25f);
}

TEST(CanvasAlpha, PassesTakeOrClampTheAlphaOfFramesOfOneSize) {
    std::unique_ptr<CFrame> target(MakeFrame(4, 2, CColor(10, 20, 30, 200)));
    std::unique_ptr<CFrame> source(MakeFrame(4, 2, CColor(0, 0, 0, 90)));
    std::unique_ptr<CFrame> wider(MakeFrame(5, 2, CColor(0, 0, 0, 0)));
    // The frames are 4 and 5 columns wide, so nothing is copied.
    CopyAlpha(target.get(), wider.get());
    CColor colour;
    target->GetPixelColor(target->GetOffsetX(), target->GetOffsetY(), colour);
    EXPECT_EQ(colour.m_Alpha, 200) << "a size mismatch changes nothing";
    // ClampAlpha keeps the smaller alpha: min(200, 90) = 90.
    ClampAlpha(target.get(), source.get());
    target->GetPixelColor(target->GetOffsetX(), target->GetOffsetY(), colour);
    EXPECT_EQ(colour.m_Alpha, 90);
    std::unique_ptr<CFrame> opaque(MakeFrame(4, 2, CColor(0, 0, 0, 255)));
    ClampAlpha(target.get(), opaque.get());
    target->GetPixelColor(target->GetOffsetX(), target->GetOffsetY(), colour);
    EXPECT_EQ(colour.m_Alpha, 90) << "the smaller of the two";
    // CopyAlpha takes the source's alpha of 255 and leaves the colour channels, such as red 10,
    // untouched.
    CopyAlpha(target.get(), opaque.get());
    target->GetPixelColor(target->GetOffsetX(), target->GetOffsetY(), colour);
    EXPECT_EQ(colour.m_Alpha, 255);
    EXPECT_EQ(colour.m_Red, 10);
}

} // namespace
