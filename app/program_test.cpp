// The program as a user starts it: on the desktop host (Qt's offscreen platform
// in tests), with a fresh container, the application delegate launches and
// copies the sample documents; every window starts in the system document
// browser, and a folder of Documents shows the root view over the panes of
// its navigation stacks in the theme's paper colour, the folder screen
// listing what it holds. A document opened there, or picked elsewhere, is
// typed into with the desktop's mouse and keys and saved to its file.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_services.hpp"
#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/document.hpp"
#include "browser/document_browser_view_controller.hpp"
#include "browser/folder_view.hpp"
#include "browser/folder_view_controller.hpp"
#include "browser/titlebar.hpp"
#include "document/document_file.hpp"
#include "document/open_document.hpp"
#include "document/section_rows.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "platform/testing/qt/qt_event_pump.hpp"
#include "platform/testing/temporary_files.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/ui_button.hpp"
#include "settings/screens/dropbox_settings_view_controller.hpp"
#include "settings/screens/settings_sheet_services.hpp"
#include "settings/screens/settings_view_controller.hpp"
#include "settings/table/if_text_view_table_view.hpp"
#include "shell/application_view.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/scene_controller.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"

namespace {

using platform::pumpUntil;

bool near(const QColor& shown, const platform::Rgba& expected) {
    auto close = [](int shown, double expected) { return std::abs(shown - expected * 255) <= 2; };
    return close(shown.red(), expected.red) && close(shown.green(), expected.green) && close(shown.blue(), expected.blue);
}

// A fresh container on the desktop host; the system version as given (none: the profile's).
class ProgramRun {
public:
    explicit ProgramRun(int systemMajor = 0, int systemMinor = 0) {
        platform::ensureGuiApplication();
        container = platform::makeTemporaryFolder("rellumo-program");
        static int argc = 1;
        static char name[] = "rellumo";
        static char* argv[] = {name, nullptr};
        platform::QtHost::Options options;
        options.containerRoot = container;
        options.resourcesDir = RELLUMO_RESOURCES_DIR;
        options.systemMajor = systemMajor;
        options.systemMinor = systemMinor;
        auto made = platform::QtHost::make(argc, argv, options);
        EXPECT_TRUE(made);
        if (made) host = std::move(*made);
    }
    ~ProgramRun() {
        if (controller) platform::Application::shared().terminate();
        host.reset();
        std::error_code ignored;
        std::filesystem::remove_all(container, ignored);
    }
    void launch() {
        auto delegate = app::makeApplicationController();
        ASSERT_TRUE(delegate);
        controller = delegate.get();
        platform::Application::shared().launch(std::move(delegate));
    }
    // The desktop's system makes one scene at launch: its window, once shown, starts in the document browser.
    struct FirstScene {
        shell::SceneController* scene = nullptr;
        platform::Window* window = nullptr;
        QWindow* desktop = nullptr;
        std::shared_ptr<browser::DocumentBrowserViewController> browser;
    };
    FirstScene launchIntoFirstScene() {
        launch();
        FirstScene first;
        auto scenes = platform::Application::shared().connectedScenes();
        EXPECT_EQ(scenes.size(), 1u);
        if (scenes.size() != 1) return first;
        first.scene = dynamic_cast<shell::SceneController*>(scenes[0]->delegate());
        if (!first.scene) return first;
        first.window = first.scene->window().get();
        first.desktop = shown(*first.window);
        first.browser = std::dynamic_pointer_cast<browser::DocumentBrowserViewController>(
            first.scene->documentBrowserViewController());
        return first;
    }
    // The window once it shows on the desktop.
    QWindow* shown(platform::Window& window) {
        QWindow* desktop = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            desktop = host->desktopWindow(window);
            return desktop && desktop->isVisible();
        }));
        return desktop;
    }
    static bool showsColour(QWindow* desktop, const platform::Rgba& colour) {
        QImage grabbed;
        return pumpUntil([&] {
            grabbed = desktop->screen()->grabWindow(desktop->winId()).toImage();
            return !grabbed.isNull() && near(grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2), colour);
        });
    }
    // The root view of the hub over the panes of its two stacks (the desktop is a tablet in full screen).
    static void expectPanesIn(shell::ApplicationViewController& hub, platform::Window& window) {
        auto* root = dynamic_cast<shell::ApplicationView*>(hub.view().get());
        ASSERT_TRUE(root);
        EXPECT_TRUE(dynamic_cast<browser::BrowserView*>(root->primaryView().get()));
        EXPECT_TRUE(dynamic_cast<browser::BrowserView*>(root->secondaryView().get()));
        EXPECT_EQ(root->primaryView()->window(), &window);
    }
    // The hub over its panes, its folder screen listing the folder, in the theme's paper colour.
    static void expectFolderShownIn(shell::ApplicationViewController& hub, platform::Window& window, QWindow* desktop,
                                    const std::string& path, const std::vector<std::string>& names) {
        expectPanesIn(hub, window);
        EXPECT_EQ(listedIn(hub, path, names.size()), names);
        const auto paper = hub.paperColor().rgba();
        ASSERT_TRUE(paper);
        EXPECT_TRUE(showsColour(desktop, *paper));
    }
    // The folder screen of the main pane: its path, and the names it lists (on a thread of its own).
    static std::vector<std::string> listedIn(shell::ApplicationViewController& hub, const std::string& path,
                                             size_t atLeast) {
        auto* stack = dynamic_cast<browser::BrowserViewController*>(hub.primaryBrowser());
        auto* folder = stack ? dynamic_cast<browser::FolderViewController*>(stack->currentItemViewController()) : nullptr;
        EXPECT_TRUE(folder);
        if (!folder) return {};
        EXPECT_EQ(folder->path(), path);
        std::vector<std::string> listed;
        EXPECT_TRUE(pumpUntil([&] {
            listed.clear();
            for (const auto& entry : folder->items()) listed.push_back(entry.name());
            return listed.size() >= atLeast;
        }));
        return listed;
    }

    // A click of the mouse at the middle of the view's rectangle, as the desktop delivers it.
    static void click(QWindow* desktop, const platform::View& view, platform::Rect rect) {
        const platform::Rect shown = view.convert(rect, nullptr);
        const QPointF point(shown.origin.x + shown.size.width / 2, shown.origin.y + shown.size.height / 2);
        QMouseEvent press(QEvent::MouseButtonPress, point, desktop->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(desktop, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, desktop->mapToGlobal(point), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(desktop, &release);
    }
    static void key(QWindow* desktop, int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(desktop, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(desktop, &release);
    }
    // Letters and "!" as the desktop's keys send them.
    static void type(QWindow* desktop, std::string_view text) {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            const int code = c == '!' ? Qt::Key_Exclam : Qt::Key_A + (upper ? c - 'A' : c - 'a');
            key(desktop, code, QString(QChar(c)), upper || c == '!' ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    // The row editor once it is first responder on the row; `what` names the step in a failure.
    static outline_view::IPhoneDocumentViewFieldEditor* editorOn(const outline_view::DocumentTaskView& outline,
                                                                 std::uint64_t row, const char* what) {
        outline_view::IPhoneDocumentViewFieldEditor* editor = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
            return editor && editor->isFirstResponder() && outline.editedRow() == row;
        })) << what;
        return editor;
    }
    // Starts editing the row as a double tap on it does.
    static outline_view::IPhoneDocumentViewFieldEditor* editRow(std::shared_ptr<outline_view::DocumentTaskView> outline,
                                                                std::uint64_t row, const char* what) {
        platform::RunLoop::main().post([outline, row] { outline->beginFieldEditorForRow(row); });
        return editorOn(*outline, row, what);
    }
    // ⌘K (Ctrl K on the desktop) hides the keyboard, as the user does.
    static void hideKeyboard(QWindow* desktop, outline_view::IPhoneDocumentViewFieldEditor& editor) {
        key(desktop, Qt::Key_K, "\x0b", Qt::ControlModifier);
        EXPECT_TRUE(pumpUntil([&] { return !editor.isFirstResponder(); })) << "Ctrl K hides the keyboard";
    }
    // The document screen of the pane once its rows are laid out.
    static document::OpenDocument* documentIn(shell::NavigationStack* pane) {
        document::OpenDocument* shown = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            shown = pane ? dynamic_cast<document::OpenDocument*>(pane->currentItemViewController()) : nullptr;
            return shown && shown->tree() && !shown->taskView()->rowDatas().empty();
        }, 30000)) << "the document's rows are shown";
        return shown;
    }
    // Starts editing the row, types "Xy", a backspace and "z!" with the desktop's keys, and hides
    // the keyboard. Answers the row's text as it must be then.
    static std::u16string typeIntoRow(QWindow* desktop, document::OpenDocument& screen, std::uint64_t row) {
        outline_view::IPhoneDocumentViewFieldEditor* editor =
            editRow(screen.taskView(), row, "the row editor becomes first responder");
        if (!editor) return {};
        std::u16string expected = editor->text();
        expected.insert(static_cast<std::size_t>(editor->selectedRange().location), u"Xz!");
        type(desktop, "Xy");
        key(desktop, Qt::Key_Backspace, "\b");
        type(desktop, "z!");
        EXPECT_TRUE(pumpUntil([&] { return editor->text() == expected; })) << "the keys reach the row editor";
        hideKeyboard(desktop, *editor);
        return expected;
    }
    // Every file below the folder and what it holds.
    static std::map<std::string, std::string> filesIn(const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) files[entry.path().string()] = platform::fileContents(entry.path().string());
        return files;
    }
    // The file's text with the line that held `from` holding `to`.
    static std::string replacedLine(std::string text, const std::u16string& from, const std::u16string& to) {
        const std::string before = platform::utf8(from), after = platform::utf8(to);
        std::size_t at = text.find(before);
        EXPECT_NE(at, std::string::npos) << before;
        if (at != std::string::npos) text.replace(at, before.size(), after);
        return text;
    }

    std::string container;
    std::unique_ptr<platform::QtHost> host;
    shell::ApplicationController* controller = nullptr;
};

