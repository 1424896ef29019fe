/*
 * Fills a menu in two parts, tag names and then tag values, each under a header that says so when
 * its part is empty. The names come from tagMenuNames(); the kind decides which values are listed
 * and how their header reads.
 */
#include "document/tags_menu.hpp"

#include <algorithm>

#include "browser/menu_view_item.hpp"
#include "outline_view/default_tags.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"

namespace document {
namespace {

// Being stable, the sort leaves texts that differ only in case, such as "Home" and "home", in the
// order they came.
void sortCaseInsensitively(std::vector<std::u16string>& texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const std::u16string& a, const std::u16string& b) {
        return platform::lower(a) < platform::lower(b);
    });
}

}  // namespace

std::vector<std::u16string> tagMenuNames(const model::Tree* tree) {
    std::vector<std::u16string> names = tree ? tree->allTagNames() : std::vector<std::u16string>{};
    for (std::u16string& tag : outline_view::defaultTags())
        if (!tag.empty() && std::find(names.begin(), names.end(), tag) == names.end()) names.push_back(std::move(tag));
    // Comes after the merge, so default tags are mixed in among the document's own: "apple",
    // "Banana", "cherry".
    sortCaseInsensitively(names);
    return names;
}

void fillTagsMenu(browser::MenuView& menu, const model::Tree* tree, TagsMenuKind kind) {
    const std::vector<std::u16string> names = tagMenuNames(tree);
    std::vector<std::u16string> values;
    // Without a tree the values stay empty, which leads to the "No Values" or "No Tag with Values"
    // header below.
    if (tree) values = kind == TagsMenuKind::Tags ? tree->tagsAndOneValueArray() : tree->sectionTags();
    sortCaseInsensitively(values);

    menu.addItem(browser::MenuViewItem::menuViewItem(platform::localized(names.empty() ? u"No Tags" : u"Go to Tag..."),
                                                     0, false));
    // The names are stored without the sigil; it is put on for display here.
    for (const std::u16string& name : names) menu.addItem(browser::MenuViewItem::menuViewItem(u"@" + name, 1, true));
    if (!values.empty()) menu.addItem(browser::MenuViewItem::separatorItem());
    const bool tags = kind == TagsMenuKind::Tags;
    const char16_t* header = values.empty() ? (tags ? u"No Values" : u"No Tag with Values")
                                            : (tags ? u"Go to Values..." : u"Tag with Values...");
    menu.addItem(browser::MenuViewItem::menuViewItem(platform::localized(header), 0, false));
    for (const std::u16string& value : values) menu.addItem(browser::MenuViewItem::menuViewItem(value, 1, true));
}

}  // namespace document
