/*
 * Joins at call time, since the identifier comes from the running bundle.
 */
#include "shell/user_activity_types.hpp"

#include "platform/foundation/bundle.hpp"

namespace shell {

std::string activityType(std::string_view suffix) { return platform::Bundle::main().identifier() + std::string(suffix); }

}  // namespace shell
