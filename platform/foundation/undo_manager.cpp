/*
 * Collects registered closures into one open group while the nesting level is above zero, and
 * pushes that group onto a stack when the outermost level closes. Undo and redo share one routine,
 * which pops a group, runs its closures and gathers whatever they register into a group for the
 * opposite stack. The undoing flag decides which stack a closed group joins. Calls that change the
 * state assert that they run on the constructing thread.
 */
#include "platform/foundation/undo_manager.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/foundation/notification_center.hpp"

namespace platform {

UndoManager::UndoManager(NotificationCenter* center) : center_(center), thread_(std::this_thread::get_id()) {}

bool UndoManager::onOwnerThread() const { return std::this_thread::get_id() == thread_; }

void UndoManager::postNotification(std::string_view name) {
    NotificationCenter& center = center_ ? *center_ : NotificationCenter::defaultCenter();
    center.post(name, this);
}

void UndoManager::beginUndoGrouping() {
    assert(onOwnerThread());
    if (level_ == 0) open_ = Group{};
    ++level_;
}

void UndoManager::endUndoGrouping() {
    assert(onOwnerThread());
    if (level_ == 0) return;
    if (--level_ == 0) closeTopLevelGroup();
}

void UndoManager::closeTopLevelGroup() {
    Group group = std::move(open_);
    open_ = Group{};
    // A name alone makes no step, so a group without actions leaves both stacks as they were.
    if (group.actions.empty()) return;
    (undoing_ ? redoStack_ : undoStack_).push_back(std::move(group));
}

void UndoManager::registerUndo(const void* target, std::function<void()> action) {
    assert(onOwnerThread());
    assert(level_ > 0 && "registerUndo needs an open undo group");
    if (level_ == 0) return;
    // A fresh edit makes the undone steps stale, but registrations during a replay must leave the
    // remaining redo steps in place.
    if (!undoing_ && !redoing_) redoStack_.clear();
    open_.actions.push_back({target, std::move(action)});
}

void UndoManager::setActionName(std::u16string name) {
    assert(onOwnerThread());
    if (level_ > 0) open_.name = std::move(name);
}

bool UndoManager::canUndo() const { return !undoStack_.empty() || (level_ > 0 && !open_.actions.empty()); }

bool UndoManager::canRedo() const { return !redoStack_.empty(); }

std::u16string UndoManager::undoActionName() const {
    if (level_ > 0 && !open_.actions.empty()) return open_.name;
    return undoStack_.empty() ? std::u16string() : undoStack_.back().name;
}

std::u16string UndoManager::redoActionName() const { return redoStack_.empty() ? std::u16string() : redoStack_.back().name; }

void UndoManager::undo() {
    replay(undoStack_, NSUndoManagerWillUndoChangeNotification, NSUndoManagerDidUndoChangeNotification, true);
}

void UndoManager::redo() {
    replay(redoStack_, NSUndoManagerWillRedoChangeNotification, NSUndoManagerDidRedoChangeNotification, false);
}

void UndoManager::replay(std::vector<Group>& from, std::string_view willName, std::string_view didName, bool undoing) {
    assert(onOwnerThread());
    assert(!undoing_ && !redoing_);
    if (undoing_ || redoing_) return;
    // Observers may still commit into the open group and close it.
    postNotification(willName);
    if (level_ == 1) endUndoGrouping();
    assert(level_ == 0 && "undo or redo inside a nested undo group");
    // The stack is tested only now because closing the open group may just have pushed the step to
    // undo.
    if (level_ != 0 || from.empty()) return;

    // The group is moved out before it runs, so an action that calls removeAllActions cannot
    // destroy the closures being run.
    Group group = std::move(from.back());
    from.pop_back();
    (undoing ? undoing_ : redoing_) = true;
    // Clears the flag when an action throws, too; left set, it would make later undo and redo
    // calls return early.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{undoing ? undoing_ : redoing_};
    // The actions registered while replaying form the opposite step, under the same name.
    beginUndoGrouping();
    open_.name = group.name;
    // Newest first, since each inverse expects the state its own edit left behind. Groups that an
    // action leaves open are closed afterwards.
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it) it->run();
    while (level_ > 0) endUndoGrouping();
    (undoing ? undoing_ : redoing_) = false;
    postNotification(didName);
}

void UndoManager::removeAllActions(const void* target) {
    assert(onOwnerThread());
    if (!target) {
        undoStack_.clear();
        redoStack_.clear();
        // The level and the name stay, so an edit in progress can go on registering into the open
        // group.
        open_.actions.clear();
        return;
    }
    auto dropTarget = [target](Group& group) {
        std::erase_if(group.actions, [target](const Action& a) { return a.target == target; });
        return group.actions.empty();
    };
    std::erase_if(undoStack_, dropTarget);
    std::erase_if(redoStack_, dropTarget);
    dropTarget(open_);
}

}  // namespace platform
