/*
 * Answers the application hub itself, seen through its Theme side.
 */
#include "shell/theme.hpp"

#include "shell/application_hub.hpp"

namespace shell {

Theme& theme() { return applicationHub(); }

}  // namespace shell
