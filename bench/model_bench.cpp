// The outline model's hot paths on generated documents of 1k, 10k and 100k
// lines: parsing and writing grow linearly with the document; editing one
// line inside a change batch costs the same whatever the document's size;
// undo and redo of a typed line grow linearly.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "model/tree.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"

namespace {

using model::Section;
using model::Tree;

// Projects of tasks, some tagged, some with notes under them.
std::u16string generatedDocument(int lines) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        const std::u16string n = platform::u16(std::to_string(i));
        switch (i % 10) {
        case 0: text += u"Project " + n + u":\n"; break;
        case 3: text += u"\t- task " + n + u" @done(2026-12-15)\n"; break;
        case 4: text += u"\t\ta note about task " + n + u" with some words in it\n"; break;
        case 7: text += u"\t- task " + n + u" @priority(" + n + u") @today\n"; break;
        default: text += u"\t- task " + n + u" to do\n"; break;
        }
    }
    return text;
}

void parse(benchmark::State& state) {
    const std::u16string text = generatedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto tree = std::make_unique<Tree>(text);
        benchmark::DoNotOptimize(tree->firstSection());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(parse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void write(benchmark::State& state) {
    Tree tree(generatedDocument(static_cast<int>(state.range(0))));
    const std::vector<Section*> sections = tree.enumeratorOfSubtreeSections().allObjects();
    for (auto _ : state) {
        std::u16string text = Section::sectionsToString(sections, true);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(write)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void destroy(benchmark::State& state) {
    const std::u16string text = generatedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree>(text);
        state.ResumeTiming();
        tree.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(destroy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Typing one character into a line in the middle of the document and
// taking it out again, each in its own outermost batch.
void editLineInBatch(benchmark::State& state) {
    Tree tree(generatedDocument(static_cast<int>(state.range(0))));
    Section* line = tree.firstSection();
    for (auto i = state.range(0) / 2; i > 0 && line; --i) line = line->treeOrderNext();
    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        std::string(model::TreeChanged), &tree, [&](const platform::Notification&) { ++posts; });
    for (auto _ : state) {
        tree.beginChangingSections();
        line->replaceContentInRange({0, 0}, u"x");
        tree.endChangingSections();
        tree.beginChangingSections();
        line->replaceContentInRange({0, 1}, u"");
        tree.endChangingSections();
    }
    state.counters["TreeChanged per batch"] = static_cast<double>(posts) / (2.0 * static_cast<double>(state.iterations()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(editLineInBatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

// Undoing and redoing one typed line: the commits diff the whole text and
// each edit finds its line by a walk, so the cost grows with the document
// only linearly; the re-parse itself touches the one line.
void undoTypedLine(benchmark::State& state) {
    Tree tree(generatedDocument(static_cast<int>(state.range(0))));
    Section* line = tree.firstSection();
    for (auto i = state.range(0) / 2; i > 0 && line; --i) line = line->treeOrderNext();
    line->replaceContentInRange({0, 0}, u"typed ");
    tree.commitCurrentPatch(u"Typing");
    model::TreeUndoManager& undo = *tree.undoManager();
    for (auto _ : state) {
        undo.undo();
        undo.redo();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(undoTypedLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    auto container = (std::filesystem::temp_directory_path() / "rellumo-bench-XXXXXX").string();
    if (!mkdtemp(container.data())) return 1;
    {
        platform::PlatformContext::Options options;
        options.runLoop = std::make_unique<platform::VirtualRunLoop>(0);
        options.dispatchMode = platform::DispatchMode::Inline;
        options.containerRoot = container;
        options.persistentSettings = false;
        platform::PlatformContext context(std::move(options));
        context.install();
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::filesystem::remove_all(container);
    return 0;
}
