#pragma once
// The application delegate's one window as the window that URLs, activities
// and notifications act in before system 13: its root, its hub and document
// browser, and the process-wide mode (CurrentDocumentURL).

#include "shell/receiving_window.hpp"

namespace shell {

class ApplicationController;

class SingleWindowTarget final : public ReceivingWindow {
public:
    explicit SingleWindowTarget(const ApplicationController& delegate) : delegate_(delegate) {}

    platform::Window* window() const override;
    std::shared_ptr<ApplicationViewController> hub() const override;
    std::shared_ptr<platform::UIViewController> documentBrowser() const override;
    std::string mode() const override;
    void setMode(std::string_view mode) override;

private:
    const ApplicationController& delegate_;
};

}  // namespace shell
