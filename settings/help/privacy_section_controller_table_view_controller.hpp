#pragma once
// The privacy policy: the bundle's "Privacy" document as a drill-down of
// pages, without a tool bar.

#include "settings/help/markdown_section_controller.hpp"

namespace settings {

class PrivacySectionControllerTableViewController : public MarkdownSectionController {
public:
    PrivacySectionControllerTableViewController();
    PrivacySectionControllerTableViewController(std::u16string pageTitle, std::u16string subheaderPrefix,
                                                std::u16string_view htmlTextContent);

protected:
    std::shared_ptr<MarkdownSectionController> makeSectionPage(std::u16string pageTitle, std::u16string subheaderPrefix,
                                                               std::u16string_view htmlTextContent) override;
};

}  // namespace settings
