// Evaluating a parsed query over every line of a generated outline: the
// cost must grow linearly with the number of lines.
//
//   query_bench [--outline=FILE] [benchmark flags]
//
// With --outline, also the queries bench/compare_query.sh sets beside
// `grep -c` over that file (UTF-8), each through its tree's search, as a
// document's filter runs them, and their floor: the same search reaching
// every line and reading the first character of its text, which any query
// over the lines does.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_context.hpp"
#include "model/query_parser.hpp"
#include "model/root_section.hpp"
#include "model/section_subject.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"

namespace {

// Projects of twenty lines: tasks with tags, notes, a nested project.
std::u16string outline(int lines) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        const std::u16string n = platform::u16(std::to_string(i));
        switch (i % 20) {
            case 0: text += u"Project " + n + u":\n"; break;
            case 1: text += u"\tNotes about project " + n + u" and what it needs\n"; break;
            case 10: text += u"\tStage " + n + u": @priority(" + platform::u16(std::to_string(i % 5)) + u")\n"; break;
            default:
                text += (i % 20 > 10 ? u"\t\t- " : u"\t- ") + std::u16string(u"Task ") + n + u" buy milk and bread";
                if (i % 3 == 0) text += u" @done(2026-12-0" + platform::u16(std::to_string(1 + i % 9)) + u")";
                if (i % 4 == 0) text += u" @due(2026-11-2" + platform::u16(std::to_string(i % 10)) + u")";
                if (i % 7 == 0) text += u" @priority(" + platform::u16(std::to_string(i % 5)) + u")";
                text += u"\n";
        }
    }
    return text;
}

const model::RootSection& document(int lines) {
    static std::map<int, model::SectionRef<model::RootSection>> documents;
    auto& root = documents[lines];
    if (!root) root = model::Section::rootSectionFromString(outline(lines));
    return *root;
}

void evaluateQueryOver(benchmark::State& state, const model::RootSection& root, std::u16string_view query) {
    const auto matches = model::SectionSubject::matching(model::QueryParser::sharedInstance().parse(query));
    for (auto _ : state) {
        int64_t selected = 0;
        for (model::Section* s = root.firstChild(); s; s = s->treeOrderNext()) selected += matches(*s) ? 1 : 0;
        benchmark::DoNotOptimize(selected);
    }
}

// The document's search: the matches with their ancestors, as its filter asks.
void searchTree(benchmark::State& state, const model::Tree& tree, std::u16string_view query) {
    const auto matches = model::SectionSubject::matching(model::QueryParser::sharedInstance().parse(query));
    for (auto _ : state) benchmark::DoNotOptimize(tree.subtreeSectionsMatchingPredicate(matches, true, false));
}

// The floor of a search: every line's section reached and the first
// character of its text read.
void walkOver(benchmark::State& state, const model::Tree& tree) {
    std::int64_t read = 0;
    const model::SectionPredicate firstCharacter = [&read](const model::Section& s) {
        const auto bytes = s.narrowContent();
        read += bytes && !bytes->empty() ? (*bytes)[0] : 1;
        return false;
    };
    for (auto _ : state) benchmark::DoNotOptimize(tree.subtreeSectionsMatchingPredicate(firstCharacter, true, false));
    benchmark::DoNotOptimize(read);
}

void evaluateQuery(benchmark::State& state, std::u16string_view query) {
    evaluateQueryOver(state, document(static_cast<int>(state.range(0))), query);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_QueryWords(benchmark::State& state) { evaluateQuery(state, u"milk and bread"); }
void BM_QueryTags(benchmark::State& state) { evaluateQuery(state, u"@priority > 2 or @due < 2026-11-25 and not @done"); }
void BM_QueryProject(benchmark::State& state) { evaluateQuery(state, u"project \"Stage 1\" and type = task"); }

BENCHMARK(BM_QueryWords)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTags)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryProject)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The queries compare_query.sh times, by the names it gives them.
const std::pair<const char*, std::u16string_view> kFileQueries[] = {
    {"tag", u"@due"},
    {"project", u"project Inbox and not @done"},
    {"word", u"review"},
};

}  // namespace

int main(int argc, char** argv) {
    BenchContext bench;
    // Takes --outline=FILE out of the arguments before the library sees them.
    std::vector<char*> arguments;
    std::unique_ptr<model::Tree> outlineFile;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* flag = "--outline=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) {
            arguments.push_back(argv[i]);
            continue;
        }
        std::ifstream in(argv[i] + std::strlen(flag), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            std::cerr << "cannot read " << (argv[i] + std::strlen(flag)) << "\n";
            return 2;
        }
        outlineFile = std::make_unique<model::Tree>(platform::u16(bytes.str()));
    }
    if (outlineFile) {
        const model::Tree& tree = *outlineFile;
        for (const auto& [name, query] : kFileQueries)
            benchmark::RegisterBenchmark((std::string("BM_QueryOverFile/") + name).c_str(),
                                         [&tree, query](benchmark::State& state) { searchTree(state, tree, query); })
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_WalkOverFile", [&tree](benchmark::State& state) { walkOver(state, tree); })
            ->Unit(benchmark::kMillisecond);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
