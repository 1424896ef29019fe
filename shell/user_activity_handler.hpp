#pragma once
// What the app does when the system continues one of its user activities:
// the three settings activities present their screen over the window; every
// other one turns the window to the document browser in the folder browser's
// mode, and ".newFile" and ".newFolder" make an untitled item in the open
// folder (else Documents) and show it there.

#include "platform/ui/user_activity.hpp"
#include "shell/receiving_window.hpp"

namespace syncing {
class PathController;
}

namespace shell {

class DocumentBrowserProvider;
class SettingsServices;

struct UserActivityServices {
    SettingsServices* settings = nullptr;
    DocumentBrowserProvider* documentBrowser = nullptr;
    syncing::PathController* pathController = nullptr;
};

// True for every activity: an unknown one still switches the window.
bool continueUserActivity(const platform::UserActivity& activity, ReceivingWindow& target,
                          const UserActivityServices& services);

}  // namespace shell
