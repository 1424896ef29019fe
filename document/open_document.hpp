#pragma once
// One open document as its parts and the rest of the program see it: the
// tree, the rows shown and their search, the file, the outline view, where
// its sheets go, and the operations its title menu runs. The document
// controller (task_view_controller.hpp) is the one implementation; code that
// does not make or wire the controller includes this header instead.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace browser {
class PathViewController;
}

namespace model {
class Tree;
}

namespace outline_view {
class DocumentTaskView;
}

namespace platform {
class UIViewController;
class Window;
}  // namespace platform

namespace document {

class DocumentFile;
class ItemAlarms;
class SectionRows;

class OpenDocument {
public:
    virtual ~OpenDocument() = default;

    virtual const std::string& path() const = 0;
    // None before the first load.
    virtual model::Tree* tree() const = 0;
    // The rows shown, and the search that narrows them.
    virtual const SectionRows& sections() const = 0;
    virtual const std::optional<std::u16string>& sectionSearchString() const = 0;
    // The rows anew when the query changes.
    virtual void setSectionSearchString(std::optional<std::u16string> search) = 0;
    // The rows anew from the query; a row being edited is committed first.
    virtual void updateSearch() = 0;
    // What was read, what is unsaved, the write that is due.
    virtual DocumentFile& file() = 0;
    virtual const DocumentFile& file() const = 0;
    virtual ItemAlarms& alarms() = 0;
    // The outline view, loaded by the call.
    virtual std::shared_ptr<outline_view::DocumentTaskView> taskView() = 0;
    // None before the view has loaded.
    virtual std::shared_ptr<outline_view::DocumentTaskView> loadedTaskView() const = 0;
    virtual const std::shared_ptr<browser::PathViewController>& pathViewController() const = 0;

    // Where the document's menus, sheets and alerts go.
    virtual platform::UIViewController* presentingController() const = 0;
    virtual platform::Window* window() const = 0;
    // "LOCALDOC" or "NEWCLOUD"; empty outside a window.
    virtual std::string windowMode() const = 0;

    // One batch of edits, written to the file once at its end, not at the end of each batch inside it.
    virtual void editSavedOnce(const std::function<void()>& edits) = 0;
    // Writes what is unsaved, now or after the typing pause.
    virtual void saveToDisk() = 0;

    // The title menu's operations.
    virtual void rename() = 0;
    virtual void sync() = 0;
    virtual void export_(const void* sender) = 0;
    virtual void openIn(const void* sender) = 0;
    virtual void showWordCount() = 0;
    virtual void share(const void* sender) = 0;
    virtual void email(const void* sender) = 0;
    virtual void exportAsPDF() = 0;
    virtual void print(const void* sender) = 0;
};

}  // namespace document
