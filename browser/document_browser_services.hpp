/*
 * Lets the shell drive the browser through its provider interface without knowing the concrete
 * screen. It keeps no state: the browser or hub to act on comes with the call.
 */
#pragma once
// The system document browser as the application and scene delegates use it.

#include "shell/document_browser_provider.hpp"

namespace browser {

// Callers must keep the controller from makeDocumentBrowser themselves, since nothing here holds
// on to it.
class DocumentBrowserServices : public shell::DocumentBrowserProvider {
public:
    std::shared_ptr<platform::UIViewController> makeDocumentBrowser() override;
    bool showStatusBarD(platform::UIViewController& browser) override;
    void setShowStatusBarD(platform::UIViewController& browser, bool show) override;
    void presentDocumentAtURL(platform::UIViewController& browser, const std::string& filePath) override;
    void openDocumentAtURL(platform::UIViewController& browser, const std::string& filePath,
                           const std::u16string& searchString) override;
    void closePresentedEditor(shell::ApplicationViewController& hub) override;
    void updateTintColor(platform::UIViewController& browser) override;
    void updateBrowserStyle(platform::UIViewController& browser) override;
};

}  // namespace browser
