#pragma once
// User-visible text in the user's language, looked up by its English text.

#include <string>
#include <string_view>

namespace platform {

// The main bundle's <lang>.lproj/<table>.json entry for english; a missing key gives english.
std::u16string localized(std::u16string_view english, std::string_view table = "Localizable");

}  // namespace platform
