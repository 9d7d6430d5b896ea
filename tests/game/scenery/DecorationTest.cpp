// Decorations: the set's composite made once and again only after an edit, its size bounds, hidden decorations,
// hit tests and groups; decals with their plain-blit thresholds, scales, mirror flip, turns and the former "Image"
// key; shapes with their bounds, outline widths and bounded blur caches; levels carrying decoration sets.
#include "game/scenery/Decal.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"
#include "game/scenery/PlainFrameCopy.h"

#include "engine/blit/BlitXParams.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameSelector.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// A 10 x 10 frame: opaque red in its left half, alpha 20 in its right half.
int SquareFrameIndex() {
    // The static lambda builds the frame and adds it to the shared frame list only once per run.
    // The pixel at x 0 to 4 is opaque red and the pixel at x 5 to 9 has alpha 20.
    static const int s_Index = [] {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(10, 10, 32);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                frame->SetPixel(x, y, x < 5 ? CColor(255, 0, 0, 255) : CColor(0, 0, 255, 20));
        // If the list is empty, a "!None" placeholder goes in first so that the square never takes
        // index 0, the index that stands for no picture.
        if (GetFrameList().GetCount() == 0)
            GetFrameList().AddObject(new CFrame, CJString("!None"));
        return GetFrameList().AddObject(frame, CJString("Decoration Test Square"));
    }();
    return s_Index;
}

CDecal* MakeDecal(float x, float y, bool withImage = true) {
    auto* decal = new CDecal;
    decal->SetDefaults();
    decal->SetPosition(x, y);
    // The cast relies on SetDefaults leaving a frame-based selector as the image source.
    if (withImage)
        static_cast<CFrameFrameSelector*>(decal->m_ImageSource)->m_FrameIndex = SquareFrameIndex();
    return decal;
}

std::unique_ptr<CObject> ReadText(const std::string& text) {
    return std::unique_ptr<CObject>(CreateObjectFromMemory(text.data(), text.size()));
}

CColor PixelAt(const CFrame& frame, int x, int y) {
    CColor colour;
    frame.GetPixelColor(x, y, colour);
    return colour;
}

} // namespace

// Rendering clamps the set size to at least 800 by 600 and at most 1600 by 1200, and writes the
// clamped size back into m_Size. So 640 by 480 grows to 800 by 600, 2000 by 2000 shrinks to 1600
// by 1200, and 1000 by 700 stays as it is.
TEST(DecorationSet, ClampsItsSizeAtEveryRender) {
    const int cases[][4] = {{640, 480, 800, 600}, {2000, 2000, 1600, 1200}, {1000, 700, 1000, 700}};
    for (const auto& c : cases) {
        CDecorationSet set;
        set.m_Size = CIntPoint{c[0], c[1]};
        CDecorationDrawContext context;
        CFrame* composite = set.RenderCached(context);
        ASSERT_NE(composite, nullptr);
        EXPECT_EQ(composite->GetWidth(), c[2]);
        EXPECT_EQ(composite->GetHeight(), c[3]);
        EXPECT_EQ(set.m_Size.x, c[2]);
        EXPECT_EQ(set.m_Size.y, c[3]);
    }
}

// The second Draw with no edit in between reuses the cached composite, so the set renders only
// once. The square's left edge sits at x 100, so pixel 101,101 falls in its opaque red half.
TEST(DecorationSet, RendersOnceAndAgainOnlyAfterAnEdit) {
    CDecorationSet set;
    CDecal* decal = MakeDecal(100, 100);
    set.Add(decal);
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    screen.Fill(CColor(0, 0, 0, 255));
    CDecorationDrawContext context;
    context.m_Target = &screen;
    set.Draw(context);
    set.Draw(context);
    EXPECT_EQ(set.GetRenderCount(), 1);
    EXPECT_EQ(PixelAt(screen, 101, 101).m_Red, 255);
    // The context's checksum records the state that was drawn. Moving the decal changes it, and
    // that change forces the second render.
    const uint32_t before = context.m_Checksum;

    decal->Move(50, 0);
    set.Draw(context);
    EXPECT_EQ(set.GetRenderCount(), 2);
    EXPECT_NE(context.m_Checksum, before);
    set.Draw(context);
    EXPECT_EQ(set.GetRenderCount(), 2);
    // After the move, red is found at x 151 and the old place at x 101 is transparent in the
    // composite. A third Draw with no edit still renders nothing new.
    EXPECT_EQ(PixelAt(*set.GetComposite(), 151, 101).m_Red, 255);
    EXPECT_EQ(PixelAt(*set.GetComposite(), 101, 101).m_Alpha, 0);

    // Freed images are made again at the next draw.
    set.ReleaseFrames();
    EXPECT_EQ(set.GetComposite(), nullptr);
    set.Draw(context);
    EXPECT_EQ(set.GetRenderCount(), 3);
}

