// Frame overlays and pages: literal, case-insensitive substitutions, letter-picture layout, conditionals, arrays,
// sequence transforms, tool tips, opacity, and a demo page drawn into a frame compared with a reviewed golden
// image (tests/engine/frames/data/OverlayPage.pam; set CAROMBLE_UPDATE_GOLDEN=1 to rewrite it after review).
#include "engine/frames/FrameOverlay.h"

#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/FrameSelector.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/TransformedFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Letter pictures take frames 0 to 25, so frame 'A' + i is the picture of that letter and the
// checkered picture at index 26 comes straight after them.
constexpr int kLetterCount = 26;
constexpr int kPictureFrame = 26;

// Frames 0..25 are letter pictures A..Z (4 x 5, a colour per letter with a darker top row), frame 26 a
// checkered 8 x 8 picture; sequence 0 holds one 6 x 6 picture, sequences 1..3 one 3 x 3 square each.
class CDemoLists : public CFrameSelectorLists {
public:
    // The order of the push_back calls fixes every index: letter i lands at m_Frames[i], and
    // Letter(), GetFrameName and the m_PictureOfA = 0 overlays all depend on that. For the last
    // letter, i = 25 gives red 60 + 175 = 235, green 250 - 200 = 50 and blue 40 + 75 = 115, so no
    // channel leaves 0..255 before the uint8_t cast.
    CDemoLists() {
        for (int i = 0; i < kLetterCount; ++i) {
            auto frame = std::make_unique<CFrame>();
            frame->AllocateAndBuildRows(4, 5, 32);
            const CColor colour(uint8_t(60 + i * 7), uint8_t(250 - i * 8), uint8_t(40 + i * 3), 255);
            frame->Fill(colour);
            for (int x = 0; x < 4; ++x)
                frame->SetPixel(x, 0, CColor(20, 20, uint8_t(i * 9), 255));
            m_Frames.push_back(std::move(frame));
        }
        auto picture = std::make_unique<CFrame>();
        picture->AllocateAndBuildRows(8, 8, 32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture->SetPixel(x, y, ((x + y) & 1) ? CColor(250, 250, 0, 255) : CColor(0, 0, 160, 255));
        m_Frames.push_back(std::move(picture));
        // Sequence s = 3 gets red 80 * 3 = 240, the largest value in this loop, so each sequence
        // colour fits in a byte.
        for (int s = 0; s < 4; ++s) {
            auto sequence = std::make_unique<CSequence>();
            auto* frame = new CFrame;
            const int size = s == 0 ? 6 : 3;
            frame->AllocateAndBuildRows(size, size, 32);
            frame->Fill(s == 0 ? CColor(255, 120, 0, 255) : CColor(uint8_t(80 * s), 30, 200, 255));
            if (s == 0)
                frame->SetPixel(0, 0, CColor(0, 0, 0, 0)); // a transparent corner for the tool-tip test
            sequence->AppendFrame(frame, false, false);
            m_Sequences.push_back(std::move(sequence));
        }
    }
    // A negative or past-the-end index returns nullptr rather than indexing the vector, so an
    // overlay pointed at a missing sequence or frame gets null.
    CSequence* GetSequence(int32_t index) override {
        return index >= 0 && size_t(index) < m_Sequences.size() ? m_Sequences[size_t(index)].get() : nullptr;
    }
    // Sequence names are empty and name lookups always return -1, so every overlay in these tests
    // has to pick its images by index.
    CJString GetSequenceName(int32_t) override { return CJString(); }
    int32_t FindSequence(const CJString&) override { return -1; }
    CFrame* GetFrame(int32_t index) override {
        return index >= 0 && size_t(index) < m_Frames.size() ? m_Frames[size_t(index)].get() : nullptr;
    }
    CJString GetFrameName(int32_t index) override {
        // The name is built as "Letters/" plus 'A' + index. For the checkered picture, index 26
        // gives the character after 'Z'. The description test expects only "C" for image 2, not
        // the whole name.
        const char name[] = {'L', 'e', 't', 't', 'e', 'r', 's', '/', char('A' + index), 0};
        return CJString(name);
    }
    int32_t FindFrame(const CJString&) override { return -1; }

    std::vector<std::unique_ptr<CFrame>> m_Frames;
    std::vector<std::unique_ptr<CSequence>> m_Sequences;
};

// Block letters: each character a 3 x 5 cell in the font's colour, 4 pixels apart, lines 6 + gap apart.
class CBlockTextDrawer : public CFrameOverlayTextDrawer {
public:
    int GetAscent(int32_t) override { return 5; }
    int GetLineHeight(int32_t) override { return 6; }
    int GetTextWidth(int32_t, const CJString& text) override { return text.GetLength() * 4; }
    // perLine is at least 1, so a width under 4 still places one character per line instead of
    // dividing by zero. Lines are rounded up, so 7 characters at width 12 (3 per line) need 3
    // lines, or 3 * (6 + gap) pixels.
    int MeasureWrapped(int32_t, const CJString& text, int width, int lineGap) override {
        const int perLine = width / 4 > 0 ? width / 4 : 1;
        const int lines = (text.GetLength() + perLine - 1) / perLine;
        return lines * (6 + lineGap);
    }
    void DrawWrapped(CFrameInterface* target, int32_t font, int x, int y, const CJString& text, int width, int lineGap,
                     int32_t justification) override {
        m_LastText = text;
        // This uses the same characters-per-line rule as MeasureWrapped, so the drawn lines match
        // the height the overlay measured.
        const int perLine = width / 4 > 0 ? width / 4 : 1;
        // Font 0 draws white and any other font draws light red.
        const CColor colour = font == 0 ? CColor(255, 255, 255, 255) : CColor(255, 80, 80, 255);
        for (int i = 0; i < text.GetLength(); ++i) {
            // A space draws nothing but still takes its column, because i keeps counting.
            if (text.GetByteAt(i) == ' ')
                continue;
            const int line = i / perLine, column = i % perLine;
            int lineStart = x;
            // This counts the characters on the current line, spaces included, so a short last
            // line is justified by its own width.
            const int lineChars = std::min(perLine, text.GetLength() - line * perLine);
            // For a worked example, centring a 6-character line in width 60 adds (60 - 24) / 2 =
            // 18 pixels.
            if (justification == kOverlayJustifyCenter)
                lineStart += (width - lineChars * 4) / 2;
            else if (justification == kOverlayJustifyRight)
                lineStart += width - lineChars * 4;
            CIntRect cell;
            // A 3 x 5 cell in a 4 x 6 pitch leaves one blank column between characters and one
            // blank row between lines, before lineGap is added.
            cell.SetFromSize(lineStart + column * 4, y + line * (6 + lineGap), 3, 5);
            target->FillRect(cell, colour);
        }
    }
    // This keeps the text of the most recent DrawWrapped call, which lets the demo test see which
    // overlay drew text last.
    CJString m_LastText;
};

// Records where whole frames were blitted.
class CBlitRecorder : public CProxyFrame {
public:
    explicit CBlitRecorder(CFrameInterface* target) : CProxyFrame(target) {}
    // The blit is recorded first and then forwarded, so drawing still reaches the target.
    // m_Sources and m_Lefts get one entry per blit, in the same order.
    bool Blit(CFrameInterface* source, const CIntRect& from, const CIntRect& to, CBlitType* type) override {
        m_Sources.push_back(source);
        m_Lefts.push_back(to.left);
        return CProxyFrame::Blit(source, from, to, type);
    }
    std::vector<CFrameInterface*> m_Sources;
    std::vector<int> m_Lefts;
};

class FrameOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Overlays find frames and draw text through these global hooks, so they must be set
        // before any Draw. TearDown resets them to nullptr before the fixture members they point
        // at are destroyed.
        SetFrameSelectorLists(&m_Lists);
        SetFrameOverlayTextDrawer(&m_Text);
        // The game depth is global, so it is saved here and restored in TearDown. This keeps the
        // 32-bit setting used here from leaking into other tests.
        m_SavedDepth = GetGameBitDepth();
        SetGameBitDepth(32);
        m_Target.AllocateAndBuildRows(96, 64, 32);
    }
    void TearDown() override {
        // The scale test leaves a transformed-frame cache entry keyed by sequence 0's frame. Each
        // one is released here while the frames still exist.
        for (auto& sequence : m_Lists.m_Sequences)
            ReleaseTransformedFrameCache(sequence->GetFrame(0));
        SetFrameSelectorLists(nullptr);
        SetFrameOverlayTextDrawer(nullptr);
        SetGameBitDepth(m_SavedDepth);
    }
    // This is only valid for 'A' to 'Z'; any other character indexes outside the letter frames.
    CFrame* Letter(char c) { return m_Lists.m_Frames[size_t(c - 'A')].get(); }

    CDemoLists m_Lists;
    CBlockTextDrawer m_Text;
    CFrame m_Target;
    int m_SavedDepth = 8;
};

