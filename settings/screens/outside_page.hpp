#pragma once
// Opens a web page of the settings (the app's videos, its social pages, the
// Dropbox status, the snippet app's store) in the desktop's browser. When no
// browser opens it, the address goes on the clipboard and an alert over the
// settings sheet says so, as the Dropbox sign-in does.

#include <string>

#include "platform/ui/view_controller.hpp"

namespace settings {

void openOutsidePage(const std::u16string& address, platform::UIViewController& screen);

// Shows `message` with one "OK" over the settings sheet `screen` sits in.
void presentSheetMessage(std::u16string message, platform::UIViewController& screen);

}  // namespace settings