// The two squares overlap at 23,21, 3 pixels into the lower one and 1 pixel into the upper one,
// which is opaque in both. The decoration added last is treated as the topmost.
TEST(DecorationSet, HiddenDecorationsAreNotDrawnHitOrCollectedButCount) {
    CDecorationSet set;
    CDecal* low = MakeDecal(20, 20);
    CDecal* high = MakeDecal(22, 20);
    set.Add(low);
    set.Add(high);
    EXPECT_EQ(set.HitTest(CFPoint{23, 21}), high); // the topmost wins
    const uint32_t shown = set.GetChecksum();
    high->m_Shown = false;
    // Hiding changes the checksum and showing again restores the same value, so the checksum
    // follows the shown flag rather than counting edits.
    EXPECT_NE(set.GetChecksum(), shown);
    EXPECT_EQ(set.HitTest(CFPoint{23, 21}), low);
    std::vector<CDecoration*> found;
    CIntRect area;
    area.Set(0, 0, 100, 100);
    set.CollectMatching(found, area);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], low);
    CDecorationDrawContext context;
    CFrame* composite = set.RenderCached(context);
    // The lower square covers x 20 to 29, so x 30 lies only in the hidden square at x 22, where
    // the pixel is its alpha 20 half.
    EXPECT_EQ(PixelAt(*composite, 30, 21).m_Alpha, 0); // only the hidden one would reach x 30
    high->m_Shown = true;
    EXPECT_EQ(set.GetChecksum(), shown);

    // A second Remove of the same decoration returns false. After removal the set no longer holds
    // the decal, so the test deletes it itself.
    EXPECT_TRUE(set.Remove(low));
    EXPECT_FALSE(set.Remove(low));
    EXPECT_EQ(set.GetCount(), 1);
    delete low;
}

TEST(Decal, TakesThePlainBlitOnlyWhileUntransformed) {
    struct Case {
        float scale, rotation;
        uint8_t red, alpha;
        bool plain;
    };
    // Taken together, these cases show a decal counts as untransformed only while its scale is
    // near 1 (1.01 and 0.99 pass, 1.03 fails), its rotation stays under half a degree (0.4 and
    // -0.49 pass, 0.5 fails), and its red and alpha stay at 253 or above (252 fails).
    const Case cases[] = {{1.01f, 0.4f, 253, 253, true}, {1.03f, 0.0f, 255, 255, false},
                          {1.0f, 0.5f, 255, 255, false}, {1.0f, 0.0f, 252, 255, false},
                          {1.0f, 0.0f, 255, 252, false}, {0.99f, -0.49f, 255, 255, true}};
    for (const Case& c : cases) {
        std::unique_ptr<CDecal> decal(MakeDecal(0, 0));
        decal->m_ScaleX = c.scale;
        decal->m_Rotation = c.rotation;
        decal->m_Color.SetRGBA(c.red, 255, 255, c.alpha);
        EXPECT_EQ(decal->IsUntransformed(), c.plain) << c.scale << " " << c.rotation;
    }
    std::unique_ptr<CDecal> mirrored(MakeDecal(0, 0));
    // A mirrored decal never takes the plain blit, even with every other value left at its
    // default.
    mirrored->m_Mirror = true;
    EXPECT_FALSE(mirrored->IsUntransformed());
}

