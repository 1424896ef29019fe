#include "platform/host/headless/headless_document_picker_presenter.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/host/headless/headless_host.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

class Recorder : public DocumentPickerDelegate {
public:
    void didPickDocumentAtURL(DocumentPickerViewController&, const Url& url) override { picked.push_back(url.path()); }
    void wasCancelled(DocumentPickerViewController&) override { ++cancels; }
    std::vector<std::string> picked;
    int cancels = 0;
};

// The host installs it; each presented picker gets the path set for it, or a cancel.
TEST(HeadlessDocumentPickerPresenterTest, AnswersEachPickerWithTheFileSetForIt) {
    auto host = HeadlessHost::make({});
    ASSERT_TRUE(host);
    auto* presenter = dynamic_cast<HeadlessDocumentPickerPresenter*>(DocumentPickerPresenter::current());
    ASSERT_NE(presenter, nullptr);

    auto window = std::make_shared<Window>(Rect(0, 0, 800, 600));
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    const std::string file = path::append(FileManager::shared().tmp(), "plan.ft");
    ASSERT_TRUE(FileManager::shared().createFile(file, Bytes{'x'}, true));
    Recorder recorder;
    auto pick = [&] {
        auto picker = std::make_shared<DocumentPickerViewController>(std::vector<std::string>{"public.plain-text"},
                                                                     DocumentPickerMode::Import);
        picker->delegate = &recorder;
        ASSERT_TRUE(root->present(picker, false));
        (*host)->loop().runUntilIdle();
        (*host)->loop().advanceBy(1);   // the dismissal's animation
    };

    presenter->setChosenPath(file);
    pick();
    EXPECT_EQ(recorder.picked, std::vector<std::string>{path::append(FileManager::shared().inbox(), "plan.ft")});
    presenter->setChosenPath(std::nullopt);
    pick();
    EXPECT_EQ(recorder.cancels, 1);
    EXPECT_EQ(presenter->presentedTypes().size(), 2u);
    EXPECT_EQ(presenter->presentedTypes()[0], std::vector<std::string>{"public.plain-text"});
}

}  // namespace
}  // namespace platform
