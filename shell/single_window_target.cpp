#include "shell/single_window_target.hpp"

#include "shell/application_controller.hpp"
#include "support/shared_string_flags.hpp"

namespace shell {

platform::Window* SingleWindowTarget::window() const { return delegate_.window().get(); }

std::shared_ptr<ApplicationViewController> SingleWindowTarget::hub() const {
    return delegate_.applicationViewController();
}

std::shared_ptr<platform::UIViewController> SingleWindowTarget::documentBrowser() const {
    return delegate_.documentBrowserViewController();
}

std::string SingleWindowTarget::mode() const { return sharedStringFlags().CurrentDocumentURL; }

void SingleWindowTarget::setMode(std::string_view mode) { sharedStringFlags().CurrentDocumentURL = std::string(mode); }

}  // namespace shell
