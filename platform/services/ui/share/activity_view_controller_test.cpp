/*
 * Drives the share sheet through presentation, choice and dismissal, with system services that
 * record requests in place of the desktop's. The fixture sets up a window, a root controller and a
 * small text file; shown presents a sheet whose completion appends to results. A test then picks
 * an activity, lets the transitions finish and compares results with what the services, pasteboard
 * or files hold. The finishing step matters, because activities start after the sheet has been
 * dismissed.
 */
#include "platform/services/ui/share/activity_view_controller.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/host/headless/recording_system_services.hpp"
#include "platform/services/ui/print/print_panel_view_controller.hpp"
#include "platform/testing/graphics/recording_pdf_backend.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

namespace type = activity_type;

class ActivityViewControllerTest : public UiTestContext {
protected:
    ActivityViewControllerTest() {
        // install takes ownership, so the plain pointer is taken first. The tests use it to read
        // the recorded requests and to set the save location.
        auto recording = std::make_unique<RecordingSystemServices>();
        services = recording.get();
        SystemServices::install(std::move(recording));
        GraphicsEnvironment::current().setPdfBackend(std::make_shared<RecordingPdfBackend>());
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        settle();
        document = FileManager::shared().documents() + "/Groceries.txt";
        // The temporary stream closes at the end of this statement, so the contents are written
        // out before a test reads the file.
        std::ofstream(document) << "- milk\n- eggs\n";
    }
    // Returns with the sheet fully presented. The completion captures the fixture, so results
    // gathers the outcomes of each sheet a test shows, in the order they are reported.
    std::shared_ptr<ActivityViewController> shown(std::vector<ActivityItem> items) {
        auto sheet = std::make_shared<ActivityViewController>(std::move(items));
        sheet->completion = [this](std::optional<std::string> activity, bool completed) {
            results.emplace_back(std::move(activity), completed);
        };
        EXPECT_TRUE(root->present(sheet, true));
        finishTransitions();
        return sheet;
    }
    void finishTransitions() {
        // Moves time past the animated presentation or dismissal, then lets pending work settle.
        // Without it, checks would run before the dismissal closure has started the activity.
        advanceBy(0.5);
        settle();
    }
    // Turns the string_view constants into strings, so that the list compares directly with what
    // activityTypes returns.
    static std::vector<std::string> strings(std::initializer_list<std::string_view> types) {
        return std::vector<std::string>(types.begin(), types.end());
    }

    RecordingSystemServices* services = nullptr;
    std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::string document;
    std::vector<std::pair<std::optional<std::string>, bool>> results;
};

TEST_F(ActivityViewControllerTest, ActivitiesFollowTheItemsLessTheExcludedOnes) {
    // These controllers live on the stack and are never presented. That is enough here, since
    // activityTypes needs just the items and the exclusions, while perform would need shared
    // ownership for shared_from_this.
    EXPECT_EQ(ActivityViewController({std::u16string(u"x")}).activityTypes(),
              strings({type::CopyToPasteboard, type::SaveToFile, type::Mail, type::Print}));
    EXPECT_EQ(ActivityViewController({Url::file(document)}).activityTypes(),
              strings({type::CopyToPasteboard, type::SaveToFile, type::Mail, type::Print, type::OpenInApplication}));
    // A file that is no text can be saved, mailed and opened, not copied or printed.
    const std::string picture = FileManager::shared().documents() + "/picture.bin";
    // The length is passed because the literal contains zero bytes, and the first of them would
    // otherwise end the string.
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12);
    EXPECT_EQ(ActivityViewController({Url::file(picture)}).activityTypes(),
              strings({type::SaveToFile, type::Mail, type::OpenInApplication}));

    ActivityViewController excluding({Url::file(document)});
    // The first two types are never offered, so excluding them has no effect; Print is the one
    // that drops out.
    excluding.excludedActivityTypes = strings({type::PostToFacebook, type::PostToTwitter, type::Print});
    EXPECT_EQ(excluding.activityTypes(),
              strings({type::CopyToPasteboard, type::SaveToFile, type::Mail, type::OpenInApplication}));
    // With no items there is neither text nor file, so no activity is left to offer.
    EXPECT_TRUE(ActivityViewController({}).activityTypes().empty());
}

TEST_F(ActivityViewControllerTest, CopyPutsTheTextOnThePasteboard) {
    auto sheet = shown({std::u16string(u"555-1234")});
    sheet->perform(type::CopyToPasteboard);
    finishTransitions();
    EXPECT_EQ(Pasteboard::general().string(), u"555-1234");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::pair<std::optional<std::string>, bool>{std::string(type::CopyToPasteboard), true}));
    EXPECT_FALSE(AlertDriver::topPresented());

    // A file's text, and nothing twice: the sheet is gone after one choice.
    sheet = shown({Url::file(document)});
    sheet->perform(type::CopyToPasteboard);
    // The first call has already set chosen_, although the sheet is still being dismissed, so this
    // one returns at once. That is why no mail is recorded and results grows by one, from 1 to 2.
    sheet->perform(type::Mail);
    finishTransitions();
    EXPECT_EQ(Pasteboard::general().string(), u"- milk\n- eggs\n");
    EXPECT_EQ(results.size(), 2u);
    EXPECT_TRUE(services->mails().empty());
}

