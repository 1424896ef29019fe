#pragma once
// The theme and settings hub that most code reads: the root view controller
// of the application delegate. Before launch, and in tests of single
// screens, there is no delegate hub; a standing hub of this context serves
// then, so views always find the theme the defaults describe.

#include "shell/application_view_controller.hpp"

namespace shell {

ApplicationViewController& applicationHub();

}  // namespace shell
