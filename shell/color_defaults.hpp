#pragma once
// Colours in the user defaults: the data of an archive of one colour.
// Data that does not unarchive to a colour counts as absent, and the
// reader falls back to its built-in colour.

#include <optional>
#include <string_view>

#include "platform/foundation/value.hpp"
#include "platform/graphics/color.hpp"

namespace shell {

platform::Bytes archivedColor(const platform::Color& color);
std::optional<platform::Color> unarchivedColor(platform::BytesView data);

// The colour stored (or registered) under the key in the standard defaults.
std::optional<platform::Color> colorForDefaultsKey(std::string_view key);

}  // namespace shell
