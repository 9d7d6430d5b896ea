// Drawing a full page of 50 overlays into an 800 x 600 frame, and one 64 x 64 sprite drawn directly against the
// same sprite drawn through each proxy kind (the proxies' overhead), plus a batched proxy's record-and-replay.
#include "engine/blit/BlitTrans.h"
#include "engine/frames/BatchedProxyFrame.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/FrameSelector.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/TransformedFrame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Gives each of the 4,096 pixels one of three alpha kinds, so a blit meets every case: fully clear
// (0), fully opaque (255), or blended from 1 to 254. For example, (r >> 4) % 254 is at most 253,
// and adding 1 gives at most 254.
void FillSprite(CFrame& frame) {
    // The fixed seed makes the sprite the same pixels on every run, so timings can be compared.
    std::mt19937 random(42);
    frame.AllocateAndBuildRows(64, 64, 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t r = random();
            const int kind = int(r % 3);
            frame.SetPixel(x, y,
                           CColor(uint8_t(r >> 8), uint8_t(r >> 16), uint8_t(r >> 24),
                                  kind == 0   ? 0
                                  : kind == 1 ? 255
                                              : uint8_t(1 + (r >> 4) % 254)));
        }
}

// Serves the overlays' frame and sequence indices. Frames 0 to 25 are 16 x 20 tiles, each filled
// with a different red level (i * 9, so 0 to 225). Frame 26 is the random sprite. Sequence 0 holds
// one more copy of the sprite. Name lookups always miss.
class CBenchLists : public CFrameSelectorLists {
public:
    CBenchLists() {
        for (int i = 0; i < 27; ++i) {
            auto frame = std::make_unique<CFrame>();
            if (i == 26)
                FillSprite(*frame);
            else {
                frame->AllocateAndBuildRows(16, 20, 32);
                frame->Fill(CColor(uint8_t(i * 9), 200, 100, 255));
            }
            m_Frames.push_back(std::move(frame));
        }
        // The sequence is handed this raw pointer. It is never deleted here.
        auto* frame = new CFrame;
        FillSprite(*frame);
        m_Sequence.AppendFrame(frame, false, false);
    }
    CSequence* GetSequence(int32_t index) override { return index == 0 ? &m_Sequence : nullptr; }
    CJString GetSequenceName(int32_t) override { return CJString(); }
    int32_t FindSequence(const CJString&) override { return -1; }
    // An index outside 0 to 26 gets nullptr rather than an out-of-range read.
    CFrame* GetFrame(int32_t index) override {
        return index >= 0 && index < int32_t(m_Frames.size()) ? m_Frames[size_t(index)].get() : nullptr;
    }
    CJString GetFrameName(int32_t) override { return CJString(); }
    int32_t FindFrame(const CJString&) override { return -1; }
    std::vector<std::unique_ptr<CFrame>> m_Frames;
    CSequence m_Sequence;
};

// 50 elements: frames, letter texts, sequences (every fifth rotated, from the cache), markers and conditionals.
void BuildPage(CFrameOverlayOptions& page) {
    for (int i = 0; i < 50; ++i) {
        // Ten columns 78 apart and five rows 115 apart. The last element, i = 49, lands at (702,
        // 460), inside the 800 x 600 target.
        const int x = (i % 10) * 78, y = (i / 10) * 115;
        switch (i % 5) {
        case 0: {
            auto* o = new CFrameOverlayFrameOverlay;
            o->m_Image = 26;
            o->m_Position = {x, y};
            page.AddOverlay(o);
            break;
        }
        case 1: {
            auto* o = new CFrameOverlayTextMadeOfImagesOverlay;
            o->m_PictureOfA = 0;
            o->m_Text = "SCORE %d[Score]";
            o->m_BoundsLeft = {x, y};
            o->m_Width = 76;
            page.AddOverlay(o);
            break;
        }
        case 2: {
            auto* o = new CFrameOverlaySequenceOverlay;
            o->m_Sequence = 0;
            o->m_Position = {x, y};
            // Only sequence elements with i % 10 == 2 are rotated: i = 2, 12, 22, 32 and 42. The
            // others (7, 17, …) are drawn upright.
            o->m_Rotate = (i % 10 == 2) ? 30.0f : 0.0f;
            page.AddOverlay(o);
            break;
        }
        case 3: {
            auto* o = new CFrameOverlayPositionMarker;
            o->m_Position = {x, y};
            o->m_ToolTip = "Tip %s[playerName]";
            page.AddOverlay(o);
            break;
        }
        default: {
            // The placeholder for Lives is given "3" below. Since that is not empty, this element
            // draws its frame at half opacity.
            auto* o = new CConditionalFrameOverlay;
            o->m_StringToCheck = "%s[Lives]";
            auto* when = new CFrameOverlayFrameOverlay;
            when->m_Image = 26;
            when->m_Position = {x, y};
            o->m_WhenNotEmpty = when;
            o->m_Opacity = 0.5f;
            page.AddOverlay(o);
            break;
        }
        }
    }
}

