// The document controller's title menu and what it hands to the output of
// the document: printing, PDF, mail, sharing and export.

#include <any>
#include <string>

#include "browser/menu_view.hpp"
#include "document/document_output.hpp"
#include "document/task_view_controller.hpp"
#include "document/title_menu.hpp"
#include "support/window_modes.hpp"

namespace document {

browser::MenuView* TaskViewController::pathViewPopupMenuView(browser::PathViewController&) {
    std::shared_ptr<browser::MenuView> menu = browser::MenuView::sharedInstance();
    fillTitleMenu(*menu, windowMode() == shell::WindowModeLocalDoc);
    menu->setTarget(weak_from_this());
    menu->setAction([this](browser::MenuView& chosen) { pathViewPopupMenuViewChoice(chosen); });
    return menu.get();
}

void TaskViewController::pathViewPopupMenuViewChoice(browser::MenuView& menu) {
    std::string keyword;
    if (!menu.selectedItems().empty())
        if (const auto* data = std::any_cast<std::string>(&menu.selectedItems().back()->userData)) keyword = *data;
    // The menu closes first: the operation may present a sheet or edit the title.
    menu.close();
    runMenuKeyword(*this, keyword);
}

DocumentOutput& TaskViewController::output() {
    if (!output_) output_ = std::make_unique<DocumentOutput>(*this);
    return *output_;
}

// What is handed out is what the window shows: the row being typed in, or a
// single document's text not yet autosaved, is written first.
void TaskViewController::handOut(void (DocumentOutput::*operation)()) {
    saveNow([this, alive = alive_.watch(), operation] {
        if (!alive.expired()) (output().*operation)();
    });
}

void TaskViewController::print(const void*) { handOut(&DocumentOutput::print); }
void TaskViewController::exportAsPDF() { handOut(&DocumentOutput::exportAsPDF); }
void TaskViewController::email(const void*) { handOut(&DocumentOutput::email); }
void TaskViewController::share(const void*) { handOut(&DocumentOutput::share); }
void TaskViewController::openIn(const void*) { handOut(&DocumentOutput::share); }
void TaskViewController::export_(const void*) { handOut(&DocumentOutput::exportCopy); }

}  // namespace document
