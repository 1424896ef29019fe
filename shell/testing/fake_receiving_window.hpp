#pragma once
// A window for the URL, activity and notification handlers' tests: a hub and
// a document browser (plain controllers), the mode as a plain string, and,
// for a scene's window, an editor that can be shown over the browser and
// whose closing is logged. The document browser's stand-in logs what it is
// asked to present.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/document_browser_provider.hpp"
#include "shell/receiving_window.hpp"

namespace shell {

class RecordingDocumentBrowser : public DocumentBrowserProvider {
public:
    std::shared_ptr<platform::UIViewController> makeDocumentBrowser() override {
        return std::make_shared<platform::UIViewController>();
    }
    bool showStatusBarD(platform::UIViewController&) override { return true; }
    void setShowStatusBarD(platform::UIViewController&, bool) override {}
    void presentDocumentAtURL(platform::UIViewController& browser, const std::string& path) override {
        log.push_back("present " + path);
        browsers.push_back(&browser);
    }
    void openDocumentAtURL(platform::UIViewController& browser, const std::string& path,
                           const std::u16string& search) override {
        log.push_back("open " + path + " searching " + std::string(search.begin(), search.end()));
        browsers.push_back(&browser);
    }
    void closePresentedEditor(ApplicationViewController&) override { log.push_back("close editor"); }
    void updateTintColor(platform::UIViewController&) override { log.push_back("tint"); }
    void updateBrowserStyle(platform::UIViewController&) override { log.push_back("style"); }
    std::vector<std::string> log;
    std::vector<platform::UIViewController*> browsers;
};

class FakeReceivingWindow : public ReceivingWindow {
public:
    explicit FakeReceivingWindow(bool scene) : scene_(scene) {
        window_->setRootViewController(hub_);
        window_->makeKeyAndVisible();
    }

    platform::Window* window() const override { return window_.get(); }
    std::shared_ptr<ApplicationViewController> hub() const override { return hub_; }
    std::shared_ptr<platform::UIViewController> documentBrowser() const override { return browser_; }
    std::string mode() const override { return mode_; }
    void setMode(std::string_view mode) override {
        mode_ = std::string(mode);
        log.push_back("mode " + mode_);
    }
    bool showsEditorOverBrowser() const override {
        return scene_ && window_->rootViewController() == browser_ && browser_->presentedViewController();
    }
    void closePresentedEditor() override {
        log.push_back("close editor");
        browser_->dismiss(false);
    }

    // The browser as root, showing a single document's editor over it.
    void showEditorOverBrowser() {
        mode_ = "NEWCLOUD";
        window_->setRootViewController(browser_);
        ASSERT_TRUE(browser_->present(editor, false));
    }

    std::shared_ptr<platform::UIViewController> editor = std::make_shared<platform::UIViewController>();
    std::vector<std::string> log;

private:
    bool scene_;
    std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, 768, 1024));
    std::shared_ptr<ApplicationViewController> hub_ = std::make_shared<ApplicationViewController>();
    std::shared_ptr<platform::UIViewController> browser_ = std::make_shared<platform::UIViewController>();
    std::string mode_ = "unset";
};

}  // namespace shell
