#include "document/archive_project.hpp"

#include "document/item_alarms.hpp"
#include "model/tree.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"

namespace document {

std::u16string projectName(const model::Section& project) {
    return platform::trimWhitespaceAndNewlines(contentWithoutTags(project));
}

model::Section* findArchiveProject(const model::Tree& tree) {
    const std::u16string archive = platform::foldCD(platform::localized(u"Archive"));
    for (model::Section* section : tree.enumeratorOfSubtreeSections())
        if (section->type() == model::SectionTypeProject && platform::foldCD(projectName(*section)) == archive)
            return section;
    return nullptr;
}

bool isInArchive(const model::Section& item, const model::Section* archive) {
    return archive && (&item == archive || item.isAncestor(archive));
}

}  // namespace document
