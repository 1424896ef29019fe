#pragma once
// A free name for a copy beside an existing file: the base with its
// extension, else the base followed by "-1", "-2", ... for the first number
// whose file does not exist. It keeps counting, so it never answers a name
// that is taken.

#include <string>
#include <string_view>

namespace shell {

// `base` is the path without its extension; an empty extension adds no dot.
std::string getNextAvailableFileName(std::string_view base, std::string_view extension);

}  // namespace shell
