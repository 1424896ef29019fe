#pragma once
// How the navigation makes a document screen for a path: the document
// subsystem, above the browser, installs its factory once per platform
// context. Without one no document opens.

#include <memory>
#include <string>

namespace browser {

class DocumentViewController;

class DocumentViewControllerFactory {
public:
    virtual ~DocumentViewControllerFactory() = default;
    // A new document screen for the file; it reads nothing until it is shown.
    virtual std::shared_ptr<DocumentViewController> makeDocumentViewController(const std::string& path) = 0;
};

void setDocumentViewControllerFactory(std::shared_ptr<DocumentViewControllerFactory> factory);
// Null while none is installed.
DocumentViewControllerFactory* documentViewControllerFactory();

}  // namespace browser
