#pragma once
// The archive project of a document: the first project, in document order,
// whose name is the localised "Archive", ignoring case and diacritics.
// Archiving fills it and re-use empties and deletes it; both find it here,
// so they always agree on which project it is, whatever the language.

#include <string>
#include <string_view>

namespace model {
class Section;
class Tree;
}  // namespace model

namespace document {

// A project's name: its content without its tags, trimmed.
std::u16string projectName(const model::Section& project);

// None when the document has no such project.
model::Section* findArchiveProject(const model::Tree& tree);

// Whether the item is the archive or lies inside it; false without an archive.
bool isInArchive(const model::Section& item, const model::Section* archive);

}  // namespace document
