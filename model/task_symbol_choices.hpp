#pragma once
// The user's task-symbol choices of the outline's row drawing, as a row cell
// reads them from the user defaults when it is made. The outline view's row
// cell implements this and installs its maker; the printed form makes one
// for every task line it prints, so a changed choice shows at once.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace model {

class TaskSymbolChoices {
public:
    virtual ~TaskSymbolChoices() = default;

    // The symbol indexes as decimal strings ("0" is the plain "- "); nullopt
    // when never chosen.
    virtual std::optional<std::u16string> selectedImage() const = 0;          // done tasks
    virtual std::optional<std::u16string> selectedImageNotDone() const = 0;   // other tasks

    using Maker = std::function<std::unique_ptr<TaskSymbolChoices>()>;
    // Returns the previous maker; an empty one removes it.
    static Maker setMaker(Maker maker);
    // A fresh reading; null when no maker is installed.
    static std::unique_ptr<TaskSymbolChoices> make();
};

}  // namespace model
