#include "document/archive_re_use.hpp"

#include <memory>
#include <string>
#include <vector>

#include "document/archive_project.hpp"
#include "model/change_batch.hpp"
#include "model/root_section.hpp"
#include "model/tree.hpp"

namespace document {

namespace {

struct Archived {
    model::SectionPtr item;
    std::u16string project;
};

// The archived items with a @project tag, in document order; a value that
// names a done project's path ("done") is not taken back.
std::vector<Archived> archivedItems(model::Section& archive) {
    std::vector<Archived> items;
    for (model::Section* item : archive.descendants()) {
        std::optional<model::Tag> tag = item->tagWithOnlyName(u"project");
        if (!tag) continue;
        std::u16string value = tag->value().value_or(u"");
        if (value.find(u"done") != std::u16string::npos) continue;
        items.push_back({item->shared_from_this(), std::move(value)});
    }
    return items;
}

void moveIntoTheirProjects(const model::Tree& tree, std::vector<Archived>& items) {
    std::vector<model::SectionPtr> projects;
    for (model::Section* section : tree.enumeratorOfSubtreeSections())
        if (section->type() == model::SectionTypeProject) projects.push_back(section->shared_from_this());
    for (const model::SectionPtr& project : projects) {
        const std::u16string name = projectName(*project);
        for (auto item = items.begin(); item != items.end();) {
            // An archived project names itself; it cannot go into itself or below itself.
            const bool fits = item->project == name && project != item->item && !project->isAncestor(item->item.get());
            if (!fits) {
                ++item;
                continue;
            }
            project->addChildrenObject(item->item);
            item = items.erase(item);
        }
    }
}

void moveChildrenToTopLevel(model::Tree& tree, model::Section& archive) {
    std::vector<model::SectionPtr> children;
    for (model::Section* child : archive.enumeratorOfChildren()) children.push_back(child->shared_from_this());
    // After the archive's top-level line, in their order.
    model::Section* after = &archive;
    while (after->parent() && !after->parent()->isRoot()) after = after->parent();
    for (const model::SectionPtr& child : children) {
        tree.rootSection()->insertChildrenObjectAfter(child, after);
        after = child.get();
    }
}

// The lines carrying a tag of that name.
std::vector<model::Section*> taggedWith(const model::Tree& tree, std::u16string_view name) {
    std::vector<model::Section*> tagged;
    for (model::Section* section : tree.enumeratorOfSubtreeSections())
        if (section->tagWithOnlyName(name)) tagged.push_back(section);
    return tagged;
}

void removeFirstTag(const std::vector<model::Section*>& sections, std::u16string_view name) {
    for (model::Section* section : sections)
        if (std::optional<model::Tag> tag = section->tagWithOnlyName(name)) section->removeTag(*tag);
}

}  // namespace

void reUseArchive(model::Tree& tree, const ReUseStep& step, const std::function<void()>& archiveDeleted) {
    if (model::Section* found = findArchiveProject(tree)) {
        model::SectionPtr archive = found->shared_from_this();
        std::vector<Archived> items = archivedItems(*archive);
        if (!items.empty()) step([&] {
                model::ChangeBatch batch(&tree);
                moveIntoTheirProjects(tree, items);
            });
        step([&] {
            {
                model::ChangeBatch batch(&tree);
                moveChildrenToTopLevel(tree, *archive);
            }
            {
                model::ChangeBatch batch(&tree);
                archive->removeFromParent();
            }
            if (archiveDeleted) archiveDeleted();
        });
    }
    const std::vector<model::Section*> projectTagged = taggedWith(tree, u"project");
    const std::vector<model::Section*> doneTagged = taggedWith(tree, u"done");
    if (projectTagged.empty() && doneTagged.empty()) return;
    step([&] {
        model::ChangeBatch batch(&tree);
        removeFirstTag(projectTagged, u"project");
        removeFirstTag(doneTagged, u"done");
    });
}

}  // namespace document
