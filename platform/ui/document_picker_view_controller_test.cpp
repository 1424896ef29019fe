#include "platform/ui/document_picker_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

struct RecordingPickerDelegate : DocumentPickerDelegate {
    void didPick(DocumentPickerViewController& picker, std::vector<Url> urls) override {
        for (const Url& url : urls) picked.push_back(url.path());
        presentedWhenTold = picker.presentingViewController() != nullptr;
        ++calls;
    }
    void wasCancelled(DocumentPickerViewController&) override {
        ++cancelled;
        ++calls;
    }
    std::vector<std::string> picked;
    int cancelled = 0, calls = 0;
    bool presentedWhenTold = true;
};

class DocumentPickerTest : public UiTestContext {
protected:
    DocumentPickerTest() {
        documents = FileManager::shared().documents();
        home = path::append(containerRoot(), "home");
        EXPECT_TRUE(FileManager().createDirectory(home, false));
        root = std::make_shared<UIViewController>();
        window = std::make_shared<Window>(Rect(0, 0, 768, 1024));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    std::string make(const std::string& folder, const std::string& name, std::string text = "x") {
        std::string p = path::append(folder, name);
        EXPECT_TRUE(FileManager().createDirectory(folder, true));
        EXPECT_TRUE(FileManager().createFile(p, Bytes(text.begin(), text.end()), true));
        return p;
    }
    std::shared_ptr<DocumentPickerViewController> present(std::shared_ptr<DocumentPickerViewController> picker) {
        picker->providerFolders = {home};
        picker->delegate = &delegate;
        EXPECT_TRUE(root->present(picker, false));
        settle();
        return picker;
    }
    std::string read(const std::string& p) {
        auto bytes = FileManager().read(p);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
    }

    std::string documents, home;
    RecordingPickerDelegate delegate;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<Window> window;
};

TEST_F(DocumentPickerTest, ImportListsFoldersThenDocumentsOfItsTypesAndCopiesThePickIntoTheInboxUnderAFreeName) {
    std::string picked = make(home, "notes.txt", "new");
    make(home, "photo.png");
    make(home, ".hidden.txt");
    ASSERT_TRUE(FileManager().createDirectory(path::append(home, "Zeta"), false));
    make(path::append(documents, "Inbox"), "notes.txt", "older");
    auto picker = present(std::make_shared<DocumentPickerViewController>(std::vector<std::string>{"public.plain-text"},
                                                                         PickerMode::Import));
    EXPECT_EQ(picker->modalPresentationStyle, PresentationStyle::FormSheet);
    EXPECT_EQ(picker->entries(), (std::vector<std::string>{documents, home}));
    picker->browse(home);
    EXPECT_EQ(picker->entries(), (std::vector<std::string>{path::append(home, "Zeta"), picked}));

    picker->userPicks(Url::file(picked));
    EXPECT_EQ(delegate.calls, 0) << "the delegate hears on a later turn";
    settle();
    const std::string copy = path::append(documents, "Inbox/notes 2.txt");
    EXPECT_EQ(delegate.picked, std::vector<std::string>{copy});
    EXPECT_FALSE(delegate.presentedWhenTold) << "the sheet is gone first";
    EXPECT_EQ(read(copy), "new");
    EXPECT_EQ(read(picked), "new") << "the original stays";
    EXPECT_EQ(read(path::append(documents, "Inbox/notes.txt")), "older");

    picker->userPicks(Url::file(picked));
    settle();
    EXPECT_EQ(delegate.calls, 1) << "a picker answers once";
}

TEST_F(DocumentPickerTest, ExportCopiesTheFilesIntoTheChosenFolderAndListsFoldersOnly) {
    std::string source = make(documents, "plan.txt", "plan");
    make(home, "plan.txt", "theirs");
    auto picker = present(std::make_shared<DocumentPickerViewController>(std::vector<Url>{Url::file(source)}));
    EXPECT_EQ(picker->mode(), PickerMode::Export);
    picker->browse(home);
    EXPECT_TRUE(picker->entries().empty()) << "documents are not offered when exporting";

    picker->userExportsTo(home);
    settle();
    EXPECT_EQ(delegate.picked, std::vector<std::string>{path::append(home, "plan 2.txt")});
    EXPECT_EQ(read(path::append(home, "plan 2.txt")), "plan");
    EXPECT_EQ(read(path::append(home, "plan.txt")), "theirs");
    EXPECT_EQ(read(source), "plan");
}

TEST_F(DocumentPickerTest, CancelAndAFailedCopyDismissAndTellTheDelegateNothingWasPicked) {
    auto cancelled = present(std::make_shared<DocumentPickerViewController>(std::vector<std::string>{"public.text"},
                                                                            PickerMode::Import));
    cancelled->userCancels();
    settle();
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // A file where the folder should be: the export cannot land there.
    std::string source = make(documents, "plan.txt");
    std::string notAFolder = make(home, "in the way");
    auto failing = present(std::make_shared<DocumentPickerViewController>(std::vector<Url>{Url::file(source)}));
    failing->userExportsTo(notAFolder);
    settle();
    EXPECT_EQ(delegate.cancelled, 2);
    EXPECT_TRUE(delegate.picked.empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace platform
