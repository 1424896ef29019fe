#pragma once
// The help: the bundle's "Help" document as a drill-down of pages, with a
// tool-bar button that shows the prepared single-page help.

#include "settings/help/markdown_section_controller.hpp"

namespace settings {

class HelpSectionController : public MarkdownSectionController {
public:
    HelpSectionController();
    HelpSectionController(std::u16string pageTitle, std::u16string subheaderPrefix,
                          std::u16string_view htmlTextContent);

    void viewWillAppear(bool animated) override;
    // Presents the single-page help as a page sheet.
    void showHelp();

protected:
    std::shared_ptr<MarkdownSectionController> makeSectionPage(std::u16string pageTitle, std::u16string subheaderPrefix,
                                                               std::u16string_view htmlTextContent) override;
};

}  // namespace settings
