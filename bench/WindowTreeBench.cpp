// The window tree's per-frame cost: drawing a menu-sized tree of panels and controls through the proxies, and
// routing pointer motion and a press through it, as the screen window does every game step.
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/ui/JWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A control that fills its rect, as a plain button background would.
class CFilledWindow : public CJWindow {
public:
    using CJWindow::CJWindow;
    void Draw(CFrameInterface* frame) override {
        CIntRect all;
        all.Set(0, 0, GetWidth(), GetHeight());
        frame->FillRect(all, GetBackgroundColor());
        CJWindow::Draw(frame);
    }
};

// Ten panels of twenty controls each on an 800 by 600 root.
std::unique_ptr<CJWindow> MakeTree() {
    auto root = std::make_unique<CJWindow>(nullptr);
    root->SetPositionAndSize(0, 0, 800, 600);
    root->SetActive(true);
    for (int p = 0; p < 10; ++p) {
        auto* panel = new CFilledWindow(root.get());
        panel->SetPositionAndSize((p % 5) * 160, (p / 5) * 300, 150, 290);
        root->AddChild(panel, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        for (int c = 0; c < 20; ++c) {
            auto* control = new CFilledWindow(panel);
            control->SetPositionAndSize(5, 5 + c * 14, 140, 12);
            control->SetTabStop(true);
            panel->AddChild(control, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        }
    }
    return root;
}

void BM_DrawTree(benchmark::State& state) {
    InitColorTables();
    SetGameBitDepth(32);
    auto root = MakeTree();
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    for (auto _ : state)
        root->Draw(&screen);
    state.SetItemsProcessed(state.iterations() * 210);
}
BENCHMARK(BM_DrawTree);

void BM_RouteMotionAndPress(benchmark::State& state) {
    auto root = MakeTree();
    int x = 0;
    for (auto _ : state) {
        CSequence* cursor = nullptr;
        x = (x + 37) % 800;
        root->MouseMove(CIntPoint{x, 450}, CIntPoint{37, 0}, &cursor);
        root->MouseDown(0, CIntPoint{x, 450});
        root->MouseUp(0, CIntPoint{x, 450});
        benchmark::DoNotOptimize(cursor);
    }
}
BENCHMARK(BM_RouteMotionAndPress);

} // namespace

BENCHMARK_MAIN();