TEST(TextSubstitutionListTest, ReplacesLiterallyIgnoringCase) {
    CTextSubstitutionList list;
    // The replacement holds printf-like sequences on purpose; the expected output shows they are
    // copied through literally.
    list.AddString("%s[playerName]", "100%d %s %n");
    list.AddInt("%d[Played]", -42);
    list.Add("%s[Data]", "x", 7);
    // Keys match whatever their case, so both "%S[PLAYERNAME]" and "%s[playername]" hit the
    // "%s[playerName]" entry, and AddInt writes -42 as the text "-42".
    EXPECT_STREQ(list.Apply("Hi %S[PLAYERNAME], %s[playername]! %d[played]").GetText(),
                 "Hi 100%d %s %n, 100%d %s %n! -42");
    CTextSubstitutionList selfReferring;
    selfReferring.AddString("%s[a]", "x%s[A]y");
    // Replacement text is not scanned again: "%s[A]" inside the value comes out unchanged instead
    // of expanding forever.
    EXPECT_STREQ(selfReferring.Apply("%s[a]-%s[A]").GetText(), "x%s[A]y-x%s[A]y");
    uint32_t data = 0;
    // FindData also matches keys without regard to case. It reports a miss by returning false.
    EXPECT_TRUE(list.FindData("%S[DATA]", data));
    EXPECT_EQ(data, 7u);
    EXPECT_FALSE(list.FindData("%s[None]", data));
}

