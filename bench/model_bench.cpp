// The outline model's hot paths on generated documents of 1k, 10k and 100k
// lines: parsing and writing grow linearly with the document; editing one
// line inside a change batch, and ending the editing with a commit, cost the
// same whatever the document's size; undo and redo of a typed line grow
// linearly. At the end the run prints its ratios: the commit's cost at 100k
// against 1k, opening and saving a file against reading and splitting it,
// and a loaded document's memory against its file's size; and each of the first
// fifty ends of editing after a document opened, against their target.
//
// The documents are those of bench/generate_outline.py when the variable
// RELLUMO_BENCH_OUTLINES names a folder of its outline-<lines>.txt files
// (bench/compare_model.sh makes them); else a generator of its own.

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_context.hpp"
#include "bench/write_as_saved.hpp"
#include "model/tree.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"

namespace {

using model::Section;
using model::Tree;

// The benchmark context's container.
std::string container;

// Projects of tasks, some tagged, some with notes under them.
std::u16string builtInDocument(int lines) {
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

std::u16string generatedDocument(int lines) {
    static std::map<int, std::u16string> made;
    auto& text = made[lines];
    if (!text.empty()) return text;
    if (const char* folder = std::getenv("RELLUMO_BENCH_OUTLINES")) {
        const auto path = std::filesystem::path(folder) / ("outline-" + std::to_string(lines) + ".txt");
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        text = platform::u16(bytes.str());
        if (text.empty()) std::fprintf(stderr, "%s: missing\n", path.c_str());
    }
    if (text.empty()) text = builtInDocument(lines);
    return text;
}

// The document of `lines` lines as a UTF-8 file in the container.
std::string documentFile(int lines) {
    const std::string path = container + "/outline-" + std::to_string(lines) + ".txt";
    if (!std::filesystem::exists(path)) (void)platform::writeText(path, generatedDocument(lines), platform::TextEncoding::UTF8, false);
    return path;
}

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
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

// A line in the middle of the document with a few characters of content.
Section* middleLine(Tree& tree, std::int64_t lines) {
    Section* line = tree.firstSection();
    for (auto i = lines / 2; i > 0 && line->treeOrderNext(); --i) line = line->treeOrderNext();
    while (line->content().size() < 4 && line->treeOrderNext()) line = line->treeOrderNext();
    return line;
}

// Typing one character into a line in the middle of the document and
// taking it out again, each in its own outermost batch.
void editLineInBatch(benchmark::State& state) {
    Tree tree(generatedDocument(static_cast<int>(state.range(0))));
    Section* line = middleLine(tree, state.range(0));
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

// The end of editing: a character typed into a line in the middle, then
// the commit that closes the undo step, once the document has been edited
// for a while: the first commits also bring the document into the index of
// repeats (firstCommit times the first), and a few hundred have done so.
void endOfEditing(benchmark::State& state) {
    Tree tree(generatedDocument(static_cast<int>(state.range(0))));
    const std::string id = middleLine(tree, state.range(0))->uniqueID();
    bool typed = false;
    auto edit = [&] {
        tree.valueInSectionsWithID(id)->replaceContentInRange({3, typed ? 1 : 0}, typed ? u"" : u"x");
        typed = !typed;
        tree.commitCurrentPatch(u"Typing");
    };
    for (int warmUp = 0; warmUp < 300; ++warmUp) edit();
    for (auto _ : state) edit();
}
BENCHMARK(endOfEditing)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The first end of editing after a document opened: a character typed into
// its first, middle or last line, then the commit, which also starts the
// index that later commits look repeats up in.
Section* lineAt(Tree& tree, std::int64_t lines, std::int64_t place) {
    if (place == 1) return middleLine(tree, lines);
    Section* line = place == 0 ? tree.firstSection() : tree.lastSection();
    while (line->content().size() < 4 && line->treeOrderNext()) line = line->treeOrderNext();
    return line;
}

void firstCommit(benchmark::State& state) {
    const std::u16string text = generatedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree>(text);
        lineAt(*tree, state.range(0), state.range(1))->replaceContentInRange({3, 0}, u"x");
        state.ResumeTiming();
        tree->commitCurrentPatch(u"Typing");
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstCommit)->ArgNames({"lines", "place"})->Args({100000, 0})->Args({100000, 1})->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);

// Each end of editing of a freshly loaded tree from the first, as a user meets
// them after opening a document: a character typed into its middle line, then
// the commit, fifty times in a row, each timed alone in processor time. The
// counters are medians over the runs: the first commit, the largest and the
// median of commits 2 to 32, and all fifty together.
constexpr int kCommitsTimed = 50;
constexpr int kLastEarlyCommit = 32;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void commitsAfterOpening(benchmark::State& state) {
    const std::int64_t lines = state.range(0);
    const std::u16string text = generatedDocument(static_cast<int>(lines));
    std::vector<double> first, largestEarly, medianEarly, all;
    for (auto _ : state) {
        state.PauseTiming();
        // Parsed as the program parses a document it opens.
        auto tree = std::make_unique<Tree>(Tree::parseForEditing(text));
        const std::string id = middleLine(*tree, lines)->uniqueID();
        state.ResumeTiming();
        std::vector<double> commits;
        bool typed = false;
        for (int commit = 0; commit < kCommitsTimed; ++commit) {
            const double start = threadSeconds();
            tree->valueInSectionsWithID(id)->replaceContentInRange({3, typed ? 1 : 0}, typed ? u"" : u"x");
            typed = !typed;
            tree->commitCurrentPatch(u"Typing");
            commits.push_back(threadSeconds() - start);
        }
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
        const std::vector<double> early(commits.begin() + 1, commits.begin() + kLastEarlyCommit);
        first.push_back(commits.front());
        largestEarly.push_back(*std::max_element(early.begin(), early.end()));
        medianEarly.push_back(medianOf(early));
        all.push_back(std::accumulate(commits.begin(), commits.end(), 0.0));
    }
    state.counters["first ms"] = medianOf(first) * 1e3;
    state.counters["2-32 largest ms"] = medianOf(largestEarly) * 1e3;
    state.counters["2-32 median ms"] = medianOf(medianEarly) * 1e3;
    state.counters["1-50 ms"] = medianOf(all) * 1e3;
}
BENCHMARK(commitsAfterOpening)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Undoing and redoing one typed line: each undo applies patches to a copy
// of the whole text, so the cost grows with the document only linearly.
void undoTypedLine(benchmark::State& state) {
    Tree tree(generatedDocument(static_cast<int>(state.range(0))));
    Section* line = middleLine(tree, state.range(0));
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

// Opening and saving a file: read and decode it, parse it into a tree,
// write the tree's text back as a save does.
void readParseWrite(benchmark::State& state) {
    const std::string path = documentFile(static_cast<int>(state.range(0)));
    const std::string out = container + "/written.txt";
    for (auto _ : state) {
        auto read = platform::readTextDetecting(path);
        auto tree = std::make_unique<Tree>(read.value().first);
        (void)writeAsSaved(out, *tree, read.value().second);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(readParseWrite)->Arg(100000)->Unit(benchmark::kMillisecond);

// Its floor: reading and decoding the file and splitting it into lines.
void readAndSplit(benchmark::State& state) {
    const std::string path = documentFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto read = platform::readTextDetecting(path);
        const std::u16string& text = read.value().first;
        std::vector<std::u16string> lines;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find(u'\n', start);
            if (end == std::u16string::npos) end = text.size();
            lines.emplace_back(text, start, end - start);
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(readAndSplit)->Arg(100000)->Unit(benchmark::kMillisecond);

// The heap a loaded document holds, for every byte of its file.
void loadedDocumentMemory(benchmark::State& state) {
    const std::u16string text = generatedDocument(static_cast<int>(state.range(0)));
    const double fileBytes = static_cast<double>(platform::utf8(text).size());
    double held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = heapInUse();
        auto tree = std::make_unique<Tree>(text);
        held = static_cast<double>(heapInUse() - before);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["file MB"] = fileBytes / 1e6;
    state.counters["held MB"] = held / 1e6;
    state.counters["per file byte"] = held / fileBytes;
}
BENCHMARK(loadedDocumentMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints the runs as the console does, then the ratios of the targets, from
// processor time: on a shared machine the clock also counts other work.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            seconds_[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters) counters_[run.benchmark_name() + " " + name] = counter.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\ndocuments: %s\n", std::getenv("RELLUMO_BENCH_OUTLINES") ? "bench/generate_outline.py's, from $RELLUMO_BENCH_OUTLINES"
                                                                             : "the benchmark's own generator");
        if (has("endOfEditing/1000") && has("endOfEditing/100000")) {
            const double small = seconds_["endOfEditing/1000"], large = seconds_["endOfEditing/100000"];
            std::printf("end of editing (processor time): %.1f us at 1k lines, %.1f us at 100k: "
                        "cost(100k)/cost(1k) = %.2f (target <= 2, and under 1000 us at 100k)\n",
                        small * 1e6, large * 1e6, large / small);
        }
        double firstCommits[3] = {};
        bool allPlaces = true;
        for (int place = 0; place < 3; ++place) {
            const std::string name = "firstCommit/lines:100000/place:" + std::to_string(place);
            allPlaces = allPlaces && has(name);
            if (has(name)) firstCommits[place] = seconds_[name];
        }
        if (allPlaces)
            std::printf("first end of editing after opening 100k lines (processor time): %.2f ms in the first line, "
                        "%.2f ms in the middle, %.2f ms in the last (target under 16 ms, a frame)\n",
                        firstCommits[0] * 1e3, firstCommits[1] * 1e3, firstCommits[2] * 1e3);
        if (has("readParseWrite/100000") && has("readAndSplit/100000")) {
            const double work = seconds_["readParseWrite/100000"], floor = seconds_["readAndSplit/100000"];
            std::printf("read + parse + write back of 100k lines (processor time): %.1f ms; reading and splitting "
                        "it: %.1f ms: ratio %.2f\n",
                        work * 1e3, floor * 1e3, work / floor);
        }
        for (const char* lines : {"1000", "100000"}) {
            const std::string run = std::string("commitsAfterOpening/") + lines + "/iterations:5 ";
            if (!counters_.count(run + "2-32 largest ms")) continue;
            const double largest = counters_[run + "2-32 largest ms"];
            std::printf("%s ends of editing of a freshly loaded %s-line tree (processor time): the first %.2f ms, "
                        "2 to 32 each at most %.2f ms (median %.2f), 1 to 50 %.1f ms in all (target: 2 to 32 each "
                        "<= 2 ms)\n",
                        largest <= 2 ? "ok            " : "target not met", lines, counters_[run + "first ms"], largest,
                        counters_[run + "2-32 median ms"], counters_[run + "1-50 ms"]);
        }
        const std::string memory = "loadedDocumentMemory/100000/iterations:1 ";
        if (counters_.count(memory + "per file byte"))
            std::printf("memory of a loaded 100k-line document: %.1f MB for a %.1f MB file: %.2f x the file "
                        "(target <= 10)\n",
                        counters_[memory + "held MB"], counters_[memory + "file MB"], counters_[memory + "per file byte"]);
    }

private:
    bool has(const std::string& name) const { return seconds_.count(name) != 0; }

    std::map<std::string, double> seconds_, counters_;
};

}  // namespace

int main(int argc, char** argv) {
    BenchContext bench;
    container = bench.container();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
