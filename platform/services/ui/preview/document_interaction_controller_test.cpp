/*
 * Runs file previews against a recording system service and real files in the test's container.
 * The delegate deletes the source file when the preview ends, so the tests can show that the copy
 * handed to the opener stands on its own. The recorder also decides whether opening succeeds and
 * where the user chooses to save. Since the end of a preview is posted to the main loop, tests
 * call settle() before checking it.
 */
#include "platform/services/ui/preview/document_interaction_controller.hpp"

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/host/headless/recording_system_services.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {
namespace {

// Deletes its file when the preview ends, as the document screen does.
struct DeletingDelegate : DocumentInteractionControllerDelegate {
    UIViewController* viewControllerForPreview(DocumentInteractionController&) override { return presenter; }
    void didEndPreview(DocumentInteractionController& controller) override {
        ++ended;
        std::filesystem::remove(controller.url().path());
    }
    UIViewController* presenter = nullptr;
    int ended = 0;
};

class DocumentInteractionControllerTest : public UiTestContext {
protected:
    DocumentInteractionControllerTest() {
        auto recording = std::make_unique<RecordingSystemServices>();
        // Kept for the tests' use; SystemServices owns the recorder from the next line on.
        services = recording.get();
        SystemServices::install(std::move(recording));
        pdf = FileManager::shared().tmp() + "/Groceries.pdf";
        std::ofstream(pdf) << "%PDF-1.4 pages";
        delegate.presenter = presenter.get();
    }
    RecordingSystemServices* services = nullptr;
    std::shared_ptr<UIViewController> presenter = std::make_shared<UIViewController>();
    DeletingDelegate delegate;
    std::string pdf;
};

TEST_F(DocumentInteractionControllerTest, APreviewIsACopyTheOwnerMayDeleteItsFileUnder) {
    auto controller = DocumentInteractionController::make(Url::file(pdf));
    controller->delegate = &delegate;
    ASSERT_TRUE(controller->presentPreview(true));
    // The end may not arrive inside presentPreview: the caller gets its answer first, and the file
    // is deleted a turn later.
    EXPECT_EQ(delegate.ended, 0);
    settle();
    EXPECT_EQ(delegate.ended, 1);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    const std::string copy = controller->previewPath();
    EXPECT_EQ(copy, FileManager::shared().caches() + "/Previews/Groceries.pdf");
    auto bytes = FileManager::shared().read(copy);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "%PDF-1.4 pages");
    ASSERT_EQ(services->opened().size(), 1u);
    // The opener must get the copy's path, as the source is already gone by now.
    EXPECT_EQ(services->opened()[0].path(), copy);

    // The same name again replaces the last copy.
    std::ofstream(pdf) << "%PDF-1.4 newer";
    // A new controller for the same file name resolves to the same copy, so the old bytes must be
    // removed first.
    auto again = DocumentInteractionController::make(Url::file(pdf));
    again->delegate = &delegate;
    ASSERT_TRUE(again->presentPreview(true));
    // Read without settling: the copying is done by the time presentPreview returns.
    bytes = FileManager::shared().read(copy);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "%PDF-1.4 newer");
}

TEST_F(DocumentInteractionControllerTest, AFileNoProgramShowsIsOfferedToBeSavedWhereTheUserChooses) {
    services->openSucceeds = false;
    const std::string target = containerRoot() + "/Kept.pdf";
    // No answer stands for a cancelled save and must come first, because the second round creates
    // the target that the first expects to be missing.
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>(target)}) {
        services->saveLocation = answer;
        // Written anew for both rounds, since the delegate deletes the file as the first preview
        // ends.
        std::ofstream(pdf) << "%PDF-1.4 pages";
        auto controller = DocumentInteractionController::make(Url::file(pdf));
        controller->delegate = &delegate;
        ASSERT_TRUE(controller->presentPreview(true));
        settle();
        EXPECT_EQ(services->saveQuestions().back(), u"Groceries.pdf");
        EXPECT_EQ(std::filesystem::exists(target), answer.has_value());
    }
    auto bytes = FileManager::shared().read(target);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "%PDF-1.4 pages");
    // One question a round: a cancelled save is not asked again.
    EXPECT_EQ(services->saveQuestions().size(), 2u);
}

TEST_F(DocumentInteractionControllerTest, NoPreviewWithoutAControllerOrAFile) {
    auto controller = DocumentInteractionController::make(Url::file(pdf));
    EXPECT_FALSE(controller->presentPreview(true));
    controller->delegate = &delegate;
    // With a delegate but no controller from it, the preview is refused just as without a
    // delegate.
    delegate.presenter = nullptr;
    EXPECT_FALSE(controller->presentPreview(true));
    delegate.presenter = presenter.get();
    EXPECT_FALSE(DocumentInteractionController::make(Url::file(pdf + ".missing"))->presentPreview(true));
    // A web address is refused by isFile() before anything is copied.
    auto web = DocumentInteractionController::make(*Url::parse("https://example.com/a.pdf"));
    web->delegate = &delegate;
    EXPECT_FALSE(web->presentPreview(true));
    // Lets a wrongly posted end run, so that the zero below means something.
    settle();
    EXPECT_EQ(delegate.ended, 0);
    EXPECT_TRUE(services->opened().empty());
}

}  // namespace
}  // namespace platform
