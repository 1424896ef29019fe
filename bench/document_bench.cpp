// The document screen on 1k, 10k and 100k lines: opening a document (read,
// parse, rows and their first layout) grows with the document; one typed
// character through the controller (the row editor's edit, the row update,
// the save scheduling and the undo step, then a layout pass) should cost
// the same whatever the document's length. The program prints the ratio of
// the keystroke at 100k lines to the keystroke at 1k lines itself, and the
// same ratio for the keystroke without the model's commit of its undo step,
// and fails when the first is over 1.5. A keystroke's cost is the median of
// the processor time of the main thread over the keys, so that a busy
// machine neither stretches it nor lets one slow key decide. Each document
// is opened once, by the opening benchmark, and the last one opened is typed into
// first. It also prints keys 1 to 32 of a freshly opened document each timed
// alone, which the medians leave out.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "bench/sample_outline.hpp"
#include "bench/ui_benchmark_main.hpp"

#include "browser/button.hpp"
#include "browser/document_view_controller.hpp"
#include "browser/path_view_controller.hpp"
#include "browser/path_view_wrapper.hpp"
#include "browser/search_view_controller.hpp"
#include "document/document_file.hpp"
#include "document/open_document.hpp"
#include "document/section_rows.hpp"
#include "document/task_view_controller_factory.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/window.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace {

using namespace platform;

// A title field and a search field that only hold their texts.
class TitleWrapper : public browser::PathViewWrapper {
public:
    TextField& pathView() override { return field_; }
    void selectAllWithNoMenuController() override {}

private:
    TextField field_;
};

class TitleController : public browser::PathViewController {
public:
    const std::string& path() const override { return path_; }
    void setPath(const std::string& path, bool) override { path_ = path; }
    std::shared_ptr<browser::PathViewWrapper> pathViewWrapper() override { return wrapper_; }

private:
    std::string path_;
    std::shared_ptr<TitleWrapper> wrapper_ = std::make_shared<TitleWrapper>();
};

class SearchController : public browser::SearchViewController {
public:
    std::shared_ptr<TextField> searchView() override { return field_; }
    void updateSearchText(const std::u16string& text) override { field_->setText(text); }
    void notifiySearchFieldChangedAfterDelay(double) override {}
    std::shared_ptr<browser::Button> beginSearchButton() override {
        return browser::Button::buttonWithImage(std::nullopt, u"Search", std::nullopt, {}, {});
    }
    void beginSearch() override {}

private:
    std::shared_ptr<TextField> field_ = std::make_shared<TextField>();
};

VirtualRunLoop& loop() { return static_cast<VirtualRunLoop&>(RunLoop::main()); }

std::string writeDocument(std::int64_t lines) {
    const std::string file = path::append(FileManager::shared().documents(), "Bench " + std::to_string(lines) + ".txt");
    const std::string text = sampleOutline(lines);
    (void)FileManager::shared().writeAtomically(file, BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return file;
}

// A document controller shown in a window, as the navigation shows it.
struct Screen {
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 800, 600));
    std::shared_ptr<browser::DocumentViewController> item;
    document::OpenDocument* controller = nullptr;

    explicit Screen(const std::string& file) {
        shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeLocalDoc);
        window->makeKeyAndVisible();
        item = document::taskViewControllerMaker([] { return std::make_shared<TitleController>(); },
                                                 [] { return std::make_shared<SearchController>(); })(file);
        controller = dynamic_cast<document::OpenDocument*>(item.get());
        auto view = item->view();
        view->setFrame(Rect(0, 0, 800, 600));
        item->viewWillAppear(false);
        window->addSubview(view);
        item->viewDidLoad();
        // A long file is read away from the main thread; the rows load a moment after the document.
        loop().runUntil([this] { return controller->tree() != nullptr; }, 60);
        loop().advanceBy(0.15);
        loop().runOneTurn();
    }
    ~Screen() {
        item->viewWillDisappear(false);
        item->view()->removeFromSuperview();
        loop().runUntilIdle();
    }
};

// The document opened last, kept for typing into. One screen at a time:
// the windows of others would take part in every layout and display pass.
struct OpenScreen {
    std::int64_t lines = 0;
    std::unique_ptr<Screen> screen;
};

OpenScreen& openScreen() {
    static OpenScreen open;
    return open;
}

Screen& screenOf(std::int64_t lines) {
    OpenScreen& open = openScreen();
    if (!open.screen || open.lines != lines) {
        open.screen.reset();
        open.screen = std::make_unique<Screen>(writeDocument(lines));
        open.lines = lines;
    }
    return *open.screen;
}