// Below system 13 the delegate's one window starts in the document browser
// with the hub behind it; a folder of Documents brings the hub back.
TEST(Program, BelowSystemThirteenOneWindowStartsInTheBrowserAndAFolderOfDocumentsOpensTheHub) {
    ProgramRun run(12, 4);
    ASSERT_TRUE(run.host);
    run.launch();
    shell::ApplicationController* controller = run.controller;
    // The container's Documents folder, and the app lock with the settings sheets.
    EXPECT_EQ(controller->pathController()->localRoot(), run.container + "/Documents");
    EXPECT_TRUE(dynamic_cast<settings::SettingsSheetServices*>(controller->services().settings.get()));
    for (const char* sample : {"Hello.txt", "Tips & Tricks.txt"})
        EXPECT_TRUE(std::filesystem::exists(run.container + "/Documents/" + sample)) << sample;

    platform::Window& window = *controller->window();
    QWindow* desktop = run.shown(window);
    ASSERT_TRUE(desktop);
    EXPECT_FALSE(desktop->icon().isNull()) << "the windows show the chosen app icon";
    auto* browser = dynamic_cast<browser::DocumentBrowserViewController*>(window.rootViewController().get());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser, controller->documentBrowserViewController().get());
    EXPECT_TRUE(platform::Application::shared().connectedScenes().empty());

    browser->userPicks({platform::Url::file(run.container + "/Documents")});
    const auto& hub = controller->applicationViewController();
    EXPECT_EQ(window.rootViewController(), hub);
    EXPECT_EQ(shell::sharedStringFlags().CurrentDocumentURL, shell::WindowModeLocalDoc);
    ProgramRun::expectFolderShownIn(*hub, window, desktop, run.container + "/Documents",
                                    {"Hello.txt", "Tips & Tricks.txt"});
}

