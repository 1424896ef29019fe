// The outline view's hot paths on 1k, 10k and 100k rows, on the desktop
// (a tablet, whose every layout pass also runs an empty update batch): a full
// reload measures every row once and grows linearly; a scroll by one screen
// and a layout pass with nothing changed cost the same whatever the row
// count; reloading one row whose height changed near the top costs the same
// too, since the rows below move without being walked. The last benchmark
// prints that cost at 100k rows over the cost at 1k (the target is at most 2).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ui_benchmark_main.hpp"

#include "outline_view/testing/row_fakes_for_tests.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace {

using namespace platform;
using outline_view::testing::RowsDelegate;
using outline_view::testing::TestRow;
using outline_view::testing::TestTaskView;

struct Outline {
    RowsDelegate rows;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 400, 600));
    std::shared_ptr<TestTaskView> view = std::make_shared<TestTaskView>();

    explicit Outline(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) rows.append({i % 5 == 0 ? 28.5 : 21.0, static_cast<int>(i % 4)});
        view->setFrame(Rect(0, 0, 400, 600));
        view->setTaskDelegate(&rows);
        window->addSubview(view);
        view->reloadData();
        RunLoop::main().runOneTurn();
    }
    void turn() { RunLoop::main().runOneTurn(); }
};

void reloadData(benchmark::State& state) {
    Outline outline(state.range(0));
    for (auto _ : state) {
        outline.view->reloadData();
        outline.turn();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(reloadData)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void scrollOneScreen(benchmark::State& state) {
    Outline outline(state.range(0));
    double offset = 0;
    for (auto _ : state) {
        offset = offset + 600 < outline.view->contentSize.height - 600 ? offset + 600 : 0;
        outline.view->setContentOffset({0, offset});
        outline.turn();
    }
}
BENCHMARK(scrollOneScreen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void layoutPassWithNothingChanged(benchmark::State& state) {
    Outline outline(state.range(0));
    for (auto _ : state) {
        outline.view->setNeedsLayout();
        outline.turn();
    }
}
BENCHMARK(layoutPassWithNothingChanged)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void reloadOneRowThatGrows(benchmark::State& state) {
    Outline outline(state.range(0));
    bool taller = false;
    for (auto _ : state) {
        taller = !taller;
        outline.rows.heights[3] = taller ? 42 : 21;
        outline.view->reloadRows({3}, false);
        outline.turn();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(reloadOneRowThatGrows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void reloadOneRowOfTheSameHeight(benchmark::State& state) {
    Outline outline(state.range(0));
    for (auto _ : state) {
        outline.view->reloadRows({3}, false);
        outline.turn();
    }
}
BENCHMARK(reloadOneRowOfTheSameHeight)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One reload of a row near the top whose height changes, with the turn that
// follows, in seconds: the median of many, so that a busy machine's pauses
// count little.
double secondsPerGrowingReload(Outline& outline, int reloads) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(reloads));
    bool taller = false;
    for (int i = 0; i < reloads; ++i) {
        taller = !taller;
        outline.rows.heights[3] = taller ? 42 : 21;
        const auto start = std::chrono::steady_clock::now();
        outline.view->reloadRows({3}, false);
        outline.turn();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

void reloadOneRowThatGrowsAt100kOver1k(benchmark::State& state) {
    Outline small(1000), large(100000);
    double ratio = 0;
    for (auto _ : state) {
        // Taken in turns, so that both see the same load.
        std::vector<double> ratios;
        for (int round = 0; round < 5; ++round)
            ratios.push_back(secondsPerGrowingReload(large, 200) / secondsPerGrowingReload(small, 200));
        std::sort(ratios.begin(), ratios.end());
        ratio = ratios[ratios.size() / 2];
    }
    state.counters["cost(100k)/cost(1k)"] = ratio;
    std::printf("reloading one row whose height changes, near the top: cost(100k)/cost(1k) = %.2f (target <= 2)\n",
                ratio);
}
BENCHMARK(reloadOneRowThatGrowsAt100kOver1k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
