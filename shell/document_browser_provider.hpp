#pragma once
// What the application delegate needs of the system document browser, which
// the single-window app brings in as the window's root at launch.

#include <memory>
#include <string>

#include "platform/ui/view_controller.hpp"

namespace shell {

class DocumentBrowserProvider {
public:
    virtual ~DocumentBrowserProvider() = default;
    virtual std::shared_ptr<platform::UIViewController> makeDocumentBrowser() = 0;
    virtual bool showStatusBarD(platform::UIViewController& browser) = 0;
    virtual void setShowStatusBarD(platform::UIViewController& browser, bool show) = 0;
    // Presents the item, which sets the window's mode and rebuilds its root.
    virtual void presentDocumentAtURL(platform::UIViewController& browser, const std::string& filePath) = 0;
    // Opens the document as presentDocumentAtURL does and puts the text into its search.
    virtual void openDocumentAtURL(platform::UIViewController& browser, const std::string& filePath,
                                   const std::u16string& searchString) = 0;
};

}  // namespace shell
