#include "document/projects_menu.hpp"

#include <string>

#include "browser/menu_view_item.hpp"
#include "model/nodewick_section.hpp"
#include "platform/foundation/localized.hpp"

namespace document {

void fillProjectsMenu(browser::MenuView& menu, const model::Tree* tree, bool queryRows) {
    std::vector<std::shared_ptr<browser::MenuViewItem>> rows;
    if (tree)
        for (model::Section* section : tree->enumeratorOfSubtreeSections()) {
            if (section->type() != model::SectionTypeProject) continue;
            std::any data;
            if (!queryRows)
                data = ProjectRowData(section->shared_from_this());
            else if (const auto* project = dynamic_cast<const model::NodewickSection*>(section))
                data = project->goToProjectSearchText();
            rows.push_back(browser::MenuViewItem::menuViewItem(section->content(), section->level() + 1, true, false,
                                                               std::move(data)));
        }
    menu.addItem(browser::MenuViewItem::menuViewItem(
        platform::localized(rows.empty() ? u"No Projects" : u"Go to Project..."), 0, false));
    for (auto& row : rows) menu.addItem(std::move(row));
}

}  // namespace document