// From system 13 (the desktop's own version) each window is a scene: it starts
// in its own document browser; a folder of Documents shows a new hub over the
// folder browser, a document elsewhere opens alone, in the window's own mode.
TEST(Program, OnTheDesktopsSystemEachWindowIsASceneThatStartsInTheBrowserAndPresentsByWhatIsPicked) {
    ProgramRun run;
    ASSERT_TRUE(run.host);
    run.launch();
    ASSERT_TRUE(platform::Application::shared().device().systemAtLeast(13, 0));
    auto scenes = platform::Application::shared().connectedScenes();
    ASSERT_EQ(scenes.size(), 1u);
    auto* scene = dynamic_cast<shell::SceneController*>(scenes[0]->delegate());
    ASSERT_TRUE(scene);
    platform::Window& window = *scene->window();
    QWindow* desktop = run.shown(window);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(run.host->desktopWindow(*run.controller->window()), nullptr) << "the delegate's window stays off screen";
    auto browser = std::dynamic_pointer_cast<browser::DocumentBrowserViewController>(scene->documentBrowserViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(window.rootViewController(), browser);
    EXPECT_FALSE(scene->NewCloudFilePathURL());

    const std::string folder = run.container + "/Documents/Projects";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    { std::ofstream(folder + "/plan.txt") << "Plan:\n"; }
    browser->userPicks({platform::Url::file(folder)});
    auto hub = scene->applicationViewController();
    EXPECT_NE(hub, run.controller->applicationViewController());
    EXPECT_EQ(window.rootViewController(), hub);
    EXPECT_EQ(scene->NewCloudFilePathURL(), std::string(shell::WindowModeLocalDoc));
    ProgramRun::expectFolderShownIn(*hub, window, desktop, folder, {"plan.txt"});

    // Back in the browser, a document from elsewhere.
    window.setRootViewController(browser);
    const std::string elsewhere = run.container + "/elsewhere.txt";
    { std::ofstream(elsewhere) << "- a task\n"; }
    browser->userPicks({platform::Url::file(elsewhere)});
    EXPECT_EQ(scene->NewCloudFilePathURL(), std::string(shell::WindowModeNewCloud));
    EXPECT_EQ(window.rootViewController(), browser) << "the browser stays the root under a single document";
}

// The user's main path: "Hello.txt" opened with a click on its row in the
// folder screen, a row edited, typed into with the desktop's keys and left
// with Ctrl K: the file then holds the typed text,
// and nothing else in Documents changed.
TEST(Program, TextTypedWithTheDesktopsKeysIntoADocumentOfTheFolderScreenIsSavedWhenTheKeyboardHides) {
    ProgramRun run;
    ASSERT_TRUE(run.host);
    const auto [scene, window, desktop, browser] = run.launchIntoFirstScene();
    ASSERT_TRUE(desktop && browser);

    const std::string documents = run.container + "/Documents";
    const std::string hello = documents + "/Hello.txt";
    const std::map<std::string, std::string> before = ProgramRun::filesIn(documents);
    browser->userPicks({platform::Url::file(documents)});
    auto hub = scene->applicationViewController();
    ASSERT_TRUE(hub);
    ASSERT_EQ(ProgramRun::listedIn(*hub, documents, 2).size(), 2u);
    auto* folder = dynamic_cast<browser::FolderViewController*>(
        dynamic_cast<browser::BrowserViewController*>(hub->primaryBrowser())->currentItemViewController());
    ASSERT_TRUE(folder);
    std::optional<std::size_t> helloRow = folder->rowForItemAtPath(hello);
    ASSERT_TRUE(helloRow);
    ProgramRun::click(desktop, folder->folderView(), folder->folderView().rectForRow({0, static_cast<int>(*helloRow)}));

    // The desktop is a tablet in full screen: the document opens in the document pane.
    document::OpenDocument* screen = ProgramRun::documentIn(hub->secondaryBrowser());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->path(), hello);
    // A task row: "- Tasks start with a dash and a space".
    constexpr std::uint64_t row = 2;
    const std::u16string content = screen->sections().sectionAt(row)->content();
    const std::u16string typed = ProgramRun::typeIntoRow(desktop, *screen, row);
    ASSERT_FALSE(typed.empty());

    std::map<std::string, std::string> expected = before;
    expected[hello] = ProgramRun::replacedLine(before.at(hello), u"- " + content + u"\n", u"- " + typed + u"\n");
    EXPECT_TRUE(pumpUntil([&] { return platform::fileContents(hello) == expected[hello]; }))
        << platform::fileContents(hello);
    EXPECT_EQ(ProgramRun::filesIn(documents), expected);
    EXPECT_FALSE(screen->file().hasUnsavedChanges());
}

