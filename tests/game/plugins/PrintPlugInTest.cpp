// Tests of the printers: where a row of dots goes and how it stays centred on the largest count, the background
// box of a font print for each justification, and that the printers save and read back.
#include "game/plugins/PrintPlugIn.h"

#include "engine/frames/FrameSelector.h"
#include "engine/object/ClassInfo.h"
#include "tests/game/plugins/ScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// A dot image that records where it is drawn.
class CRecordingDot : public CFrameSelector {
public:
    // The recording dot gets its own class record, filled in by the IMPLEMENT_CLASS_INFO below, so
    // it can stand in wherever a CFrameSelector is expected.
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFrame* GetFrame(FrameSelectContext&) override { return nullptr; }
    // Only the position is kept; the target is never used, so the test can hand the printer any
    // pointer as its target.
    void DrawAt(CFrameInterface*, int x, int y, FrameSelectContext&) override { m_Drawn.emplace_back(x, y); }
    CJString GetImageName() const override { return CJString(); }
    void SetImageByName(const CJString&) override {}
    uint32_t GetHash(uint32_t seed) const override { return seed; }
    // Seconds are summed, so after one update the total equals the seconds that the printer passed
    // on.
    void Update(FrameSelectContext& context) override { m_Seconds += context.seconds; }

    std::vector<std::pair<int, int>> m_Drawn;
    float m_Seconds = 0.0f;
};

IMPLEMENT_CLASS_INFO(CRecordingDot, CFrameSelector::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

class PrintPlugInTest : public ScriptTest {};

// Prints the text at x and returns the x of every dot in drawing order. The record is cleared
// first, so each call sees only its own print. It assumes the printer's dot image has been
// replaced by a CRecordingDot.
std::vector<int> DrawnXs(CPrintPlugInDrawDots& dots, const char* text, float x) {
    auto* dot = static_cast<CRecordingDot*>(dots.m_pDotImage);
    dot->m_Drawn.clear();
    CPrintTextInfo info;
    info.m_Text = text;
    info.m_X = x;
    info.m_pTarget = reinterpret_cast<CFrameInterface*>(&dots); // never drawn into: the dot records
    dots.Print(info);
    std::vector<int> xs;
    for (const auto& at : dot->m_Drawn)
        xs.push_back(at.first);
    return xs;
}

TEST_F(PrintPlugInTest, DotsOfACountdownStayCentredOnTheLargestCountInPlay) {
    CPrintPlugInDrawDots dots;
    // The printer's default dot image is deleted before the recording one takes its place.
    delete dots.m_pDotImage;
    dots.m_pDotImage = new CRecordingDot;
    const struct {
        const char* text;
        std::vector<int> xs;
    } cases[] = {{"3", {85, 95, 105}}, {"2", {85, 95}}, {"abc", {}}, {"0", {}}, {"1", {85}}};
    for (const auto& c : cases)
        EXPECT_EQ(DrawnXs(dots, c.text, 100.0f), c.xs) << c.text;
    // Smaller, zero and non-numeric counts leave the largest count where it was.
    EXPECT_EQ(dots.m_LargestCount, 3);
    EXPECT_EQ(DrawnXs(dots, "2000000000", 100.0f).size(), static_cast<size_t>(CPrintPlugInDrawDots::kMaxDots))
        << "a count from level data draws no more dots than fit on a screen";

    // The printer's update reaches the dot image with its seconds unchanged.
    CPrintUpdateInfo update;
    update.m_Seconds = 0.25f;
    dots.Update(update);
    EXPECT_EQ(static_cast<CRecordingDot*>(dots.m_pDotImage)->m_Seconds, 0.25f);
}

TEST_F(PrintPlugInTest, TheBackgroundBoxFollowsTheJustification) {
    CPrintPlugInPrintFont font;
    const struct {
        int32_t justification;
        uint32_t wrap;
        int left;
        int right;
    } cases[] = {{2, 0, 100 - 20 - 1 - 20, 100 + 1}, {1, 0, 100 - 21, 100 + 21}, {0, 0, 99, 100 + 41},
                 {2, 120, 99, 100 + 41}};
    for (const auto& c : cases) {
        font.m_Justification = c.justification;
        font.m_WrapWidth = c.wrap;
        int left = 0, top = 0, right = 0, bottom = 0;
        font.GetBackgroundBox(100, 50, 40, 16, left, top, right, bottom);
        EXPECT_EQ(left, c.left) << c.justification << " " << c.wrap;
        EXPECT_EQ(right, c.right) << c.justification << " " << c.wrap;
        // Top and bottom do not depend on justification: 50 - 1 and 50 + 16 + 1.
        EXPECT_EQ(top, 49);
        EXPECT_EQ(bottom, 67);
    }
}

TEST_F(PrintPlugInTest, PrintersHaveTheirDefaultsAndReadBackFromTheirText) {
    CPrintPlugInPrintFont font;
    EXPECT_TRUE(font.m_MatchBricksSizeAndRotation);
    EXPECT_EQ(font.m_Justification, 1);
    EXPECT_EQ(font.m_FillColor.m_Alpha, 80);
    EXPECT_EQ(font.m_OutlineColor.m_Alpha, 150);
    font.m_WrapWidth = 64;
    font.m_FillColor.SetRGBA(10, 20, 30, 40);
    // A round trip through the saved text must give back an object equal to the one saved, and it
    // must keep the changed fill alpha.
    std::unique_ptr<CObject> read(ReadObject(SaveText(font)));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsEqual(font)) << SaveText(font);
    EXPECT_EQ(static_cast<CPrintPlugInPrintFont*>(read.get())->m_FillColor.m_Alpha, 40) << SaveText(font);
    EXPECT_EQ(static_cast<CPrintPlugInPrintFont*>(read.get())->m_OutlineColor.m_Alpha, 150);

    CPrintPlugInDrawDots dots;
    EXPECT_EQ(dots.m_Spacing.x, 10);
    ASSERT_NE(dots.m_pDotImage, nullptr);
    EXPECT_TRUE(dots.m_pDotImage->IsKindOf(CLoopFrameSelector::SGetClassInfo()));
    // An empty body under this class name still reads as a printer.
    std::unique_ptr<CObject> none(ReadObject("CPrintPlugInNone\r\n{\r\n}\r\n"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->IsKindOf(CPrintPlugIn::SGetClassInfo()));
}

} // namespace