TEST_F(FrameOverlayTest, QuitDrawsThreeLetterCellsInEitherCase) {
    CFrameOverlayTextMadeOfImagesOverlay letters;
    letters.m_PictureOfA = 0;
    // The mixed case checks that lower- and upper-case letters both map to frame m_PictureOfA +
    // (letter - 'A').
    letters.m_Text = "qUiT";
    letters.m_Spacing = 2;
    CBlitRecorder recorder(&m_Target);
    CFrameOverlayDrawParams params;
    params.target = &recorder;
    letters.Draw(params);
    ASSERT_EQ(recorder.m_Sources.size(), 3u);
    EXPECT_EQ(recorder.m_Sources[0], Letter('Q'));
    EXPECT_EQ(recorder.m_Sources[1], Letter('I'));
    EXPECT_EQ(recorder.m_Sources[2], Letter('T'));
    // Each drawn letter advances the pen by its width of 4 plus spacing 2, giving lefts 0, 6 and
    // 12, so U also takes no room.
    EXPECT_EQ(recorder.m_Lefts[0], 0);
    EXPECT_EQ(recorder.m_Lefts[1], 6);
    EXPECT_EQ(recorder.m_Lefts[2], 12);
}

TEST_F(FrameOverlayTest, LetterSpacingShrinksToFitTheBounds) {
    // Ten letters 20 wide need 218 pixels with spacing 2; in 200 the spacing becomes 0.
    for (auto& frame : m_Lists.m_Frames)
        if (frame->GetWidth() == 4)
            frame->AllocateAndBuildRows(20, 5, 32);
    CFrameOverlayTextMadeOfImagesOverlay letters;
    letters.m_PictureOfA = 0;
    letters.m_Text = "ABCDEFGHIJ";
    letters.m_Width = 200;
    CBlitRecorder recorder(&m_Target);
    CFrameOverlayDrawParams params;
    params.target = &recorder;
    letters.Draw(params);
    ASSERT_EQ(recorder.m_Lefts.size(), 10u);
    // With spacing 0 the letters sit 20 apart, so letter 10 starts at 9 * 20 = 180 and ends
    // exactly at the bound of 200.
    EXPECT_EQ(recorder.m_Lefts[1], 20);
    EXPECT_EQ(recorder.m_Lefts[9], 180);
}

