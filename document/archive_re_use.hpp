#pragma once
// Re-use turns an archived list into a fresh one: each archived item that
// carries a @project tag goes back into the first project of that name
// (never into itself or its own subtree), the rest of the archive becomes
// top-level items, the archive project is deleted, and every line loses its
// first @project and its first @done tag. Only the archive project that was
// emptied is deleted: another project of the same name keeps its items.

#include <functional>

namespace model {
class Tree;
}

namespace document {

// Runs one step of the operation; the caller brackets it (with an update of
// its rows, say). Each step is one change batch of its own.
using ReUseStep = std::function<void(const std::function<void()>& changes)>;

// `archiveDeleted` runs inside the step that deleted the archive project
// (the caller names its undo there); the tag removals come after it.
void reUseArchive(model::Tree& tree, const ReUseStep& step, const std::function<void()>& archiveDeleted);

}  // namespace document