TEST(Decal, ScalesAreClampedAndANegativeScaleFlipsTheMirror) {
    std::unique_ptr<CDecal> decal(MakeDecal(10, 20));
    // FillBlitParams clamps each scale into 0.01 to 3, so 0 becomes 0.01 and 7 becomes 3; the
    // decal's own fields are not shown to change.
    decal->m_ScaleX = 0.0f;
    decal->m_ScaleY = 7.0f;
    CBlitXParams params;
    decal->FillBlitParams(params);
    EXPECT_FLOAT_EQ(params.m_ScaleX, 0.01f);
    EXPECT_FLOAT_EQ(params.m_ScaleY, 3.0f);

    decal->m_ScaleX = 1.5f;
    decal->m_Rotation = 30.0f;
    // Scaling x by -1 about the origin keeps the scale at 1.5 but turns the mirror on, negates the
    // rotation from 30 to -30 and moves x from 10 to -10.
    decal->Scale(-1.0f, 1.0f, CFPoint{0, 0});
    EXPECT_TRUE(decal->m_Mirror);
    EXPECT_FLOAT_EQ(decal->m_ScaleX, 1.5f);
    EXPECT_FLOAT_EQ(decal->m_Rotation, -30.0f);
    EXPECT_FLOAT_EQ(decal->m_Position.x, -10.0f);
    decal->FillBlitParams(params);
    EXPECT_TRUE(params.m_Flags & 4u);
}