TEST_F(FrameOverlayTest, ConditionalTellsZeroFromSpaceZero) {
    CConditionalFrameOverlay conditional;
    // The key differs in case from the list's "%s[lives]", so the lookup also exercises
    // case-insensitive matching.
    conditional.m_StringToCheck = "%s[Lives]";
    auto* whenEmpty = new CFrameOverlayFrameOverlay;
    whenEmpty->m_Image = 0;
    auto* whenNot = new CFrameOverlayFrameOverlay;
    whenNot->m_Image = 1;
    conditional.m_WhenEmpty = whenEmpty;
    conditional.m_WhenNotEmpty = whenNot;
    struct {
        const char* value;
        char letter;
    } cases[] = {{"0", 'A'}, {" 0", 'B'}, {"", 'A'}, {"3", 'B'}};
    for (const auto& c : cases) {
        CTextSubstitutionList list;
        list.AddString("%s[lives]", c.value);
        CBlitRecorder recorder(&m_Target);
        CFrameOverlayDrawParams params;
        params.target = &recorder;
        params.substitutions = &list;
        conditional.Draw(params);
        // The conditional must draw exactly one of its two branches each time, never both and
        // never neither.
        ASSERT_EQ(recorder.m_Sources.size(), 1u) << c.value;
        EXPECT_EQ(recorder.m_Sources[0], Letter(c.letter)) << '"' << c.value << '"';
    }
}

TEST_F(FrameOverlayTest, ArrayIndexSelectsOneBasedWithZeroAsFirst) {
    CArrayOfImagesFrameOverlayOverlay array;
    for (int32_t sequence : {1, 2, 3})
        array.AddSequence(sequence);
    struct {
        const char* index;
        int sequence; // -1: nothing drawn
    } cases[] = {{"0", 1}, {"1", 1}, {"3", 3}, {"4", -1}, {"-2", -1}};
    for (const auto& c : cases) {
        array.m_Index = c.index;
        CBlitRecorder recorder(&m_Target);
        CFrameOverlayDrawParams params;
        params.target = &recorder;
        array.Draw(params);
        if (c.sequence < 0) {
            EXPECT_TRUE(recorder.m_Sources.empty()) << c.index;
            continue;
        }
        ASSERT_EQ(recorder.m_Sources.size(), 1u) << c.index;
        // Each sequence holds one frame, so the blit source must be frame 0 of the chosen
        // sequence.
        EXPECT_EQ(recorder.m_Sources[0], m_Lists.m_Sequences[size_t(c.sequence)]->GetFrame(0)) << c.index;
    }
}

TEST_F(FrameOverlayTest, SequenceScaleNearOneDrawsWithoutTransform) {
    CFrameOverlaySequenceOverlay overlay;
    overlay.m_Sequence = 0;
    CFrameOverlayDrawParams params;
    params.target = &m_Target;
    // A scale of 1.005 counts as near 1 and is drawn directly; 1.02 is far enough away to go
    // through the transformed path.
    overlay.m_Scale = 1.005f;
    overlay.Draw(params);
    EXPECT_FALSE(overlay.m_DrewTransformed);
    overlay.m_Scale = 1.02f;
    overlay.Draw(params);
    EXPECT_TRUE(overlay.m_DrewTransformed);
    // The transformed draw leaves a cache entry for the frame, which TearDown releases.
    EXPECT_NE(FindTransformedFrameCache(m_Lists.m_Sequences[0]->GetFrame(0)), nullptr);
}

TEST_F(FrameOverlayTest, ToolTipsOfMarkersAndSequences) {
    CFrameOverlayPositionMarker marker;
    marker.m_ToolTip = "Hello %s[who]";
    CTextSubstitutionList list;
    list.AddString("%S[WHO]", "you");
    CFrameOverlayDrawParams params;
    params.target = &m_Target;
    params.substitutions = &list;
    // With the marker's default position and size, (309, 309) is inside the marker and (310, 305)
    // is outside it.
    params.pointer = {309, 309};
    marker.Draw(params);
    // The tool tip goes through the substitution list, and the upper-case key in the list still
    // matches "%s[who]".
    EXPECT_STREQ(params.toolTip.GetText(), "Hello you");
    // The tool tip is cleared by hand so the next check sees only what the following draw writes.
    params.toolTip = "";
    params.pointer = {310, 305};
    marker.Draw(params);
    EXPECT_TRUE(params.toolTip.IsEmpty());

    CFrameOverlayButton button;
    button.m_ToolTip = "Press";
    params.pointer = {305, 305};
    params.guides = true;
    button.Draw(params);
    EXPECT_TRUE(params.toolTip.IsEmpty()); // a button's tool tip is its own
    params.guides = false;

    CFrameOverlaySequenceOverlay sequence;
    sequence.m_Sequence = 0;
    sequence.m_Position = {10, 10};
    sequence.m_ToolTip = "Orange";
    // Sequence 0's frame is drawn with its corner at (10, 10), so this pointer sits on the
    // transparent pixel set in CDemoLists. The tool tip follows per-pixel opacity, not the
    // bounding box.
    params.pointer = {10, 10}; // the transparent corner
    sequence.Draw(params);
    EXPECT_TRUE(params.toolTip.IsEmpty());
    // (12, 12) falls on an opaque orange pixel of the same frame, so the tool tip is set.
    params.pointer = {12, 12};
    sequence.Draw(params);
    EXPECT_STREQ(params.toolTip.GetText(), "Orange");
}

