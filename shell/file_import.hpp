#pragma once
// A file another program hands the app (a file opened with the program).
// Files the system copies into Documents' "Inbox" folder move up into
// Documents; a document already in Documents is shown as it is; a file
// elsewhere is taken where it stands. When a file of that name is there
// already the user chooses "Replace", "Keep Both" or "Stop".
// Only the imported file leaves the inbox, after its bytes are safely
// written (or dropped by "Stop"); the folder goes only once it is empty.
// A read or write that fails is shown, and nothing is written or removed.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/ui/view_controller.hpp"

namespace shell {

// Where the import shows itself: the document it made, and its alerts.
struct FileImportSite {
    std::function<void(const std::string& path)> presentDocument;
    std::function<void(std::shared_ptr<platform::UIViewController> alert)> presentAlert;
};

// One of the app's own documents (in Documents, outside its inbox): nothing is imported, it is shown.
bool isOwnDocument(const std::string& path);

// The bytes are read now; the alert's buttons write them later.
void importFile(const std::string& sourcePath, FileImportSite site);

// An alert without a title: the error's description and "OK".
std::shared_ptr<platform::UIViewController> errorAlert(const platform::Error& error);

}  // namespace shell