// Rotate takes radians and stores degrees: about pi/2 gives 90. Turning about the origin moves
// 10,0 to 0,10. Nine more quarter turns bring the total to 900 degrees, which is kept inside the
// open range -360 to 360.
TEST(Decal, TurnsByRadiansAndKeepsItsRotationWithinATurn) {
    std::unique_ptr<CDecal> decal(MakeDecal(10, 0));
    decal->Rotate(1.5707964f, CFPoint{0, 0});
    EXPECT_NEAR(decal->m_Rotation, 90.0f, 1e-3f);
    EXPECT_NEAR(decal->m_Position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(decal->m_Position.y, 10.0f, 1e-4f);
    for (int i = 0; i < 9; ++i)
        decal->Rotate(1.5707964f, CFPoint{0, 0});
    EXPECT_GT(decal->m_Rotation, -360.0f);
    EXPECT_LT(decal->m_Rotation, 360.0f);
    decal->Rotate(-20.0f, CFPoint{0, 0});
    EXPECT_GT(decal->m_Rotation, -360.0f);

    decal->SetPosition(0, 0);
    // Rotation 0 points up, so a target straight to the right gives 90.
    decal->PointAt(CFPoint{10, 0}); // to the right: a quarter turn clockwise from up
    EXPECT_NEAR(decal->m_Rotation, 90.0f, 1e-3f);
}

// A decal without an image counts as hit at any point, even one far from its place. For the square
// at 100,100, offset 2 lands in the opaque half, offset 7 lands in the alpha 20 half and misses,
// and x 130 lies outside the picture.
TEST(Decal, IsHitWhereItsPixelsAreOpaqueEnoughOrEverywhereWithoutAnImage) {
    std::unique_ptr<CDecal> bare(MakeDecal(0, 0, false));
    EXPECT_TRUE(bare->HitTest(CFPoint{500, -300}));
    std::unique_ptr<CDecal> decal(MakeDecal(100, 100));
    EXPECT_TRUE(decal->HitTest(CFPoint{102, 105}));  // alpha 255
    EXPECT_FALSE(decal->HitTest(CFPoint{107, 105})); // alpha 20
    EXPECT_FALSE(decal->HitTest(CFPoint{130, 105})); // outside
    CIntRect rect;
    decal->GetBounds(rect);
    // The bounds are the 10-pixel picture at 100 grown by 2 on each side, giving 98 to 112.
    EXPECT_EQ(rect.left, 98);
    EXPECT_EQ(rect.top, 98);
    EXPECT_EQ(rect.right, 112);
    EXPECT_EQ(rect.bottom, 112);
    CIntRect area;
    // An area that holds the decal's place at 100,100 matches. An area starting at x 101 does not,
    // even though it overlaps the picture.
    area.Set(100, 100, 101, 101);
    EXPECT_TRUE(decal->IsInRect(area));
    area.Set(101, 100, 110, 110);
    EXPECT_FALSE(decal->IsInRect(area));
}

// A new decal has no picture yet ("!None", or a picture of no pixels): it is outlined as a square of 32 pixels
// grown by 2 around its place, which a click anywhere picks, so that it can be found, grabbed and given a picture.
TEST(Decal, WithoutPicturePixelsItIsASquareThatCanBeClicked) {
    // The game's frame list keeps a small picture for its first item, "!None"; a new decal names that item.
    if (GetFrameList().GetCount() == 0)
        GetFrameList().AddObject(new CFrame, CJString("!None"));
    // If "!None" has no pixels, it is given a 2 by 2 transparent picture like the game's, so index
    // 0 is tested with pixels present.
    if (CFrame* none = GetFrameList().GetAt(0); none != nullptr && none->GetWidth() == 0) {
        none->AllocateAndBuildRows(2, 2, 32);
        none->Fill(CColor(0, 0, 0, 0));
    }
    // Because the value is static, the empty frame is added to the shared list only once even if
    // the test runs again.
    static const int s_Empty = GetFrameList().AddObject(new CFrame, CJString("Decoration Test Empty Picture"));
    // Index 0 names "!None", -1 is out of range, and s_Empty has no pixels. In each case the decal
    // has no current frame.
    for (int index : {0, -1, s_Empty}) {
        std::unique_ptr<CDecal> decal(MakeDecal(200, 150, false));
        static_cast<CFrameFrameSelector*>(decal->m_ImageSource)->m_FrameIndex = index;
        EXPECT_EQ(decal->GetCurrentFrame(), nullptr) << index;
        EXPECT_TRUE(decal->HitTest(CFPoint{200, 150})) << index;
        EXPECT_TRUE(decal->HitTest(CFPoint{210, 160})) << index;
        CIntRect bounds;
        decal->GetBounds(bounds);
        // The square of 36 around 200,150 reaches 18 to each side: 182 to 218 across and 132 to
        // 168 down.
        EXPECT_EQ(bounds.left, 182) << index;
        EXPECT_EQ(bounds.top, 132) << index;
        EXPECT_EQ(bounds.right, 218) << index;
        EXPECT_EQ(bounds.bottom, 168) << index;
    }
}

// The older "Image" key gives the frame by name; reading it resolves the name to the square's
// index in the frame list.
TEST(Decal, TheFormerImageKeyNamesAFrame) {
    SquareFrameIndex();
    std::unique_ptr<CObject> object =
        ReadText("CDecal\r\n{\r\n\tPosition=5, 6\r\n\tImage=Decoration Test Square\r\n}\r\n");
    ASSERT_NE(object, nullptr);
    auto* decal = dynamic_cast<CDecal*>(object.get());
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetCurrentFrame(), GetFrameList().GetAt(SquareFrameIndex()));
    // An unknown frame name still yields a decal, but one with no current frame.
    std::unique_ptr<CObject> unknown = ReadText("CDecal\r\n{\r\n\tIMAGE=No Such Frame\r\n}\r\n");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(static_cast<CDecal*>(unknown.get())->GetCurrentFrame(), nullptr);
}

TEST(Decal, KeepsItsImageThroughTheFileForm) {
    std::unique_ptr<CDecal> decal(MakeDecal(40, 50));
    size_t size = 0;
    // SaveToMemory returns a block that the caller frees with FreeMemoryBlock. The text writes the
    // image under the "Frame" key, using the frame's name.
    uint8_t* block = decal->SaveToMemory(size);
    ASSERT_NE(block, nullptr);
    const std::string text(reinterpret_cast<const char*>(block), size);
    FreeMemoryBlock(block);
    EXPECT_NE(text.find("Frame=Decoration Test Square"), std::string::npos) << text;
    std::unique_ptr<CObject> copy = ReadText(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CDecal*>(copy.get())->GetCurrentFrame(), GetFrameList().GetAt(SquareFrameIndex()));
}

