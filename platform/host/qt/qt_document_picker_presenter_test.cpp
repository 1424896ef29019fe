/*
 * Runs a real host in a temporary directory and checks that it installs this presenter, how the
 * filter is worded, and that a picker presented without the widget application reports one cancel
 * and no pick.
 */
#include "platform/host/qt/qt_document_picker_presenter.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "platform/testing/qt/qt_event_pump.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Counts the answers, so that a second cancel or a stray pick would show.
class Recorder : public DocumentPickerDelegate {
public:
    void didPickDocumentAtURL(DocumentPickerViewController&, const Url&) override { ++picks; }
    void wasCancelled(DocumentPickerViewController&) override { ++cancels; }
    int picks = 0, cancels = 0;
};

// The dialog's filter lists the picker's extensions. These tests run under the
// plain GUI application, where no file dialog can open: the host's picker then
// says so and gives up instead of hanging.
TEST(QtDocumentPickerPresenterTest, TheFilterListsTheExtensionsAndWithoutTheWidgetApplicationAPickerIsCancelled) {
    ensureGuiApplication();
    auto root = (std::filesystem::temp_directory_path() / "rellumo-qt-picker-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so root must be a writable string and
    // holds the real path afterwards.
    ASSERT_TRUE(mkdtemp(root.data()));
    {
        // The inner block ends the host before its directory is removed.
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        QtHost::Options options;
        options.containerRoot = root;
        auto host = QtHost::make(argc, argv, options);
        ASSERT_TRUE(host);
        // Making the host is what sets the current presenter.
        ASSERT_NE(dynamic_cast<QtDocumentPickerPresenter*>(DocumentPickerPresenter::current()), nullptr);
        EXPECT_EQ(QtDocumentPickerPresenter::nameFilter({"nodewick", "ft", "txt"}), "Documents (*.nodewick *.ft *.txt)");
        auto window = std::make_shared<Window>(Rect(0, 0, 400, 300));
        auto controller = std::make_shared<UIViewController>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        Recorder recorder;
        auto picker = std::make_shared<DocumentPickerViewController>(std::vector<std::string>{"public.plain-text"},
                                                                     DocumentPickerMode::Import);
        picker->delegate = &recorder;
        ASSERT_TRUE(controller->present(picker, false));
        // The cancel is posted to the run loop, so events must be pumped before it arrives.
        EXPECT_TRUE(pumpUntil([&] { return recorder.cancels == 1; }));
        EXPECT_EQ(recorder.picks, 0);
        window.reset();
    }
    std::error_code ignored;
    // With an error code the removal does not throw, and a failed cleanup does not fail the test.
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
}  // namespace platform
