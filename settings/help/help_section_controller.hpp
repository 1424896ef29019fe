#pragma once
// The help: the bundle's "Help" document as a drill-down of pages, with
// tool-bar buttons that print the whole help document and show the
// prepared single-page help.

#include <memory>

#include "settings/help/markdown_section_controller.hpp"

namespace platform {
class BarButtonItem;
}

namespace settings {

class HelpSectionController : public MarkdownSectionController {
public:
    HelpSectionController();
    HelpSectionController(std::u16string pageTitle, std::u16string subheaderPrefix,
                          std::u16string_view htmlTextContent);

    void viewWillAppear(bool animated) override;
    // Prints the whole help document, whichever page is shown.
    void printContent();
    // Presents the single-page help as a page sheet.
    void showHelp();

protected:
    std::shared_ptr<MarkdownSectionController> makeSectionPage(std::u16string pageTitle, std::u16string subheaderPrefix,
                                                               std::u16string_view htmlTextContent) override;

private:
    std::shared_ptr<platform::BarButtonItem> printButton_;
};

}  // namespace settings