TEST_F(FrameOverlayTest, PageFindsOverlaysAndFadesThem) {
    CFrameOverlayOptions page;
    auto* frame = new CFrameOverlayFrameOverlay;
    frame->m_ID = "Logo";
    frame->m_Image = kPictureFrame;
    auto* marker = new CFrameOverlayPositionMarker;
    marker->m_ID = "Slot";
    auto* hidden = new CFrameOverlayFrameOverlay;
    hidden->m_Image = 0;
    hidden->m_Position = {40, 40};
    hidden->m_Opacity = 0.0f;
    page.AddOverlay(frame);
    // A null overlay is accepted, and the lookups below still find the entries around it.
    page.AddOverlay(nullptr);
    page.AddOverlay(marker);
    page.AddOverlay(hidden);
    // IDs match without regard to case. FindPositionMarker ignores an overlay that has a matching
    // ID but is not a marker.
    EXPECT_EQ(page.FindOverlay("LOGO"), frame);
    EXPECT_EQ(page.FindPositionMarker("slot"), marker);
    EXPECT_EQ(page.FindPositionMarker("Logo"), nullptr);

    CFrameOverlayDrawParams params;
    params.target = &m_Target;
    params.opacity = 0.5f;
    page.Draw(params);
    // Draw leaves the caller's target in place and records which page drew into params.page.
    EXPECT_EQ(params.target, &m_Target);
    EXPECT_EQ(params.page, &page);
    CColor c;
    // The checkered picture is drawn at its default position and covers (1, 0). Page opacity 0.5
    // leaves that pixel's alpha strictly between 0 and 255 on the freshly allocated transparent
    // target.
    m_Target.GetPixelColor(1, 0, c);
    EXPECT_GT(c.m_Alpha, 0);
    EXPECT_LT(c.m_Alpha, 255); // drawn at half opacity
    // The hidden letter's own opacity of 0 leaves its area untouched, even though the page opacity
    // is 0.5.
    m_Target.GetPixelColor(41, 41, c);
    EXPECT_EQ(c.m_Alpha, 0); // opacity 0 draws nothing
}

TEST_F(FrameOverlayTest, DescriptionsForTheEditor) {
    CFrameOverlayPositionMarker marker;
    marker.m_ID = "Start";
    marker.m_Title = "Begin the game now";
    CFrameOverlayFrameOverlay frame;
    frame.m_Image = 2;
    CConditionalFrameOverlay conditional;
    CArrayOfImagesFrameOverlayOverlay array;
    struct {
        const CFrameOverlay* overlay;
        const char* expected;
    } cases[] = {{&marker, "FrameOverlayPositionMarker Start: Begin the "},
                 {&frame, "FrameOverlayFrameOverlay C"},
                 {&conditional, "ConditionalFrameOverlay %s[Something]"},
                 {&array, "ArrayOfImagesFrameOverlayOverlay "}};
    for (const auto& c : cases) {
        CJString text;
        c.overlay->Describe(text, nullptr);
        EXPECT_STREQ(text.GetText(), c.expected);
    }
}

// ---- the demo page and its golden image ----

std::string GoldenPath() {
    // The path points into the source tree, so CAROMBLE_UPDATE_GOLDEN overwrites the reviewed file
    // in place.
    return std::string(CAROMBLE_SOURCE_DIR) + "/tests/engine/frames/data/OverlayPage.pam";
}

// This writes a PAM image with 4 channels of one byte each, red, green, blue and alpha, row by
// row. The pixel bytes are raw, so any file written from it must be opened in binary mode.
std::string ToPam(const CFrame& frame) {
    std::ostringstream out;
    out << "P7\nWIDTH " << frame.GetWidth() << "\nHEIGHT " << frame.GetHeight()
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x) {
            CColor c;
            frame.GetPixelColor(x, y, c);
            out << char(c.m_Red) << char(c.m_Green) << char(c.m_Blue) << char(c.m_Alpha);
        }
    return out.str();
}