void BM_OverlayPage50(benchmark::State& state) {
    SetGameBitDepth(32);
    CBenchLists lists;
    // Must be set before drawing, because the overlays resolve their image and sequence numbers
    // through it. It is reset to nullptr before the local lists go out of scope.
    SetFrameSelectorLists(&lists);
    CFrameOverlayOptions page;
    BuildPage(page);
    // Supplies values for the three placeholders that the page's texts and condition use.
    CTextSubstitutionList substitutions;
    substitutions.AddString("%s[playerName]", "Ann");
    substitutions.AddInt("%d[Score]", 12345);
    substitutions.AddString("%s[Lives]", "3");
    CFrame target;
    target.AllocateAndBuildRows(800, 600, 32);
    for (auto _ : state) {
        page.DrawInto(&target, &substitutions, false, CIntPoint{300, 300});
        benchmark::ClobberMemory();
    }
    // The rotated sequence overlays leave cached copies of sequence 0's frame, and these are
    // dropped here.
    ReleaseTransformedFrameCache(lists.m_Sequence.GetFrame(0));
    SetFrameSelectorLists(nullptr);
}
BENCHMARK(BM_OverlayPage50);

// The values match the order of the through array and the argument names below.
enum EProxyKind { kDirect, kOffset, kClipped, kOffsetClipped, kOpacity, kRespectDestAlpha, kBatched };

void BM_SpriteThroughProxy(benchmark::State& state) {
    CFrame target, sprite;
    target.AllocateAndBuildRows(800, 600, 32);
    FillSprite(sprite);
    CBlitType* trans = GetBlitTrans();
    COffsetProxyFrame offset(&target, -3, -4);
    CClippedProxyFrame clipped(&target);
    COffsetClippedProxyFrame offsetClipped(&target);
    offsetClipped.SetOffset(-3, -4);
    // An opacity of 1.0 leaves the pixels as a direct blit would, so the time over kDirect is the
    // proxy's own cost.
    COpacityProxyFrame opacity(&target, 1.0f);
    CRespectDestAlphaProxyFrame keepAlpha(&target);
    CBatchedProxyFrame batched(&target);
    // Indexed by state.range(0), so this array must keep the enumerators' order.
    CFrameInterface* through[] = {&target, &offset, &clipped, &offsetClipped, &opacity, &keepAlpha, &batched};
    CFrameInterface* frame = through[state.range(0)];
    for (auto _ : state) {
        // The batched kind records one blit and replays it within each iteration. Resetting first
        // keeps the recording to this iteration's blit.
        if (state.range(0) == kBatched) {
            batched.ResetRecording();
            batched.BlitAt(&sprite, 100, 100, trans);
            batched.FinishRecording();
            batched.Replay();
        } else {
            frame->BlitAt(&sprite, 100, 100, trans);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpriteThroughProxy)
    ->Arg(kDirect)
    ->Arg(kOffset)
    ->Arg(kClipped)
    ->Arg(kOffsetClipped)
    ->Arg(kOpacity)
    ->Arg(kRespectDestAlpha)
    ->Arg(kBatched)
    ->ArgName("direct0_offset1_clip2_offclip3_opacity4_keepalpha5_batched6");

void BM_RotatedSpriteFromCache(benchmark::State& state) {
    SetGameBitDepth(32);
    CFrame target, sprite;
    target.AllocateAndBuildRows(800, 600, 32);
    FillSprite(sprite);
    CTransformedFrameCacheProxyFrame proxy(&target);
    CBlitXParams request;
    request.m_Frame = &sprite;
    request.m_Angle = 30.0f;
    request.m_X = 200;
    request.m_Y = 200;
    for (auto _ : state) {
        // The first iteration renders the 30-degree copy. Later iterations should draw from the
        // cache.
        proxy.BlitTo(&request);
        benchmark::ClobberMemory();
    }
    ReleaseTransformedFrameCache(&sprite);
}
BENCHMARK(BM_RotatedSpriteFromCache);

// The same copy laid on with a plain masked blit: the difference to the above is what the cache's look-up and
// the proxy cost.
void BM_RotatedSpriteCopyBlit(benchmark::State& state) {
    SetGameBitDepth(32);
    CFrame target, sprite;
    target.AllocateAndBuildRows(800, 600, 32);
    FillSprite(sprite);
    CBlitXParams request;
    request.m_Frame = &sprite;
    request.m_Angle = 30.0f;
    // Taken once before the loop, so the loop times only the masked blit. It is released through
    // the cache afterwards, not deleted here.
    CFrame* copy = GetTransformedFrame(&sprite, request);
    for (auto _ : state) {
        target.BlitAt(copy, 200, 200, GetBlitTrans());
        benchmark::ClobberMemory();
    }
    ReleaseTransformedFrameCache(&sprite);
}
BENCHMARK(BM_RotatedSpriteCopyBlit);

// The cost of a miss: rendering the rotated copy that later draws come from.
void BM_RotatedSpriteCacheMiss(benchmark::State& state) {
    SetGameBitDepth(32);
    CFrame sprite;
    FillSprite(sprite);
    CBlitXParams request;
    request.m_Frame = &sprite;
    request.m_Angle = 30.0f;
    // Releasing inside the loop means every call has to render the rotated copy again.
    // DoNotOptimize keeps the call from being dropped.
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetTransformedFrame(&sprite, request));
        ReleaseTransformedFrameCache(&sprite);
    }
}
BENCHMARK(BM_RotatedSpriteCacheMiss);

} // namespace

BENCHMARK_MAIN();
