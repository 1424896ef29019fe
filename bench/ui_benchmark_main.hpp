#pragma once
// The main() of the benchmarks of views: each runs in a platform context
// with a virtual clock, inline dispatch, the fixed-metrics text engine, the
// desktop device and a temporary container removed at the end. `tearDown`
// runs after the benchmarks, while the context still stands.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/ui_context.hpp"

inline int runUiBenchmarks(int argc, char** argv, const std::function<void()>& tearDown = {}) {
    using namespace platform;
    auto container = (std::filesystem::temp_directory_path() / "rellumo-bench-XXXXXX").string();
    if (!mkdtemp(container.data())) return 1;
    {
        PlatformContext::Options options;
        options.runLoop = std::make_unique<VirtualRunLoop>();
        options.dispatchMode = DispatchMode::Inline;
        options.containerRoot = container;
        options.persistentSettings = false;
        PlatformContext context(std::move(options));
        context.install();
        context.setExtension(std::make_unique<GraphicsEnvironment>(std::make_shared<ListFontCatalogue>(std::vector<Face>{}),
                                                                   std::make_shared<FixedMetricsEngine>()));
        UiContext::install(context, *DeviceProfile::preset("desktop"));
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        if (tearDown) tearDown();
        benchmark::Shutdown();
        context.removeExtension<UiContext>();
    }
    std::filesystem::remove_all(container);
    return 0;
}