TEST_F(FrameOverlayTest, DemoPageMatchesTheGoldenImage) {
    // The opaque background makes every overlay's blending show in the image, not just its
    // coverage.
    m_Target.Fill(CColor(30, 30, 50, 255));
    CFrameOverlayOptions page;
    page.m_TextFont = 0;
    auto* text = new CFrameOverlayTextOverlay;
    // This expands to "HI ANN", 6 characters, so centring it in width 60 puts it 18 pixels to the
    // right of the bounds' left edge.
    text->m_Text = "HI %S[PLAYERNAME]";
    text->m_BoundsLeft = {2, 2};
    text->m_Width = 60;
    text->m_Height = 12;
    text->m_Justification = kOverlayJustifyCenter;
    page.AddOverlay(text);
    auto* letters = new CFrameOverlayTextMadeOfImagesOverlay;
    letters->m_PictureOfA = 0;
    letters->m_Text = "QUIT";
    letters->m_BoundsLeft = {4, 14};
    letters->m_Width = 40;
    page.AddOverlay(letters);
    auto* picture = new CFrameOverlayFrameOverlay;
    picture->m_Image = kPictureFrame;
    picture->m_Position = {70, 4};
    page.AddOverlay(picture);
    auto* sequence = new CFrameOverlaySequenceOverlay;
    sequence->m_Sequence = 0;
    sequence->m_Position = {70, 20};
    page.AddOverlay(sequence);
    auto* marker = new CFrameOverlayPositionMarker;
    marker->m_ID = "M";
    marker->m_Title = "M";
    marker->m_Position = {4, 30};
    marker->m_Size = {20, 12};
    marker->m_ToolTip = "Marker of %s[playerName]";
    page.AddOverlay(marker);
    auto* button = new CFrameOverlayButton;
    button->m_ID = "B";
    button->m_Title = "B";
    button->m_Position = {30, 30};
    button->m_Size = {12, 8};
    page.AddOverlay(button);
    auto* conditional = new CConditionalFrameOverlay;
    conditional->m_StringToCheck = "%s[Lives]";
    auto* none = new CFrameOverlayFrameOverlay;
    // Letter N is frame 13. It is drawn because lives "0" counts as empty, as the conditional test
    // above shows.
    none->m_Image = 'N' - 'A';
    none->m_Position = {50, 46};
    auto* some = new CFrameOverlayFrameOverlay;
    some->m_Image = 'S' - 'A';
    some->m_Position = {50, 46};
    conditional->m_WhenEmpty = none;
    conditional->m_WhenNotEmpty = some;
    page.AddOverlay(conditional);
    auto* faded = new CFrameOverlayFrameOverlay;
    faded->m_Image = kPictureFrame;
    faded->m_Position = {80, 50};
    faded->m_Opacity = 0.5f;
    page.AddOverlay(faded);

    CTextSubstitutionList list;
    list.AddString("%s[playerName]", "ANN");
    list.AddString("%s[lives]", "0");
    CFrameOverlayDrawParams params;
    params.target = &m_Target;
    params.substitutions = &list;
    params.guides = true;
    // (10, 35) lies inside the marker's 20 x 12 area starting at (4, 30), so its substituted tool
    // tip wins.
    params.pointer = {10, 35};
    page.Draw(params);
    EXPECT_STREQ(params.toolTip.GetText(), "Marker of ANN");
    // The button is the last overlay on the page that draws text, and with guides on it draws its
    // title "B" through the text drawer.
    EXPECT_STREQ(m_Text.m_LastText.GetText(), "B"); // the button shows as its marker with guides

    const std::string actual = ToPam(m_Target);
    // When the variable is set, the current image replaces the golden file and the test is skipped
    // instead of compared.
    if (std::getenv("CAROMBLE_UPDATE_GOLDEN")) {
        // The temporary stream is flushed and closed at the end of this statement, before the
        // skip.
        std::ofstream(GoldenPath(), std::ios::binary) << actual;
        GTEST_SKIP() << "golden image written";
    }
    std::ifstream in(GoldenPath(), std::ios::binary);
    ASSERT_TRUE(in) << "missing " << GoldenPath();
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The comparison is byte for byte, so any change in the header, size or one channel of one
    // pixel fails it.
    EXPECT_TRUE(actual == expected) << "the page differs from " << GoldenPath();
}

} // namespace
