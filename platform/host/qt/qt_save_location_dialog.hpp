#pragma once
// Where a new file goes, asked with the host's file dialog (the desktop's
// own where its theme gives one, else Qt's), over the key window. The
// answer comes back on the platform's run loop.

#include <functional>
#include <optional>
#include <string>

class QWindow;

namespace platform {

class Window;

using SaveLocationAnswer = std::function<void(std::optional<std::string>)>;
// Asks starting at `suggestedPath`; answers the chosen path, or none when the user cancelled.
using SaveLocationDialog = std::function<void(const std::string& suggestedPath, SaveLocationAnswer answer)>;

// `desktopWindow` finds the desktop window of a platform window (nullptr: none).
SaveLocationDialog qtSaveLocationDialog(std::function<QWindow*(const Window&)> desktopWindow);

}  // namespace platform
