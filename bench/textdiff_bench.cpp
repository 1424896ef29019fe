// The text diff on the undo and merge paths: one line changed in a large
// document must make and apply its patch in time linear in the document's
// size, and an unrelated pair of texts stops at the diff's deadline.
//
//   textdiff_bench [--shapes=FOLDER] [benchmark flags]
//
// With --shapes, for every NAME.before and NAME.after in the folder (UTF-8
// texts that differ in one line, written by bench/compare_textdiff.sh, which
// times the reference library on the same pairs), BM_PatchMakeAndApply/NAME
// makes the patches of the pair and applies them to the text before,
// BM_PatchApply/NAME applies them alone, and BM_CompareAndCopy/NAME does
// only what no make and apply can skip: it compares both texts whole and
// writes the new text once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "platform/foundation/text.hpp"

namespace {

using textdiff::DiffMatchPatch;

// An outline document of about `size` UTF-16 units.
std::u16string document(std::size_t size) {
    std::u16string text;
    text.reserve(size + 64);
    for (std::size_t line = 0; text.size() < size; ++line) {
        text += line % 7 == 0 ? u"Project " : u"\t- task @due(2026-12-15) number ";
        for (char c : std::to_string(line)) text += static_cast<char16_t>(c);
        text += u'\n';
    }
    return text;
}

// The document with one line edited: "edited " typed three characters into
// the first line that starts after the middle.
std::u16string edited(const std::u16string& text) {
    std::u16string result = text;
    const std::size_t line = result.find(u'\n', result.size() / 2) + 1;
    result.insert(line + 3, u"edited ");
    return result;
}

void BM_PatchMakeOneLineChange(benchmark::State& state) {
    const std::u16string before = document(static_cast<std::size_t>(state.range(0)));
    const std::u16string after = edited(before);
    DiffMatchPatch dmp;
    for (auto _ : state) benchmark::DoNotOptimize(dmp.patch_make(before, after));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PatchMakeOneLineChange)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Complexity(benchmark::oN);

void BM_PatchApplyOneLineChange(benchmark::State& state) {
    const std::u16string before = document(static_cast<std::size_t>(state.range(0)));
    DiffMatchPatch dmp;
    const std::vector<textdiff::Patch> patches = dmp.patch_make(before, edited(before));
    std::size_t reports = 0;
    const textdiff::EditReporter report = [&](std::size_t, std::size_t, const std::u16string&) { ++reports; };
    for (auto _ : state) benchmark::DoNotOptimize(dmp.patch_apply(patches, before, report));
    state.SetComplexityN(state.range(0));
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PatchApplyOneLineChange)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Complexity(benchmark::oN);

// What the comparison with the reference library times: make the patch of
// a one-line change, then apply it to the text it was made from.
void patchMakeAndApply(benchmark::State& state, const std::u16string& before, const std::u16string& after) {
    DiffMatchPatch dmp;
    // Checked once, outside the timing: comparing the texts costs more than the patch.
    if (dmp.patch_apply(dmp.patch_make(before, after), before).text != after) state.SkipWithError("the patch did not apply");
    for (auto _ : state) {
        const std::vector<textdiff::Patch> patches = dmp.patch_make(before, after);
        textdiff::PatchApplication applied = dmp.patch_apply(patches, before);
        benchmark::DoNotOptimize(applied);
    }
    state.counters["units"] = static_cast<double>(before.size());
}

void patchApply(benchmark::State& state, const std::u16string& before, const std::u16string& after) {
    DiffMatchPatch dmp;
    const std::vector<textdiff::Patch> patches = dmp.patch_make(before, after);
    if (dmp.patch_apply(patches, before).text != after) state.SkipWithError("the patch did not apply");
    for (auto _ : state) {
        textdiff::PatchApplication applied = dmp.patch_apply(patches, before);
        benchmark::DoNotOptimize(applied);
    }
}

// The least a make and apply of the change can cost: every unit of both
// texts read to tell that they differ only there, every unit of the result
// written, with the C library's memcmp and the string's copy.
void compareAndCopy(benchmark::State& state, const std::u16string& before, const std::u16string& after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0, suffix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    const std::u16string_view changed = std::u16string_view(after).substr(prefix, after.size() - prefix - suffix);
    for (auto _ : state) {
        const bool agree = std::memcmp(before.data(), after.data(), prefix * sizeof(char16_t)) == 0 &&
                           std::memcmp(before.data() + before.size() - suffix, after.data() + after.size() - suffix,
                                       suffix * sizeof(char16_t)) == 0;
        std::u16string text;
        text.reserve(after.size());
        text.append(before, 0, prefix).append(changed).append(before, before.size() - suffix, suffix);
        benchmark::DoNotOptimize(agree);
        benchmark::DoNotOptimize(text);
    }
}

void BM_PatchMakeAndApplyOneLineChange(benchmark::State& state) {
    const std::u16string before = document(static_cast<std::size_t>(state.range(0)));
    patchMakeAndApply(state, before, edited(before));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PatchMakeAndApplyOneLineChange)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Complexity(benchmark::oN);

// Two unrelated texts: the deadline (50 ms here) bounds the diff.
void BM_DiffMainUnrelatedTexts(benchmark::State& state) {
    std::u16string a, b;
    for (int i = 0; a.size() < 200'000; ++i) {
        for (char c : std::to_string(static_cast<long long>(i) * 7919 % 100'003)) a += static_cast<char16_t>(c);
        a += u' ';
        for (char c : std::to_string(static_cast<long long>(i) * 104'729 % 99'991)) b += static_cast<char16_t>(c);
        b += u' ';
    }
    DiffMatchPatch dmp;
    dmp.Diff_Timeout = 0.05;
    for (auto _ : state) benchmark::DoNotOptimize(dmp.diff_main(a, b));
}
BENCHMARK(BM_DiffMainUnrelatedTexts)->Unit(benchmark::kMillisecond);

std::u16string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return platform::u16(bytes.str());
}

}  // namespace

int main(int argc, char** argv) {
    // Takes --shapes=FOLDER out of the arguments before the library sees them.
    std::vector<char*> arguments;
    std::map<std::string, std::pair<std::u16string, std::u16string>> shapes;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* flag = "--shapes=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) {
            arguments.push_back(argv[i]);
            continue;
        }
        const std::filesystem::path folder = argv[i] + std::strlen(flag);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".before") continue;
            std::filesystem::path after = entry.path();
            after.replace_extension(".after");
            shapes[entry.path().stem().string()] = {readText(entry.path()), readText(after)};
        }
        if (error || shapes.empty()) {
            std::cerr << "no NAME.before and NAME.after texts in " << folder << "\n";
            return 2;
        }
    }
    for (const auto& [name, texts] : shapes) {
        const auto& [before, after] = texts;
        benchmark::RegisterBenchmark(("BM_PatchMakeAndApply/" + name).c_str(),
                                     [&before, &after](benchmark::State& state) { patchMakeAndApply(state, before, after); });
        benchmark::RegisterBenchmark(("BM_PatchApply/" + name).c_str(),
                                     [&before, &after](benchmark::State& state) { patchApply(state, before, after); });
        benchmark::RegisterBenchmark(("BM_CompareAndCopy/" + name).c_str(),
                                     [&before, &after](benchmark::State& state) { compareAndCopy(state, before, after); });
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