// On an open document a click on a row selects it and a double click starts
// editing it, with the caret where it was clicked.
TEST(Program, AClickOnARowOfADocumentSelectsItAndADoubleClickEditsIt) {
    ProgramRun run;
    ASSERT_TRUE(run.host);
    const auto [scene, window, desktop, browser] = run.launchIntoFirstScene();
    ASSERT_TRUE(desktop && browser);
    const std::string plan = run.container + "/Documents/Plan.txt";
    { std::ofstream(plan) << "Plan:\n\t- first\n\t- second\n\t- third\n"; }
    browser->userPicks({platform::Url::file(plan)});
    auto hub = scene->applicationViewController();
    ASSERT_TRUE(hub);
    document::OpenDocument* screen = ProgramRun::documentIn(hub->secondaryBrowser());
    ASSERT_TRUE(screen);
    std::shared_ptr<outline_view::DocumentTaskView> outline = screen->taskView();
    // A loaded document's rows are reloaded a tenth of a second later, which
    // clears the selection: the clicks come after that.
    pumpUntil([] { return false; }, 300);

    ProgramRun::click(desktop, *outline, outline->rectForRow(1));
    EXPECT_TRUE(pumpUntil([&] { return outline->selectedRows() == outline_view::RowIndexes{1}; }))
        << "a click selects the row";
    EXPECT_EQ(outline->editedRow(), outline_view::kRowNotFound) << "and edits nothing";

    ProgramRun::click(desktop, *outline, outline->rectForRow(3));
    ProgramRun::click(desktop, *outline, outline->rectForRow(3));
    auto* editor = ProgramRun::editorOn(*outline, 3, "a double click edits the row");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), u"third");
    EXPECT_EQ(editor->selectedRange(), (platform::Range{5, 0})) << "clicked beyond the text: the caret at its end";
    // The desktop's keyboard is a hardware one: the extra key row stays out of sight.
    ASSERT_TRUE(editor->accessoryView);
    EXPECT_TRUE(pumpUntil([&] {
        platform::Window* strip = editor->accessoryView->window();
        return strip && strip->alpha() == 0 && !strip->userInteractionEnabled();
    }));
    EXPECT_EQ(outline->selectedRows(), outline_view::RowIndexes{3});
}

