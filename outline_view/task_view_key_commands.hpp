#pragma once
// The outline view's hardware-keyboard commands: the table the view offers
// while it is first responder (no row being edited), the answers of its
// can-perform check, and the dispatch of each command. Three commands act in
// the view (bring the keyboard, open the settings, open the fonts and
// colours); the other 37 go one to one to the delegate. On the desktop
// Command is held as Ctrl and Control as Ctrl+Shift (platform::desktopModifiers).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/selector.hpp"
#include "platform/ui/key_command.hpp"

namespace platform {
class View;
}

namespace outline_view {

class TaskViewDelegate;

namespace key_action {
inline constexpr platform::Selector BringKeyboardEditor{"bringKeyboardEditor:"};
inline constexpr platform::Selector OpenSettings{"openSettingsKS"};
inline constexpr platform::Selector OpenFonts{"openFontsKS"};
}  // namespace key_action

// The window mode a command needs, if any.
enum class KeyCommandMode { Any, NewCloud, LocalDoc };

struct TaskViewKeyCommand {
    std::u16string input;
    std::uint32_t modifiers = 0;
    platform::Selector action;
    std::u16string title;   // English; offered localised
    KeyCommandMode mode = KeyCommandMode::Any;
};

// All 40 commands, in the order offered.
const std::vector<TaskViewKeyCommand>& taskViewKeyCommandTable();
// The commands for a view in its window's mode, with localised titles.
std::vector<platform::KeyCommand> taskViewKeyCommands(const platform::View& view);
// Whether the action is one of the table's and may run now: never while
// the view is not first responder; paste only while the pasteboard holds text.
bool taskViewCanPerformKeyCommand(const platform::View& view, platform::Selector action);
// Sends the delegate method of the action; false for an action that is not the delegate's.
bool sendKeyCommandToDelegate(TaskViewDelegate& delegate, platform::Selector action, const void* sender);
// Presents the settings sheet, or the fonts and colours, over the view's window.
void presentSettingsFromView(const platform::View& view, bool fontsAndColors);

}  // namespace outline_view
