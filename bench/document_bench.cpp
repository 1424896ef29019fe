// The document screen on 1k, 10k and 100k lines: opening a document (read,
// parse, rows and their first layout) grows with the document; one typed
// character through the controller (the row editor's edit, the row update,
// the save scheduling and the undo step, then a layout pass) should cost
// the same whatever the document's length. The program prints the ratio of
// the keystroke at 100k lines to the keystroke at 1k lines itself, and the
// same ratio for the keystroke without the model's commit of its undo step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "bench/ui_benchmark_main.hpp"

#include "browser/button.hpp"
#include "browser/path_view_controller.hpp"
#include "browser/path_view_wrapper.hpp"
#include "browser/search_view_controller.hpp"
#include "document/task_view_controller.hpp"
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

// Projects of tasks with tags and notes, every line different.
std::string documentOf(std::int64_t lines) {
    std::string text;
    for (std::int64_t line = 0; line < lines; ++line) {
        const std::string n = std::to_string(line);
        switch (line % 10) {
        case 0: text += "Project " + n + ":\n"; break;
        case 4: text += "\tA note about item " + n + " that runs on for a while\n"; break;
        case 7: text += "\t- task " + n + " @done(2024-05-01)\n"; break;
        default: text += "\t- task " + n + " @priority(" + std::to_string(line % 9 + 1) + ")\n"; break;
        }
    }
    return text;
}

std::string writeDocument(std::int64_t lines) {
    const std::string file = path::append(FileManager::shared().documents(), "Bench " + std::to_string(lines) + ".txt");
    const std::string text = documentOf(lines);
    (void)FileManager::shared().writeAtomically(file, BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return file;
}

// A document controller shown in a window, as the navigation shows it.
struct Screen {
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 800, 600));
    std::shared_ptr<document::TaskViewController> controller;

    explicit Screen(const std::string& file) {
        shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeLocalDoc);
        window->makeKeyAndVisible();
        controller = std::make_shared<document::TaskViewController>(file, std::make_shared<TitleController>(),
                                                                    std::make_shared<SearchController>());
        auto view = controller->view();
        view->setFrame(Rect(0, 0, 800, 600));
        controller->viewWillAppear(false);
        window->addSubview(view);
        controller->viewDidLoad();
        // The rows load a moment after the document.
        loop().advanceBy(0.15);
        loop().runOneTurn();
    }
    ~Screen() {
        controller->viewWillDisappear(false);
        controller->view()->removeFromSuperview();
        loop().runUntilIdle();
    }
};

void openDocument(benchmark::State& state) {
    const std::string file = writeDocument(state.range(0));
    for (auto _ : state) {
        auto screen = std::make_unique<Screen>(file);
        benchmark::DoNotOptimize(screen->controller->sections().size());
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Seconds per keystroke by line count: with the undo step, and without the
// model's commit of it.
std::map<std::int64_t, double>& keystrokeSeconds(bool withUndoStep) {
    static std::map<std::int64_t, double> with, without;
    return withUndoStep ? with : without;
}

void typeCharacters(benchmark::State& state, bool withUndoStep) {
    const std::int64_t lines = state.range(0);
    Screen screen(writeDocument(lines));
    auto outline = screen.controller->taskView();
    outline->beginFieldEditorForRow(static_cast<std::uint64_t>(lines / 2));
    loop().advanceBy(0.3);
    loop().runOneTurn();
    auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    bool typed = false;
    auto key = [&] {
        // Typing and rubbing out in turn keeps the row's height.
        if (typed)
            editor->deleteBackward();
        else
            editor->insertText(u"x");
        typed = !typed;
        if (withUndoStep) outline->commitFieldEditor();
        loop().runOneTurn();
    };
    // The first keys after opening warm the caches.
    for (int warmUp = 0; warmUp < 4; ++warmUp) key();
    double total = 0;
    std::int64_t keys = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        key();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++keys;
    }
    if (keys) keystrokeSeconds(withUndoStep)[lines] = total / static_cast<double>(keys);
    if (!screen.controller->hasUnsavedChanges() ||
        (withUndoStep && !screen.controller->saveToDiskWhenKeyboardDidHide()))
        state.SkipWithError("the save was not scheduled");
}

void typeOneCharacter(benchmark::State& state) { typeCharacters(state, true); }
void typeOneCharacterWithoutTheUndoCommit(benchmark::State& state) { typeCharacters(state, false); }

BENCHMARK(openDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(typeOneCharacter)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(typeOneCharacterWithoutTheUndoCommit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

std::optional<double> keystrokeRatio(bool withUndoStep) {
    const auto& seconds = keystrokeSeconds(withUndoStep);
    if (!seconds.count(1000) || !seconds.count(100000) || seconds.at(1000) <= 0) return std::nullopt;
    return seconds.at(100000) / seconds.at(1000);
}

}  // namespace

int main(int argc, char** argv) {
    const int result = runUiBenchmarks(argc, argv);
    if (auto ratio = keystrokeRatio(true))
        std::printf("keystroke at 100k lines / keystroke at 1k lines: %.2f (%s the limit of 1.5)\n", *ratio,
                    *ratio <= 1.5 ? "within" : "over");
    if (auto ratio = keystrokeRatio(false))
        std::printf("the same without the model's commit of the undo step: %.2f\n", *ratio);
    return result;
}
