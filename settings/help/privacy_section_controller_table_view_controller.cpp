/*
 * The default constructor supplies the privacy document's title, heading prefix and HTML, and the
 * other constructor passes any such set on to MarkdownSectionController, which does the rest.
 */
#include "settings/help/privacy_section_controller_table_view_controller.hpp"

#include "platform/foundation/localized.hpp"

namespace settings {

PrivacySectionControllerTableViewController::PrivacySectionControllerTableViewController()
    : PrivacySectionControllerTableViewController(platform::localized(u"Privacy Policy"), u"<h1>",
                                                  documentHTML("Privacy")) {}

// The strings are moved along, but the HTML is only a view, so its text must outlive this call.
PrivacySectionControllerTableViewController::PrivacySectionControllerTableViewController(
    std::u16string pageTitle, std::u16string subheaderPrefix, std::u16string_view htmlTextContent)
    : MarkdownSectionController(std::move(pageTitle), std::move(subheaderPrefix), htmlTextContent) {}

// Makes section pages of this same class, so that they keep its behaviour instead of falling back
// to another page type.
std::shared_ptr<MarkdownSectionController> PrivacySectionControllerTableViewController::makeSectionPage(
    std::u16string pageTitle, std::u16string subheaderPrefix, std::u16string_view htmlTextContent) {
    return std::make_shared<PrivacySectionControllerTableViewController>(std::move(pageTitle),
                                                                         std::move(subheaderPrefix), htmlTextContent);
}

}  // namespace settings
