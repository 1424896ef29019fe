#pragma once
// Archiving: every done item that is not archived yet moves, with its
// subtree, to the head of the archive project, tagged @project with the
// path of the projects it came from ("Home / Garden"). A done item that
// holds the archive stays where it is (it cannot move into itself); its
// done items outside the archive are archived on their own.

#include <string>
#include <vector>

namespace model {
class Section;
class Tree;
}  // namespace model

namespace document {

// The names of the projects from the outermost one down to the item (the
// item included when it is a project), joined by " / "; unnamed projects
// are left out.
std::u16string projectPath(const model::Section& item);

// The done items that archiving moves, topmost only, in document order.
std::vector<model::Section*> doneItemsToArchive(const model::Tree& tree);

// Moves the items to the head of the archive, in one change batch; makes the
// archive project at the end of the document when there is none.
void archiveItems(model::Tree& tree, const std::vector<model::Section*>& items);

}  // namespace document
