#pragma once
// What the application and scene delegates need of the system document
// browser, which they bring in as the window's root at launch or connection.

#include <memory>
#include <string>

#include "platform/ui/view_controller.hpp"

namespace shell {

class ApplicationViewController;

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
    // Closes the single document the hub shows over the browser: its editor
    // saves it into its platform document and dismisses the hub.
    virtual void closePresentedEditor(ApplicationViewController& hub) = 0;
    // Tints the browser anew from the settings ("Tint Document Browser" and the editor colour).
    virtual void updateTintColor(platform::UIViewController& browser) = 0;
    // Shows the browser in the style of the settings ("Browser Style").
    virtual void updateBrowserStyle(platform::UIViewController& browser) = 0;
};

}  // namespace shell
