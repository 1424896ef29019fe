#pragma once
// Undo and redo by explicit groups of registered actions, main thread only.
// undo() posts NSUndoManagerWillUndoChangeNotification before it closes an
// open top-level group, so observers may still commit into that group.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

inline constexpr std::string_view NSUndoManagerWillUndoChangeNotification = "NSUndoManagerWillUndoChangeNotification";
inline constexpr std::string_view NSUndoManagerWillRedoChangeNotification = "NSUndoManagerWillRedoChangeNotification";
inline constexpr std::string_view NSUndoManagerDidUndoChangeNotification = "NSUndoManagerDidUndoChangeNotification";
inline constexpr std::string_view NSUndoManagerDidRedoChangeNotification = "NSUndoManagerDidRedoChangeNotification";

class NotificationCenter;

class UndoManager {
public:
    // Posts its notifications (with itself as the object) to `center`, or
    // to the default centre at the time of posting.
    explicit UndoManager(NotificationCenter* center = nullptr);
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void beginUndoGrouping();
    void endUndoGrouping();   // at level 0 a no-op
    int groupingLevel() const { return level_; }

    // Adds an action to the open group (one must be open).
    void registerUndo(const void* target, std::function<void()> action);
    void setActionName(std::u16string name);   // names the open group

    bool canUndo() const;
    bool canRedo() const;
    std::u16string undoActionName() const;
    std::u16string redoActionName() const;

    void undo();
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }

    // Drops the actions of `target` (every action for nullptr) from both stacks
    // and the open group; groups left empty go.
    void removeAllActions(const void* target = nullptr);

private:
    struct Action {
        const void* target;
        std::function<void()> run;
    };
    struct Group {
        std::u16string name;
        std::vector<Action> actions;
    };
    void closeTopLevelGroup();
    void replay(std::vector<Group>& from, std::string_view willName, std::string_view didName, bool undoing);
    void postNotification(std::string_view name);
    bool onOwnerThread() const;

    NotificationCenter* center_;
    std::thread::id thread_;
    int level_ = 0;
    Group open_;
    std::vector<Group> undoStack_, redoStack_;
    bool undoing_ = false, redoing_ = false;
};

}  // namespace platform
