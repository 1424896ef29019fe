#include "browser/single_document.hpp"

#include "browser/document_view_controller.hpp"
#include "shell/application_view_controller.hpp"

namespace browser {
namespace {

DocumentViewController* documentIn(shell::NavigationStack* pane) {
    return pane ? dynamic_cast<DocumentViewController*>(pane->currentItemViewController()) : nullptr;
}

}  // namespace

void closeSingleDocument(shell::ApplicationViewController& hub) {
    DocumentViewController* document = documentIn(hub.primaryBrowser());
    if (!document) document = documentIn(hub.secondaryBrowser());
    if (document) document->dismissAVC();
}

}  // namespace browser
