/*
 * Drives the picker through whole imports with the test standing in for the host. The fixture
 * installs a presenter that merely records who asked, presents a picker over a root controller and
 * lets the animations finish; each test then calls choose or cancel itself and advances time again
 * before it looks at the recording delegate. Files come from a folder under tmp, so the inbox
 * holds nothing but what the picker copied there.
 */
#include "platform/ui/document_picker_view_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Records the picker and gives no answer, which leaves the moment and kind of the reply to the
// test.
class CountingPresenter : public DocumentPickerPresenter {
public:
    void present(DocumentPickerViewController& picker) override { shown.push_back(&picker); }
    std::vector<DocumentPickerViewController*> shown;
};

class RecordingPickerDelegate : public DocumentPickerDelegate {
public:
    void didPickDocumentAtURL(DocumentPickerViewController& picker, const Url& url) override {
        // Sampled inside the callback, because only there can the order of dismissal and report be
        // seen.
        stillPresented = picker.presentingViewController() != nullptr;
        picked.push_back(url.path());
    }
    void wasCancelled(DocumentPickerViewController&) override { ++cancels; }
    void didFailToPickDocument(DocumentPickerViewController&, const Error& error) override { failures.push_back(error); }

    std::vector<std::string> picked;
    int cancels = 0;
    std::vector<Error> failures;
    // Starts as true so that a false can only come from a callback made after the dismissal.
    bool stillPresented = true;
};

class DocumentPickerTest : public UiTestContext {
protected:
    DocumentPickerTest() : window(std::make_shared<Window>(Rect(0, 0, 1024, 768))) {
        // The presenter has to be in place before a picker appears, as the picker looks it up just
        // once, on its first appearance.
        DocumentPickerPresenter::install(platformContext(), presenter);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        outside = path::append(FileManager::shared().tmp(), "outside");
        EXPECT_TRUE(FileManager::shared().createDirectory(outside, true));
    }

    // Returns after the picker has appeared, so the presenter has already been asked. Every call
    // makes a new picker, since a used one ignores further answers.
    std::shared_ptr<DocumentPickerViewController> presentPicker() {
        auto picker = std::make_shared<DocumentPickerViewController>(
            std::vector<std::string>{std::string(uti::kOutline), std::string(uti::kPlainText)},
            DocumentPickerMode::Import);
        picker->delegate = &delegate;
        EXPECT_TRUE(root->present(picker, true));
        advanceBy(1);   // the sheet's animations
        settle();
        return picker;
    }
    std::string outsideFile(const std::string& name, std::string_view text = "- a\n") {
        std::string file = path::append(outside, name);
        EXPECT_TRUE(FileManager::shared().createFile(file, Bytes(text.begin(), text.end()), true));
        return file;
    }

    std::shared_ptr<CountingPresenter> presenter = std::make_shared<CountingPresenter>();
    std::shared_ptr<Window> window;
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    RecordingPickerDelegate delegate;
    std::string outside;
};

TEST_F(DocumentPickerTest, AChosenFileArrivesAsACopyInTheInboxAfterThePickerHasGone) {
    auto picker = presentPicker();
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0], picker.get());
    // The comparison covers order as well as content: extensions follow the order of the document
    // types, without repeats.
    EXPECT_EQ(picker->acceptedExtensions(), (std::vector<std::string>{"nodewick", "ft", "txt", "text"}));

    const std::string source = outsideFile("notes.txt");
    picker->choose(source);
    picker->choose(outsideFile("other.txt"));   // only the first answer counts
    advanceBy(1);   // the sheet's animations
    settle();
    const std::string inbox = FileManager::shared().inbox();
    ASSERT_EQ(delegate.picked, std::vector<std::string>{path::append(inbox, "notes.txt")});
    EXPECT_FALSE(delegate.stillPresented);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(FileManager::shared().stat(source).exists) << "the original stays where it was";

    // A second import of the same name gets a free one.
    picker = presentPicker();
    // The first copy still occupies "notes.txt" in the inbox, so the stem "notes" gets "-1" before
    // its extension.
    picker->choose(source);
    advanceBy(1);   // the sheet's animations
    settle();
    EXPECT_EQ(delegate.picked.back(), path::append(inbox, "notes-1.txt"));
    EXPECT_EQ(presenter->shown.size(), 2u);
}

TEST_F(DocumentPickerTest, ACancelOrAFileThatCannotComeInHandsNothingOver) {
    // The returned pointer is a temporary that ends with this statement; the picker lives on
    // through the closure that finish hands to the dismissal.
    presentPicker()->cancel();
    advanceBy(1);   // the sheet's animations
    settle();
    EXPECT_EQ(delegate.cancels, 1);

    presentPicker()->choose(outsideFile("photo.png"));
    advanceBy(1);   // the sheet's animations
    settle();
    // The file was never created. Its "txt" extension passes the type check, so the failure comes
    // from the copy and carries the file system's error domain, unlike the refusal of "photo.png".
    presentPicker()->choose(path::append(outside, "vanished.txt"));
    advanceBy(1);   // the sheet's animations
    settle();
    ASSERT_EQ(delegate.failures.size(), 2u);
    EXPECT_EQ(delegate.failures[0].localizedDescription, u"“photo.png” is not a text document.");
    EXPECT_EQ(delegate.failures[1].domain, "NSPOSIXErrorDomain");
    EXPECT_TRUE(delegate.picked.empty());
    auto inboxed = FileManager::shared().contents(FileManager::shared().inbox());
    ASSERT_TRUE(inboxed);
    // The refused file never reached the copy and the failed copy left nothing behind.
    EXPECT_TRUE(inboxed->empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace platform