// Fill alpha 60 is read back unchanged. An outline read back with alpha 0 counts as no outline.
TEST(DecorationShape, ColoursKeepTheirAlphaThroughTheFileForm) {
    CDecorationShape shape;
    shape.SetDefaults();
    shape.m_FillColor.SetRGBA(10, 20, 30, 60);
    shape.m_OutlineColor.SetRGBA(1, 2, 3, 0);
    size_t size = 0;
    uint8_t* block = shape.SaveToMemory(size);
    ASSERT_NE(block, nullptr);
    std::unique_ptr<CObject> copy(CreateObjectFromMemory(block, size));
    FreeMemoryBlock(block);
    ASSERT_NE(copy, nullptr);
    auto* read = static_cast<CDecorationShape*>(copy.get());
    EXPECT_EQ(read->m_FillColor.m_Alpha, 60);
    EXPECT_FALSE(read->HasOutline());
}

// With both fill and outline at alpha 0, the bounds are the empty marker -1,-1 to 0,0. Neither
// Draw nor the editor outline puts any pixel on the target, checked every 7 pixels, and no point
// hits.
TEST(DecorationShape, WithoutFillOrOutlineDrawsNothingAndHasTheEmptyBounds) {
    CDecorationShape shape;
    shape.SetDefaults();
    shape.m_FillColor.SetRGBA(1, 2, 3, 0);
    shape.m_OutlineColor.SetRGBA(1, 2, 3, 0);
    CIntRect bounds;
    shape.GetBounds(bounds);
    EXPECT_EQ(bounds.left, -1);
    EXPECT_EQ(bounds.top, -1);
    EXPECT_EQ(bounds.right, 0);
    EXPECT_EQ(bounds.bottom, 0);
    CFrame frame;
    frame.AllocateAndBuildRows(200, 200, 32);
    frame.Fill(CColor(0, 0, 0, 0));
    shape.SetPosition(100, 100);
    CDecorationDrawContext context;
    context.m_Target = &frame;
    shape.Draw(context);
    CDecorationOutlineContext outline;
    outline.m_Target = &frame;
    shape.DrawEditorOutline(outline);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(PixelAt(frame, x, y).m_Alpha, 0) << x << "," << y;
    EXPECT_FALSE(shape.HitTest(CFPoint{100, 100}));
}

// The default shape at 100,100 spans at least 50 to 150 across. Its centre is hit, but 70,100 is
// not, because the left side curves in. An area is in the shape when it overlaps the shape's
// bounds.
TEST(DecorationShape, DefaultShapeFillsAndScalingItScalesTheOutline) {
    CDecorationShape shape;
    shape.SetDefaults();
    shape.SetPosition(100, 100);
    CIntRect bounds;
    shape.GetBounds(bounds);
    EXPECT_LE(bounds.left, 50);
    EXPECT_GE(bounds.right, 150);
    EXPECT_TRUE(shape.HitTest(CFPoint{100, 100}));
    EXPECT_FALSE(shape.HitTest(CFPoint{70, 100})); // the left side curves in
    EXPECT_FALSE(shape.HitTest(CFPoint{300, 300}));
    CIntRect area;
    area.Set(140, 140, 160, 160);
    EXPECT_TRUE(shape.IsInRect(area));
    area.Set(300, 300, 400, 400);
    EXPECT_FALSE(shape.IsInRect(area));

    shape.m_OutlineWidth = 1.0f;
    // Under scale 2 by 3 about the origin, outline width 1 becomes 3. Point 0 moves to 100,-150,
    // which means it was 50,-50 before, and the position y moves from 100 to 300.
    shape.Scale(2.0f, 3.0f, CFPoint{0, 0});
    EXPECT_FLOAT_EQ(shape.m_OutlineWidth, 3.0f);
    EXPECT_FLOAT_EQ(shape.GetShape().GetPoint(0).x, 100.0f);
    EXPECT_FLOAT_EQ(shape.GetShape().GetPoint(0).y, -150.0f);
    EXPECT_FLOAT_EQ(shape.m_Position.y, 300.0f);
}