TEST_F(ActivityViewControllerTest, FilesAreSavedMailedAndOpenedThroughTheSystem) {
    // The returned pointer is dropped at the end of this statement. The closures made by perform
    // and run hold the sheet until its result is in.
    shown({Url::file(document)})->perform(type::OpenInApplication);
    finishTransitions();
    ASSERT_EQ(services->opened().size(), 1u);
    EXPECT_EQ(services->opened()[0].path(), document);

    shown({Url::file(document)})->perform(type::Mail);
    finishTransitions();
    ASSERT_EQ(services->mails().size(), 1u);
    EXPECT_EQ(services->mails()[0].attachmentPaths, std::vector<std::string>{document});
    // The subject comes from the first attachment's file name, without its folder.
    EXPECT_EQ(services->mails()[0].subject, u"Groceries.txt");

    // Saving where the user picks; a cancelled pick saves nothing.
    shown({Url::file(document)})->perform(type::SaveToFile);
    finishTransitions();
    // The name is asked for even though no save location has been set yet. The pick comes back
    // empty, which is the uncompleted result expected at results[2].
    EXPECT_EQ(services->saveQuestions().back(), u"Groceries.txt");
    const std::string target = containerRoot() + "/saved.txt";
    services->saveLocation = target;
    shown({std::u16string(u"plain words")})->perform(type::SaveToFile);
    finishTransitions();
    // With no file among the items, the name falls back to the default and the text itself is
    // written to the target.
    EXPECT_EQ(services->saveQuestions().back(), u"Shared Text.txt");
    auto saved = FileManager::shared().read(target);
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::string(saved->begin(), saved->end()), "plain words");

    // One result for each sheet, in order: the open, the mail, the cancelled save and the
    // completed save.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].second, true);
    EXPECT_EQ(results[1].second, true);
    EXPECT_EQ(results[2], (std::pair<std::optional<std::string>, bool>{std::string(type::SaveToFile), false}));
    EXPECT_EQ(results[3].second, true);
}

// A file saved onto itself, by its own path or through a link to its folder, is
// kept as it is; saved over another file it replaces it.
TEST_F(ActivityViewControllerTest, SavingAFileOntoItselfKeepsItAndSavingOverAnotherReplacesIt) {
    const std::string linkedFolder = containerRoot() + "/linked";
    std::filesystem::create_directory_symlink(FileManager::shared().documents(), linkedFolder);
    const std::string other = containerRoot() + "/other.txt";
    std::ofstream(other) << "old words\n";
    // The first two targets resolve to the document itself and must end before anything is
    // removed. The third is a different file that already exists, so it goes through removal and
    // copying.
    const std::string targets[] = {document, linkedFolder + "/Groceries.txt", other};
    for (const std::string& target : targets) {
        // Adds the target to failure messages, since the same checks run for three of them.
        SCOPED_TRACE(target);
        services->saveLocation = target;
        shown({Url::file(document)})->perform(type::SaveToFile);
        finishTransitions();
        // Reading the source as well as the target shows that saving didn't cost the user the
        // original. For the first target both are the same path.
        for (const std::string& file : {document, target}) {
            auto saved = FileManager::shared().read(file);
            ASSERT_TRUE(saved) << file;
            EXPECT_EQ(std::string(saved->begin(), saved->end()), "- milk\n- eggs\n") << file;
        }
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), (std::pair<std::optional<std::string>, bool>{std::string(type::SaveToFile), true}));
    }
}

TEST_F(ActivityViewControllerTest, PrintShowsThePrintPanelOnceTheSheetIsGoneAndCancelRunsNothing) {
    shown({std::u16string(u"- milk")})->perform(type::Print);
    finishTransitions();
    auto* panel = dynamic_cast<PrintPanelViewController*>(AlertDriver::topPresented());
    ASSERT_TRUE(panel);
    // The sheet is gone but the print panel is still waiting, so the completion must not have been
    // called yet.
    EXPECT_TRUE(results.empty());
    // The page fields start out as 1 and the page count, so the untouched panel holds a valid
    // range and closes instead of showing its message.
    panel->print();
    finishTransitions();
    ASSERT_EQ(services->printed().size(), 1u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::pair<std::optional<std::string>, bool>{std::string(type::Print), true}));

    // Cancelling adds a result with no activity type, which tells it apart from a chosen activity
    // that failed.
    shown({std::u16string(u"x")})->cancel();
    finishTransitions();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], (std::pair<std::optional<std::string>, bool>{std::nullopt, false}));
    EXPECT_FALSE(AlertDriver::topPresented());
}

TEST_F(ActivityViewControllerTest, ATouchOutsideTheSheetCancelsIt) {
    shown({std::u16string(u"x")});
    // The point lies near the window's corner, away from the sheet. The expected result is the
    // same as for the Cancel button: no type, not completed.
    TouchInjector(*window, loop()).tap({5, 5});
    finishTransitions();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::pair<std::optional<std::string>, bool>{std::nullopt, false}));
    EXPECT_FALSE(AlertDriver::topPresented());
}

}  // namespace
}  // namespace platform
