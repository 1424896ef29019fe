#pragma once
// A tree's own undo manager. Its groups open and close only where the tree
// says: a group opens at the end of the first outermost change batch after
// a commit and closes at the next commit. Nothing groups by event.

#include "platform/foundation/undo_manager.hpp"

namespace model {

class TreeUndoManager final : public platform::UndoManager {
public:
    using UndoManager::UndoManager;
};

}  // namespace model
