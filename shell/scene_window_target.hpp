#pragma once
// A scene's window as the window that URLs and alarms act in from system 13:
// its root, its hub and document browser, the scene's own mode
// (NewCloudFilePathURL), and the single document's editor that the hub shows
// over the browser in "NEWCLOUD" mode, which the document browser closes.

#include "shell/receiving_window.hpp"

namespace shell {

class SceneController;

class SceneWindowTarget final : public ReceivingWindow {
public:
    explicit SceneWindowTarget(SceneController& scene) : scene_(scene) {}

    platform::Window* window() const override;
    std::shared_ptr<ApplicationViewController> hub() const override;
    std::shared_ptr<platform::UIViewController> documentBrowser() const override;
    std::string mode() const override;
    void setMode(std::string_view mode) override;
    bool showsEditorOverBrowser() const override;
    void closePresentedEditor() override;

private:
    SceneController& scene_;
};

}  // namespace shell
