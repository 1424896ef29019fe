#pragma once
// What a hub makes its navigation of: its two navigation stacks, and the
// folder and document screens it pushes onto them. The screens sit above the
// shell, so the program installs a factory for its platform context; a hub
// of a context without one has no stacks and opens nothing.

#include <memory>
#include <string>

#include "shell/item_controller.hpp"
#include "shell/navigation_stack.hpp"

namespace shell {

class NavigationFactory {
public:
    virtual ~NavigationFactory() = default;
    virtual std::shared_ptr<NavigationStack> makeBrowserViewController() = 0;
    // The screen of the folder or document at the path; null when this kind
    // of screen cannot be made, and then nothing is opened.
    virtual std::shared_ptr<ItemController> makeFolderViewController(const std::string& path) = 0;
    virtual std::shared_ptr<ItemController> makeDocumentViewController(const std::string& path) = 0;
};

void setNavigationFactory(std::shared_ptr<NavigationFactory> factory);
// Null while none is installed.
NavigationFactory* navigationFactory();

}  // namespace shell