// The square spans plus and minus 4e7. The blur cache is capped at 1600 by 1200 plus 16, which is
// twice the radius of 8, rather than covering the whole shape.
TEST(DecorationShape, AHugeShapeWithABlurKeepsItsCacheBounded) {
    CDecorationShape shape;
    shape.SetDefaults();
    Harvelton::CShape2D huge;
    huge.MoveTo(-4e7f, -4e7f);
    huge.LineTo(4e7f, -4e7f);
    huge.LineTo(4e7f, 4e7f);
    huge.ClosePath();
    shape.SetShape(huge);
    shape.m_BlurRadius = 8.0f;
    CFrame frame;
    frame.AllocateAndBuildRows(64, 64, 32);
    CDecorationDrawContext context;
    context.m_Target = &frame;
    shape.Draw(context);
    ASSERT_NE(shape.GetBlurCache(), nullptr);
    EXPECT_LE(shape.GetBlurCache()->GetWidth(), 1600 + 16);
    EXPECT_LE(shape.GetBlurCache()->GetHeight(), 1200 + 16);
    // A second Draw with nothing changed reuses the blur cache, so the blur is rendered only once.
    shape.Draw(context);
    EXPECT_EQ(shape.GetBlurRenderCount(), 1);
}

// A radius of 0.5 is rounded up to a one-pixel margin. The cache is 2 wider than the bounds and
// its offset starts 1 pixel before them.
TEST(Decoration, ABlurOfHalfAPixelGrowsTheCacheByOnePixel) {
    std::unique_ptr<CDecal> decal(MakeDecal(100, 100));
    decal->m_BlurRadius = 0.5f;
    CIntRect bounds;
    decal->GetBounds(bounds);
    CFrame frame;
    frame.AllocateAndBuildRows(300, 300, 32);
    CDecorationDrawContext context;
    context.m_Target = &frame;
    decal->Draw(context);
    ASSERT_NE(decal->GetBlurCache(), nullptr);
    EXPECT_EQ(decal->GetBlurCache()->GetWidth(), bounds.Width() + 2);
    EXPECT_EQ(decal->GetBlurCache()->GetOffsetX(), bounds.left - 1);
    EXPECT_EQ(decal->GetBlurCache()->GetOffsetY(), bounds.top - 1);
}

// An empty group reports 0,0 to 0,0, but a first child's bounds replace that start rather than
// being united with it. So the empty shape gives -1,-1 to 0,0, and the decal then stretches the
// right edge to 112.
TEST(DecorationGroup, BoundsUniteTheChildrenFromAnEmptyStart) {
    CDecorationGroup group;
    CIntRect bounds;
    group.GetBounds(bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 0);
    auto* shape = new CDecorationShape;
    shape->SetDefaults();
    shape->m_FillColor.SetRGBA(0, 0, 0, 0);
    shape->m_OutlineColor.SetRGBA(0, 0, 0, 0);
    group.InsertFront(shape); // (-1, -1, 0, 0)
    group.GetBounds(bounds);
    EXPECT_EQ(bounds.left, -1);
    EXPECT_EQ(bounds.top, -1);
    EXPECT_EQ(bounds.right, 0);
    EXPECT_EQ(bounds.bottom, 0);
    // InsertFront puts the decal at index 0 and pushes the shape to index 1.
    group.InsertFront(MakeDecal(100, 100));
    EXPECT_EQ(group.GetChild(1), shape);
    group.GetBounds(bounds);
    EXPECT_EQ(bounds.left, -1);
    EXPECT_EQ(bounds.right, 112);
    // Move shifts each child, not the group's own position. TakeLast removes the last child and
    // hands it back to the caller.
    group.Move(5, 5);
    EXPECT_FLOAT_EQ(shape->m_Position.x, 5.0f);
    EXPECT_FLOAT_EQ(group.m_Position.x, 0.0f);
    std::unique_ptr<CDecoration> last(group.TakeLast());
    EXPECT_EQ(last.get(), shape);
    EXPECT_EQ(group.GetCount(), 1);
}

