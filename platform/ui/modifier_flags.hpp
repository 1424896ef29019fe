#pragma once
// The modifier keys (modifier:: bits, key_command.hpp) the user holds, as the
// host saw them with the pointer press it is delivering: a view reading
// touches tells a shift-click or a control-click from a plain one by them.

#include <cstdint>

namespace platform {

std::uint32_t currentModifierFlags();
// The host, before it delivers a press; 0 for a press without modifiers.
void setCurrentModifierFlags(std::uint32_t flags);

}  // namespace platform
