// Compositing a window whose scroll view holds 10,000 rows of which 30 show:
// the cost follows the visible rows, not the total (compare with 30 rows in all).
// Also the end-of-turn layout and display passes of that window when one row changes.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/ui_benchmark_main.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/ui/compositor.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace {

using namespace platform;

class Row : public View {
public:
    using View::View;
    void draw(Context& c, Rect) override { c.fillRect(Rect(0, 0, bounds().size.width, 1), Color::white(0.5)); }
};

struct Scene {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 400, 600));
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect(0, 0, 400, 600));
    explicit Scene(int rows) {
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_shared<Row>(Rect(0, i * 20, 400, 20));
            row->setBackgroundColor(Color::white(1));
            scroll->addSubview(row);
        }
        scroll->contentSize = {400, rows * 20.0};
        window->addSubview(scroll);
        // The middle of the content, 30 rows on screen.
        scroll->setContentOffset({0, rows > 30 ? rows * 10.0 : 0});
        RunLoop::main().runOneTurn();
    }
};

void composite(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    RecordingContext context;
    for (auto _ : state) {
        context.clear();
        platform::composite(*scene.window, context);
        benchmark::DoNotOptimize(context.ops().size());
    }
    state.counters["drawn"] = static_cast<double>(context.opsOf<FillRectOp>().size());
}
BENCHMARK(composite)->Arg(30)->Arg(10000);

void turnAfterOneRowChanges(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    View& row = *scene.scroll->subviews()[15];
    for (auto _ : state) {
        row.setNeedsDisplay();
        row.setNeedsLayout();
        RunLoop::main().runOneTurn();
    }
}
BENCHMARK(turnAfterOneRowChanges)->Arg(30)->Arg(10000);

}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
