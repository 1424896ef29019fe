#pragma once
// The main() of the benchmarks of views: each runs in a benchmark context
// with the fixed-metrics text engine and the desktop device. `tearDown` runs
// after the benchmarks, while the context still stands.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench/bench_context.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/ui_context.hpp"

// What views need beside the platform: the fixed-metrics text engine and
// the desktop device.
inline void installBenchViews(platform::PlatformContext& context) {
    using namespace platform;
    context.setExtension(std::make_unique<GraphicsEnvironment>(std::make_shared<ListFontCatalogue>(std::vector<Face>{}),
                                                               std::make_shared<FixedMetricsEngine>()));
    UiContext::install(context, *DeviceProfile::preset("desktop"));
}

inline int runUiBenchmarks(int argc, char** argv, const std::function<void()>& tearDown = {}) {
    BenchContext bench;
    installBenchViews(bench.context());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (tearDown) tearDown();
    benchmark::Shutdown();
    bench.context().removeExtension<platform::UiContext>();
    return 0;
}
