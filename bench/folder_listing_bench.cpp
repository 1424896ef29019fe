// A folder screen over 100 and over 10,000 documents: listing the folder
// (read, sorted, rows replaced), listing it again with animated changes
// (the merge of an unchanged listing), and one search keystroke (the delay,
// the search through names and contents, the new rows), each up to the
// table's layout. At the end the program prints how much longer 10,000
// entries take than 100, against what n log n growth allows (200 times).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ui_benchmark_main.hpp"
#include "browser/folder_view.hpp"
#include "browser/folder_view_controller.hpp"
#include "browser/item_services.hpp"
#include "browser/search_field_view_controller.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "sync/path_controller.hpp"

namespace {

using namespace platform;

class BenchItemServices : public browser::ItemServices {
public:
    explicit BenchItemServices(std::shared_ptr<syncing::PathController> controller) : controller_(std::move(controller)) {}
    syncing::PathController* pathController() const override { return controller_.get(); }
    void beginFullSync(Window*) override {}

private:
    std::shared_ptr<syncing::PathController> controller_;
};

// A folder of `count` documents (one in fifty a folder), shown in a window.
struct FolderScene {
    std::string folder;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 800, 1000));
    std::shared_ptr<browser::FolderViewController> controller;

    explicit FolderScene(int count) {
        auto& files = FileManager::shared();
        folder = path::append(files.documents(), "Folder " + std::to_string(count));
        if (!files.stat(folder).exists) {
            (void)files.createDirectory(folder, true);
            for (int i = 0; i < count; ++i) {
                const std::string name = "Note " + std::to_string(i);
                if (i % 50 == 7) {
                    (void)files.createDirectory(path::append(folder, name), false);
                    continue;
                }
                const std::string text = "- task " + std::to_string(i) + "\n\tnote about item " + std::to_string(i) + "\n";
                (void)files.createFile(path::append(folder, name + ".txt"), Bytes(text.begin(), text.end()), true);
            }
        }
        controller = std::make_shared<browser::FolderViewController>(folder);
        std::shared_ptr<View> table = controller->view();
        table->setFrame(window->bounds());
        window->addSubview(table);
        settle();
    }
    void settle() {
        auto& loop = static_cast<VirtualRunLoop&>(RunLoop::main());
        loop.runUntilIdle();
        window->runLayoutPass();
    }
};

std::map<int, std::unique_ptr<FolderScene>>& scenes() {
    static std::map<int, std::unique_ptr<FolderScene>> made;
    return made;
}

FolderScene& scene(int count) {
    auto& made = scenes()[count];
    if (!made) made = std::make_unique<FolderScene>(count);
    return *made;
}

void list(benchmark::State& state) {
    FolderScene& shown = scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shown.controller->syncViewWithDisk(false);
        shown.settle();
    }
    if (shown.controller->items().size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("rows lost");
}
BENCHMARK(list)->Arg(100)->Arg(10000)->Repetitions(3)->Unit(benchmark::kMillisecond);

void relistAnimated(benchmark::State& state) {
    FolderScene& shown = scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shown.controller->syncViewWithDisk(true);
        shown.settle();
    }
}
BENCHMARK(relistAnimated)->Arg(100)->Arg(10000)->Repetitions(3)->Unit(benchmark::kMillisecond);

// "Note 1" then "Note 12": the second keystroke narrows the first one's results.
void searchKeystroke(benchmark::State& state) {
    FolderScene& shown = scene(static_cast<int>(state.range(0)));
    std::shared_ptr<browser::SearchView> field = shown.controller->searchFieldViewController().searchField();
    auto& loop = static_cast<VirtualRunLoop&>(RunLoop::main());
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(u"Note 1");
        shown.controller->syncViewWithDisk(false);
        shown.settle();
        state.ResumeTiming();
        field->insertText(u"2");
        loop.advanceBy(browser::SearchFieldViewController::kTypingDelay);
        shown.settle();
    }
    field->setText(u"");
}
BENCHMARK(searchKeystroke)->Arg(100)->Arg(10000)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Keeps the CPU time per iteration of each benchmark's quickest repetition, by
// name and entry count: the listing runs inline here, so the CPU time is all
// of its work, and unlike the wall time it does not grow with what else the
// machine runs.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos || run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            // The quickest repetition: the one the machine disturbed least.
            auto [kept, fresh] = times[name.substr(0, slash)].try_emplace(std::stoi(name.substr(slash + 1)),
                                                                          run.GetAdjustedCPUTime());
            if (!fresh) kept->second = std::min(kept->second, run.GetAdjustedCPUTime());
        }
    }
    std::map<std::string, std::map<int, double>> times;
};

int printGrowth(const GrowthReporter& reporter) {
    // n log n from 100 to 10,000 entries.
    const double allowed = (10000 * std::log(10000.0)) / (100 * std::log(100.0));
    int exceeded = 0;
    std::printf("\nGrowth from 100 to 10,000 entries (n log n allows %.0fx):\n", allowed);
    for (const auto& [name, byCount] : reporter.times) {
        auto small = byCount.find(100), large = byCount.find(10000);
        if (small == byCount.end() || large == byCount.end() || small->second <= 0) continue;
        const double ratio = large->second / small->second;
        const bool within = ratio <= allowed;
        exceeded += !within;
        std::printf("  %-16s %8.1fx  %s\n", name.c_str(), ratio, within ? "within n log n" : "FASTER THAN n log n");
    }
    return exceeded;
}

}  // namespace

int main(int argc, char** argv) {
    BenchContext bench;
    installBenchViews(bench.context());
    Keychain::install(std::make_unique<InMemoryKeychain>());
    browser::setItemServices(std::make_shared<BenchItemServices>(syncing::PathController::create()));

    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const int exceeded = printGrowth(reporter);
    scenes().clear();
    browser::setItemServices(nullptr);
    bench.context().removeExtension<UiContext>();
    return exceeded == 0 ? 0 : 1;
}