// A new document of the folder screen takes a short outline typed with the desktop's keys: Return starts the next
// item, Tab and Shift-Tab indent and outdent, backspace at an item's start
// outdents it and then joins it to the item above. The file holds the outline
// once Ctrl K has hidden the keyboard.
TEST(Program, AnOutlineTypedWithReturnTabAndBackspaceIntoANewDocumentIsSavedAsTyped) {
    ProgramRun run;
    ASSERT_TRUE(run.host);
    const auto [scene, window, desktop, browser] = run.launchIntoFirstScene();
    ASSERT_TRUE(desktop && browser);
    const std::string documents = run.container + "/Documents";
    browser->userPicks({platform::Url::file(documents)});
    std::shared_ptr<shell::ApplicationViewController> hub = scene->applicationViewController();
    ASSERT_TRUE(hub);
    ASSERT_EQ(ProgramRun::listedIn(*hub, documents, 2).size(), 2u);
    const std::map<std::string, std::string> before = ProgramRun::filesIn(documents);

    platform::RunLoop::main().post([hub] { hub->newFile(); });
    document::OpenDocument* screen = nullptr;
    EXPECT_TRUE(pumpUntil([&] {
        shell::NavigationStack* pane = hub->secondaryBrowser();
        screen = pane ? dynamic_cast<document::OpenDocument*>(pane->currentItemViewController()) : nullptr;
        return screen && screen->tree() && !before.contains(screen->path()) && !screen->taskView()->rowDatas().empty();
    })) << "the new document opens in the document pane";
    ASSERT_TRUE(screen);
    const std::string path = screen->path();
    auto* editor = ProgramRun::editRow(screen->taskView(), 0, "the first row is edited");
    ASSERT_TRUE(editor);

    auto type = [&](std::string_view text) { ProgramRun::type(desktop, text); };
    auto returnKey = [&] { ProgramRun::key(desktop, Qt::Key_Return, "\r"); };
    type("Home");
    returnKey();
    type("milk");
    returnKey();
    type("eggs");
    returnKey();
    ProgramRun::key(desktop, Qt::Key_Tab, "\t");
    type("large");
    returnKey();
    ProgramRun::key(desktop, Qt::Key_Backtab, "", Qt::ShiftModifier);
    type("small");
    returnKey();
    ProgramRun::key(desktop, Qt::Key_Backspace, "\b");
    ProgramRun::key(desktop, Qt::Key_Backspace, "\b");
    type("!");
    const std::u16string outline = u"Home:\n\t- milk\n\t- eggs\n\t\t- large\n\t- small!\n";
    EXPECT_TRUE(pumpUntil([&] { return screen->tree()->textContent() == outline; }))
        << platform::utf8(screen->tree()->textContent());
    EXPECT_EQ(editor->text(), u"small!");

    ProgramRun::hideKeyboard(desktop, *editor);
    EXPECT_TRUE(pumpUntil([&] { return platform::fileContents(path) == platform::utf8(outline); }))
        << platform::fileContents(path);
    std::map<std::string, std::string> expected = before;
    expected[path] = platform::utf8(outline);
    EXPECT_EQ(ProgramRun::filesIn(documents), expected);
}

