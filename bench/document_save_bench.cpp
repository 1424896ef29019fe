// The main thread's part of the write after a typing pause, in a document of
// 100k and 500k lines: the pause's turn that hands the write to its worker,
// and the turn that takes its result back. The worker's part (making the
// text, checking and writing the file) is run between them, untimed. The
// first write after opening takes the whole text; each later one only the
// lines changed since the one before. Each figure is the median of the
// rounds in processor time of the main thread.
//
//     document_save_bench [--rounds N] [LINES...]
//
// The documents are bench/generate_outline.py's when RELLUMO_BENCH_OUTLINES
// names a folder of its outline-<lines>.txt files; else a generator of its own.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_context.hpp"
#include "bench/sample_outline.hpp"
#include "document/document_file.hpp"
#include "model/section.hpp"
#include "model/tree.hpp"
#include "model/tree_delegate.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "support/window_modes.hpp"

namespace {

using namespace platform;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::string documentFile(const std::string& container, std::int64_t lines) {
    if (const char* folder = std::getenv("RELLUMO_BENCH_OUTLINES")) {
        const auto path = std::filesystem::path(folder) / ("outline-" + std::to_string(lines) + ".txt");
        if (std::filesystem::exists(path)) return path.string();
        std::fprintf(stderr, "%s: missing, the built-in generator's document instead\n", path.c_str());
    }
    const std::string path = container + "/outline-" + std::to_string(lines) + ".txt";
    const std::string text = sampleOutline(lines);
    (void)FileManager::shared().writeAtomically(path, BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return path;
}

// The document screen's part, as far as the file asks for it.
class Screen : public document::DocumentFileDelegate, public model::TreeDelegate {
public:
    explicit Screen(std::string path) : path_(std::move(path)) {}
    const std::string& filePath() const override { return path_; }
    model::Tree* fileOutline() const override { return tree.get(); }
    bool filePicked() const override { return false; }
    bool userIsTyping() const override { return true; }
    bool fileShown() const override { return true; }
    void installFileText(const std::u16string& text, std::optional<model::Tree::ParsedText> parsed,
                         document::FileTextInstall) override {
        if (tree) tree->setDelegate(nullptr);
        tree = parsed ? std::make_unique<model::Tree>(std::move(*parsed))
                      : std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, text);
        tree->setDelegate(this);
    }
    void fileWritten() override {}
    void fileMoved(const std::string&) override { std::fprintf(stderr, "unexpected: moved\n"); }
    void fileGone(const std::optional<Error>&) override { std::fprintf(stderr, "unexpected: gone\n"); }
    void fileFailed(std::optional<std::u16string>, std::u16string message) override {
        std::fprintf(stderr, "unexpected: %s\n", utf8(message).c_str());
    }
    void fileLoading(bool) override {}
    void saveToDisk() override {
        if (file.outlineChanged(shell::WindowModeLocalDoc)) file.writeAway();
    }
    std::string windowMode() const override { return std::string(shell::WindowModeLocalDoc); }

    std::unique_ptr<model::Tree> tree;
    document::DocumentFile file{*this};

private:
    std::string path_;
};

struct SaveSeconds {
    double first = 0, later = 0;
};

SaveSeconds measure(BenchContext& bench, const std::string& path, int rounds) {
    auto& loop = static_cast<VirtualRunLoop&>(RunLoop::main());
    Dispatcher& workers = bench.context().dispatcher();
    Screen screen(path);
    screen.file.sync();
    while (!screen.tree) {
        workers.runAllJobs();
        loop.runUntilIdle();
    }
    model::Section* typed = screen.tree->firstSection();
    for (std::size_t i = 0; i < screen.tree->lineCount() / 2; ++i) typed = typed->treeOrderNext();
    std::vector<double> seconds;
    for (int round = 0; round <= rounds; ++round) {
        typed->setContent(typed->content() + u"x");
        const double start = threadSeconds();
        loop.advanceBy(document::DocumentFile::kTypingPause);
        double main = threadSeconds() - start;
        if (workers.runAllJobs() != 1) std::fprintf(stderr, "unexpected: no write at the pause\n");
        const double back = threadSeconds();
        loop.runUntilIdle();
        main += threadSeconds() - back;
        seconds.push_back(main);
        if (screen.file.hasUnsavedChanges()) std::fprintf(stderr, "unexpected: not written\n");
    }
    screen.file.close();
    return {seconds.front(), median(std::vector<double>(seconds.begin() + 1, seconds.end()))};
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    std::vector<std::int64_t> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoll(arg.c_str()));
    }
    if (sizes.empty()) sizes = {100000, 500000};
    BenchContext bench(DispatchMode::Manual);
    for (std::int64_t lines : sizes) {
        const SaveSeconds save = measure(bench, documentFile(bench.container(), lines), rounds);
        std::printf("the write after a typing pause, main thread, %lld lines: %.2f ms the first after opening, "
                    "%.2f ms each later one (median of %d)\n",
                    static_cast<long long>(lines), save.first * 1e3, save.later * 1e3, rounds);
    }
    return 0;
}
