/*
 * Collects the links and phone numbers of a tree's items and lists them as menu rows. Items tagged
 * done are left out once, up front, and the remaining list is then scanned twice, which puts the
 * links before the numbers. The menu keeps that order below its heading row.
 */
#include "document/links_menu.hpp"

#include "browser/menu_view_item.hpp"
#include "platform/foundation/data_detector.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"

namespace document {

std::vector<std::u16string> linksInTree(const model::Tree& tree) {
    std::vector<const model::Section*> candidates;
    for (model::Section* section : tree.enumeratorOfSubtreeSections())
        if (!section->tagWithOnlyName(u"done")) candidates.push_back(section);

    std::vector<std::u16string> links;
    const platform::DataDetector linkDetector(platform::DataDetector::Link);
    for (const model::Section* section : candidates)
        for (const platform::DataDetectorMatch& match : linkDetector.matches(section->content()))
            links.push_back(platform::u16(match.url));

    const platform::DataDetector phoneDetector(platform::DataDetector::PhoneNumber);
    const platform::DataDetector dateDetector(platform::DataDetector::Date);
    for (const model::Section* section : candidates)
        for (const platform::DataDetectorMatch& match : phoneDetector.matches(section->content())) {
            const std::u16string& number = match.phoneNumber;
            // A number such as "555 1234" is dropped for its blank. The search for a date runs on
            // the matched number alone, not on the item's whole text.
            if (number.find(u' ') != std::u16string::npos || dateDetector.firstMatch(number)) continue;
            links.push_back(u"tel:" + number);
        }
    return links;
}

void fillLinksMenu(browser::MenuView& menu, const model::Tree* tree) {
    // A null tree gives an empty list, so the menu then holds the "No Links" row alone.
    const std::vector<std::u16string> links = tree ? linksInTree(*tree) : std::vector<std::u16string>{};
    menu.addItem(browser::MenuViewItem::menuViewItem(platform::localized(links.empty() ? u"No Links" : u"Link..."), 0,
                                                     false));
    for (const std::u16string& link : links) menu.addItem(browser::MenuViewItem::menuViewItem(link, 1, true));
}

}  // namespace document
