#pragma once
// The theme and settings hub that most code reads: the root view controller
// of the application delegate. Before launch, and in tests of single
// screens, there is no delegate hub; a standing hub of this context serves
// then, so views always find the theme the defaults describe.

#include "shell/application_view_controller.hpp"

namespace syncing {
class PathController;
}

namespace shell {

class SettingsServices;

ApplicationViewController& applicationHub();

// The application delegate's path controller, which all file and sync code
// uses, and the settings services it was given; null before launch or
// without them.
syncing::PathController* applicationPathController();
SettingsServices* applicationSettingsServices();

// The hub whose root view holds the view (a pane, a screen's content);
// null when none does.
ApplicationViewController* hubContaining(const platform::View& view);

}  // namespace shell