// A document picked in the system document browser outside Documents opens
// its editor over its platform document; typed into with the desktop's keys
// and closed with "Done", it is saved and the browser shows again.
TEST(Program, ADocumentPickedElsewhereOpensItsEditorAndIsSavedThroughItsPlatformDocumentOnDone) {
    ProgramRun run;
    ASSERT_TRUE(run.host);
    const auto [scene, window, desktop, browser] = run.launchIntoFirstScene();
    ASSERT_TRUE(desktop && browser);

    // Latin-1, as older documents often are.
    const std::string elsewhere = run.container + "/Caf\xc3\xa9.txt";
    { std::ofstream(elsewhere, std::ios::binary) << "Caf\xe9:\n\t- cr\xe8me\n\t- th\xe9\n"; }
    const std::map<std::string, std::string> documents = ProgramRun::filesIn(run.container + "/Documents");
    browser->userPicks({platform::Url::file(elsewhere)});
    EXPECT_EQ(scene->NewCloudFilePathURL(), std::string(shell::WindowModeNewCloud));
    auto hub = scene->applicationViewController();
    ASSERT_TRUE(hub);

    document::OpenDocument* screen = ProgramRun::documentIn(hub->secondaryBrowser());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->tree()->textContent(), u"Café:\n\t- crème\n\t- thé\n");
    const std::u16string typed = ProgramRun::typeIntoRow(desktop, *screen, 1);
    ASSERT_FALSE(typed.empty());
    std::string latin1;
    for (char16_t c : u"Café:\n\t- " + typed + u"\n\t- thé\n") latin1 += static_cast<char>(c);
    EXPECT_TRUE(pumpUntil([&] { return platform::fileContents(elsewhere) == latin1; }))
        << "the text is written through the platform document once the keyboard hides";

    std::shared_ptr<platform::UIButton> done = std::dynamic_pointer_cast<browser::BrowserView>(
        dynamic_cast<browser::BrowserViewController*>(hub->secondaryBrowser())->viewIfLoaded())->titlebar()->leftButton();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->titleLabel().text(), u"Done");
    std::shared_ptr<browser::Document> picked = screen->file().platformDocument();
    ProgramRun::click(desktop, *done, done->bounds());
    EXPECT_TRUE(pumpUntil([&] { return picked->state() == platform::DocumentState::Closed && !picked->hasUnsavedChanges(); }));
    EXPECT_TRUE(pumpUntil([&] { return !browser->presentedViewController(); })) << "the browser shows again";

    EXPECT_EQ(platform::fileContents(elsewhere), latin1);
    EXPECT_EQ(ProgramRun::filesIn(run.container + "/Documents"), documents) << "a single document is never synced";
}

