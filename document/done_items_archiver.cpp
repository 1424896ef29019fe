/*
 * Picks the done items that can be archived and moves them into the archive project, tagged with
 * the projects they came from. Picking and moving are separate steps, and the checks are all in
 * the first: moving takes its list as given, so a list from elsewhere must hold no item that
 * contains the archive.
 */
#include "document/done_items_archiver.hpp"

#include <iterator>
#include <memory>

#include "document/archive_project.hpp"
#include "model/change_batch.hpp"
#include "model/nodewick_section.hpp"
#include "model/tag.hpp"
#include "model/tree.hpp"
#include "platform/foundation/localized.hpp"

namespace document {

// Climbs from the item to the root and puts each named project in front, so a task in Report
// inside Work gives "Work / Report". The item itself counts when it is a project; outside any
// project the path is empty.
std::u16string projectPath(const model::Section& item) {
    std::u16string path;
    for (const model::Section* section = &item; section && !section->isRoot(); section = section->parent()) {
        if (section->type() != model::SectionTypeProject) continue;
        std::u16string name = projectName(*section);
        if (name.empty()) continue;
        path = path.empty() ? std::move(name) : name + u" / " + path;
    }
    return path;
}

std::vector<model::Section*> doneItemsToArchive(const model::Tree& tree) {
    const model::Section* archive = findArchiveProject(tree);
    std::vector<model::Section*> done;
    for (model::Section* item : tree.enumeratorOfSubtreeSections()) {
        if (!item->tagWithOnlyName(u"done") || isInArchive(*item, archive)) continue;
        // Holding the archive: moving it there would put it inside itself.
        if (archive && archive->isAncestor(item)) continue;
        done.push_back(item);
    }
    return model::Section::commonAncestorsForSections(done);
}

void archiveItems(model::Tree& tree, const std::vector<model::Section*>& items) {
    if (items.empty()) return;
    model::ChangeBatch batch(&tree);
    model::Section* archive = findArchiveProject(tree);
    if (!archive) {
        auto made = model::makeSection<model::NodewickSection>(platform::localized(u"Archive"));
        made->setType(model::SectionTypeProject);
        // The plain pointer is taken before the move empties `made`; it stays good because the
        // tree then holds the section.
        archive = made.get();
        tree.addSubtreeSectionsObject(std::move(made));
    }
    // Last first, each to the front: they end in document order, before what was archived earlier.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        // The path has to be read before the move, as afterwards the item's parents would lead to
        // the archive.
        const std::u16string path = projectPath(**item);
        if (!path.empty()) (*item)->addTag(model::Tag::tagWithName(u"project", model::Tag::validateTagValue(path)));
        // A null sibling means the front: for A, B, C, first C goes in, then B before it, then A.
        archive->insertChildrenObjectAfter((*item)->shared_from_this(), nullptr);
    }
}

}  // namespace document
