#pragma once
// The user's task-symbol choices of the outline's row drawing. A row cell reads
// them from the user defaults when it is made; the printed form reads them for
// every task line it prints, so a changed choice shows at once.

#include <optional>
#include <string>
#include <string_view>

namespace model {

struct TaskSymbolChoices {
    static constexpr std::string_view SetByDefaultsKey = "SetByDefaultsKey";            // done tasks
    static constexpr std::string_view SetNotDoneDefaultsKey = "SetNotDoneDefaultsKey";  // other tasks

    // The symbol indexes as decimal strings ("0" is the plain "- "); nullopt
    // when never chosen.
    std::optional<std::u16string> selectedImage;          // done tasks
    std::optional<std::u16string> selectedImageNotDone;   // other tasks

    static TaskSymbolChoices readFromDefaults();
};

}  // namespace model