TEST(DecorationSet, ALevelCarryingDecorationSetsReadsAndWritesThem) {
    SquareFrameIndex();
    // The set holds an array of two decorations: a decal with a position and a blur, and a group
    // whose array holds one shape written with an empty block.
    const std::string text = "CDecorationSet\r\n{\r\n\tDecorations=Array\r\n\t{\r\n\t\tArray Count=2\r\n"
                             "\t\tDecoration=CDecal\r\n\t\t{\r\n\t\t\tPosition=10, 20\r\n\t\t\tBlur Radius=2\r\n"
                             "\t\t}\r\n\t\tDecoration=CDecorationGroup\r\n\t\t{\r\n\t\t\tDecoration Group=Array\r\n"
                             "\t\t\t{\r\n\t\t\t\tArray Count=1\r\n\t\t\t\tGrouped Decoration=CDecorationShape\r\n"
                             "\t\t\t\t{\r\n\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n\tSize=640, 480\r\n}\r\n";
    std::unique_ptr<CObject> object = ReadText(text);
    ASSERT_NE(object, nullptr);
    auto* set = dynamic_cast<CDecorationSet*>(object.get());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(), 2);
    EXPECT_FLOAT_EQ(set->GetAt(0)->m_Position.y, 20.0f);
    EXPECT_FLOAT_EQ(set->GetAt(0)->m_BlurRadius, 2.0f);
    auto* group = dynamic_cast<CDecorationGroup*>(set->GetAt(1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCount(), 1);

    // The level's two properties hold sets of this class; empty ones are left out of the file.
    CBrickLayout level;
    // A new level already holds both sets. Its checksum helper, given a set, matches that set's
    // own Checksum for the same seed of 7; given null, it returns the seed unchanged.
    ASSERT_NE(level.m_DecorationSet, nullptr);
    ASSERT_NE(level.m_ProjectedDecorationSet, nullptr);
    EXPECT_TRUE(level.m_DecorationSet->IsKindOf(CDecorationSet::SGetClassInfo()));
    EXPECT_EQ(AddDecorationSetChecksum(level.m_DecorationSet, 7u),
              static_cast<CDecorationSet*>(level.m_DecorationSet)->Checksum(7u));
    EXPECT_EQ(AddDecorationSetChecksum(nullptr, 7u), 7u);
}

// Get returns null for null and returns a 32-bit frame as it is. A 24-bit frame is copied into a
// 32-bit frame that keeps its offsets and colours, with alpha 255. A second Get for the same frame
// returns the copy already made.
TEST(PlainFrameCopy, SamplesOtherFormatsThroughAPlainCopy) {
    CPlainFrameCopy copy;
    EXPECT_EQ(copy.Get(nullptr), nullptr);
    CFrame plain;
    plain.AllocateAndBuildRows(4, 4, 32);
    EXPECT_EQ(copy.Get(&plain), &plain);
    CFrame deep;
    deep.AllocateAndBuildRows(5, 3, 24);
    deep.Fill(CColor(10, 20, 30, 255));
    deep.SetOffset(-2, -1);
    CFrame* made = copy.Get(&deep);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, &deep);
    EXPECT_EQ(made->GetBitDepth(), 32);
    EXPECT_EQ(made->GetOffsetX(), -2);
    EXPECT_EQ(made->GetOffsetY(), -1);
    const CColor pixel = PixelAt(*made, 1, 0);
    EXPECT_EQ(pixel.m_Red, 10);
    EXPECT_EQ(pixel.m_Blue, 30);
    EXPECT_EQ(pixel.m_Alpha, 255);
    EXPECT_EQ(copy.Get(&deep), made) << "made once";
}
