#pragma once
// What the program installs in its platform context and gives its application
// delegate: the app's own buttons for the root view, the folder browser's
// navigation stacks for every hub, the system document browser every window
// starts in, a scene delegate for each window from system 13 (the window
// modes read through it), the item controllers' path controller and full
// sync, the app lock, and the life cycle's sync over the process's one sync
// coordinator, whose alerts show over the hub of the window that asked.

#include <memory>

#include "shell/application_controller.hpp"

namespace app {

// Installs the context's parts and makes the delegate; null when its
// Documents folder cannot be made.
std::unique_ptr<shell::ApplicationController> makeApplicationController();

}  // namespace app
