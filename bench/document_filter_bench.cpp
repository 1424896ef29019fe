// One pass of the document's search filter on 1k, 10k and 100k lines: the
// query parsed, every line tested, the matches listed with their ancestors
// and made the rows. The pass runs once per query, after the search field's
// delay, never per keystroke; it must grow linearly with the document. The
// program prints the ratio of the cost per line at 100k lines to that at 1k.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_context.hpp"
#include "bench/sample_outline.hpp"
#include "document/section_filter.hpp"
#include "document/section_rows.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"

namespace {

model::Tree& tree(int lines) {
    static std::map<int, std::unique_ptr<model::Tree>> trees;
    auto& made = trees[lines];
    if (!made) made = std::make_unique<model::Tree>(platform::u16(sampleOutline(lines)));
    return *made;
}

// A typical typed query: tags, a value and a negation.
const std::u16string kQuery = u"@priority > 4 and not @done or task 1";

std::uint64_t filterPass(const model::Tree& document) {
    document::SectionRows rows(document::filterSections(document, kQuery).sections);
    return rows.size();
}

void BM_FilterPass(benchmark::State& state) {
    const model::Tree& document = tree(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(filterPass(document));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_FilterPass)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The best of a few passes, per line.
double secondsPerLine(int lines) {
    const model::Tree& document = tree(lines);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(filterPass(document));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best / lines;
}

}  // namespace

int main(int argc, char** argv) {
    BenchContext bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ratio = secondsPerLine(100000) / secondsPerLine(1000);
    std::printf("filter pass per line at 100k lines / per line at 1k lines: %.2f (1 is linear growth)\n", ratio);
    return 0;
}
