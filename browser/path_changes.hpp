#pragma once
// What one "PathsChangedNotification" of the file store says, read for the
// screens that follow it: the paths under a change key and the moves, none
// where the key or the user info is missing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/value.hpp"

namespace browser {

std::vector<std::string> pathsUnder(const platform::Dict& info, std::string_view key);
// (from, to) of each move.
std::vector<std::pair<std::string, std::string>> movesUnder(const platform::Dict& info);

// The item itself or something inside it, compared as exact strings.
bool liesInside(const std::string& path, const std::string& folder);

}  // namespace browser