void openDocument(benchmark::State& state) {
    const std::int64_t lines = state.range(0);
    const std::string file = writeDocument(lines);
    for (auto _ : state) {
        state.PauseTiming();
        openScreen().screen.reset();
        state.ResumeTiming();
        auto screen = std::make_unique<Screen>(file);
        benchmark::DoNotOptimize(screen->controller->sections().size());
        state.PauseTiming();
        openScreen() = {lines, std::move(screen)};
        state.ResumeTiming();
    }
    state.SetComplexityN(lines);
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Median seconds per keystroke by line count: with the undo step, and
// without the model's commit of it.
std::map<std::int64_t, double>& keystrokeSeconds(bool withUndoStep) {
    static std::map<std::int64_t, double> with, without;
    return withUndoStep ? with : without;
}

// Types into the middle row of a document and rubs it out again, key by key,
// through the row editor; an even number of keys leaves the row as it was.
class Typist {
public:
    // `warmUpKeys`: keys typed untimed first, which warm the caches after opening.
    Typist(std::int64_t lines, bool withUndoStep, int warmUpKeys = 4)
        : screen_(screenOf(lines)), outline_(screen_.controller->taskView()), withUndoStep_(withUndoStep) {
        outline_->beginFieldEditorForRow(static_cast<std::uint64_t>(lines / 2));
        loop().advanceBy(0.3);
        loop().runOneTurn();
        editor_ = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
        for (int warmUp = 0; warmUp < warmUpKeys; ++warmUp) key();
    }
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;
    ~Typist() {
        if (typed_) key();
    }

    void key() {
        // Typing and rubbing out in turn keeps the row's height.
        if (typed_)
            editor_->deleteBackward();
        else
            editor_->insertText(u"x");
        typed_ = !typed_;
        if (withUndoStep_) outline_->commitFieldEditor();
        loop().runOneTurn();
    }
    // Processor seconds of one key.
    double timedKey() {
        const double start = threadSeconds();
        key();
        return threadSeconds() - start;
    }
    bool saveScheduled() const {
        return screen_.controller->file().hasUnsavedChanges() &&
               (!withUndoStep_ || screen_.controller->file().writesWhenKeyboardHides());
    }

private:
    Screen& screen_;
    std::shared_ptr<outline_view::DocumentTaskView> outline_;
    outline_view::IPhoneDocumentViewFieldEditor* editor_ = nullptr;
    bool withUndoStep_;
    bool typed_ = false;
};

double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void typeCharacters(benchmark::State& state, bool withUndoStep) {
    const std::int64_t lines = state.range(0);
    Typist typist(lines, withUndoStep);
    std::vector<double> seconds;
    for (auto _ : state) seconds.push_back(typist.timedKey());
    if (!seconds.empty()) keystrokeSeconds(withUndoStep)[lines] = median(std::move(seconds));
    if (!typist.saveScheduled()) state.SkipWithError("the save was not scheduled");
}

// The median keystroke with the undo step, measured outside the benchmarks.
double measureKeystroke(std::int64_t lines, int keys) {
    Typist typist(lines, true);
    std::vector<double> seconds;
    for (int key = 0; key < keys; ++key) seconds.push_back(typist.timedKey());
    return median(std::move(seconds));
}

// Keys 1 to 50 typed into a freshly opened document, each with its undo step
// and each timed alone, as a user's first ends of editing after opening meet them.
struct FirstKeys {
    double first = 0, largestEarly = 0, meanEarly = 0;   // key 1; the largest and the mean of keys 2 to 32
};

FirstKeys measureFirstKeys(std::int64_t lines) {
    openScreen().screen.reset();
    Typist typist(lines, true, 0);
    std::vector<double> seconds;
    for (int key = 0; key < 50; ++key) seconds.push_back(typist.timedKey());
    const std::vector<double> early(seconds.begin() + 1, seconds.begin() + 32);
    return {seconds.front(), *std::max_element(early.begin(), early.end()),
            std::accumulate(early.begin(), early.end(), 0.0) / static_cast<double>(early.size())};
}

void typeOneCharacter(benchmark::State& state) { typeCharacters(state, true); }
void typeOneCharacterWithoutTheUndoCommit(benchmark::State& state) { typeCharacters(state, false); }

// Fixed counts keep the run to seconds: each opening is one long step, and a
// few hundred keys give a steady median. The typing starts with the document
// opened last.
BENCHMARK(openDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(typeOneCharacter)->Arg(100000)->Arg(10000)->Arg(1000)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(typeOneCharacterWithoutTheUndoCommit)->Arg(1000)->Arg(100000)->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

std::optional<double> keystrokeRatio(bool withUndoStep) {
    const auto& seconds = keystrokeSeconds(withUndoStep);
    if (!seconds.count(1000) || !seconds.count(100000) || seconds.at(1000) <= 0) return std::nullopt;
    return seconds.at(100000) / seconds.at(1000);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr double kLimit = 1.5;
    constexpr int kRounds = 5;
    std::optional<double> ratio;
    int result = runUiBenchmarks(argc, argv, [&] {
        if (!keystrokeRatio(true)) return;
        // The sizes take turns, and the ratio is the median of each round's:
        // a busy spell of the machine slows both sizes of a round, and the
        // median is a round it did not touch.
        std::vector<double> large, small, ratios;
        for (int round = 0; round < kRounds; ++round) {
            large.push_back(measureKeystroke(100000, 200));
            small.push_back(measureKeystroke(1000, 200));
            ratios.push_back(large.back() / small.back());
        }
        std::printf("median keystroke of %d rounds of 200 keys: %.0f us at 100k lines, %.0f us at 1k lines\n", kRounds,
                    median(large) * 1e6, median(small) * 1e6);
        ratio = median(ratios);
        // The first keys of a freshly opened document, which the medians above leave out.
        for (std::int64_t lines : {std::int64_t{1000}, std::int64_t{100000}}) {
            const FirstKeys keys = measureFirstKeys(lines);
            std::printf("keys 1 to 32 of a freshly opened %lld-line document, each with its undo step: the first "
                        "%.2f ms, 2 to 32 at most %.2f ms, %.2f ms on average\n",
                        static_cast<long long>(lines), keys.first * 1e3, keys.largestEarly * 1e3, keys.meanEarly * 1e3);
        }
        openScreen().screen.reset();
    });
    if (ratio) {
        std::printf("keystroke at 100k lines / keystroke at 1k lines: %.2f (%s the limit of %.1f)\n", *ratio,
                    *ratio <= kLimit ? "within" : "over", kLimit);
        if (*ratio > kLimit) result = 1;
    }
    if (auto without = keystrokeRatio(false))
        std::printf("the same without the model's commit of the undo step, in the benchmarks' runs: %.2f\n", *without);
    return result;
}