// The folder screen's settings button and the document's Super+S key open
// the real settings sheet over the window's hub; its Close takes it away.
TEST(Program, TheFolderAndTheDocumentScreensOpenTheSettingsSheet) {
    ProgramRun run;
    ASSERT_TRUE(run.host);
    const auto [scene, window, desktop, browser] = run.launchIntoFirstScene();
    ASSERT_TRUE(desktop && browser);
    const std::string documents = run.container + "/Documents";
    browser->userPicks({platform::Url::file(documents)});
    auto hub = scene->applicationViewController();
    ASSERT_TRUE(hub);
    ProgramRun::listedIn(*hub, documents, 2);

    auto sheetShown = [&] {
        std::shared_ptr<settings::MyNavigationController> sheet;
        EXPECT_TRUE(pumpUntil([&] {
            platform::UIViewController* presented = hub->presentedViewController();
            sheet = std::dynamic_pointer_cast<settings::MyNavigationController>(
                presented ? presented->shared_from_this() : nullptr);
            return sheet && settings::SettingsViewController::showing();
        }));
        return sheet;
    };
    auto close = [&](settings::MyNavigationController& sheet) {
        auto* screen = dynamic_cast<settings::SettingsViewController*>(sheet.top());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->tableView().numberOfRows(1), 7);   // the Dropbox row comes with the sync
        ASSERT_TRUE(screen->navigationItem().rightItem);
        screen->navigationItem().rightItem->trigger();
        EXPECT_TRUE(pumpUntil([&] { return !hub->presentedViewController() && !settings::SettingsViewController::showing(); }));
    };

    auto* stack = dynamic_cast<browser::BrowserViewController*>(hub->primaryBrowser());
    ASSERT_TRUE(stack);
    auto* folder = dynamic_cast<browser::FolderViewController*>(stack->currentItemViewController());
    ASSERT_TRUE(folder);
    auto buttons = folder->toolbarItems();
    ASSERT_FALSE(buttons.empty());
    auto* settingsButton = dynamic_cast<platform::Control*>(buttons.front().get());
    ASSERT_TRUE(settingsButton);
    settingsButton->sendActions(platform::ControlEvent::TouchUpInside);
    auto fromFolder = sheetShown();
    ASSERT_TRUE(fromFolder);
    // The Dropbox screen makes its window's scene the one the sync's alerts show in.
    shell::setCurrentScene(nullptr);
    auto* root = dynamic_cast<settings::SettingsViewController*>(fromFolder->top());
    ASSERT_TRUE(root);
    root->tableView().tapRow({1, 0});
    EXPECT_TRUE(pumpUntil([&] { return dynamic_cast<settings::DropboxSettingsViewController*>(fromFolder->top()); }));
    EXPECT_EQ(shell::currentScene(), scene);
    fromFolder->popToRoot(false);
    EXPECT_TRUE(pumpUntil([&] { return fromFolder->top() == root; }));
    close(*fromFolder);

    ASSERT_TRUE(hub->openItem(documents + "/Hello.txt", false));
    document::OpenDocument* shown = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (shell::NavigationStack* each : {hub->secondaryBrowser(), hub->primaryBrowser()})
            if (auto* pane = dynamic_cast<browser::BrowserViewController*>(each))
                if ((shown = dynamic_cast<document::OpenDocument*>(pane->currentItemViewController()))) return true;
        return false;
    }));
    std::shared_ptr<outline_view::DocumentTaskView> outline = shown->taskView();
    ASSERT_TRUE(outline);
    ASSERT_TRUE(outline->becomeFirstResponder());
    EXPECT_TRUE(platform::Application::shared().handleKeyCommand(u"S", platform::modifier::Control));
    auto fromDocument = sheetShown();
    ASSERT_TRUE(fromDocument);
    close(*fromDocument);
}

}  // namespace
