#pragma once
// The per-tag arrays of the tag colour and font screens, read for the row
// drawing: under each key of the cloud-mirrored defaults, a keyed archive of
// an array whose position i belongs to default tag i. Each read unarchives
// afresh, so a changed choice shows at the next redraw.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.hpp"

namespace outline_view {

// The switches of the three features (standard user defaults, not registered).
inline constexpr std::string_view UseColoredTagEnabled = "UseColoredTagEnabled";
inline constexpr std::string_view UseDarkColoredTagEnabled = "UseDarkColoredTagEnabled";
inline constexpr std::string_view UseFontTagEnabled = "UseFontTagEnabled";

// The format names stored in StoredTagAndFonts that change the drawing ("Default" changes nothing).
inline constexpr std::u16string_view TagFormatBold = u"Bold";
inline constexpr std::u16string_view TagFormatItalic = u"Italic";
inline constexpr std::u16string_view TagFormatLight = u"Light";
inline constexpr std::u16string_view TagFormatUnderline = u"Underline";

// StoredTagAndColors or DarkStoredTagAndColors; an entry that is no archived
// colour is nullopt. Empty when nothing (or nothing readable) is stored.
std::vector<std::optional<platform::Color>> storedTagColors(std::string_view key);
// StoredTagAndFonts; an entry that is no string reads as the empty name.
std::vector<std::u16string> storedTagFormats();

}  // namespace outline_view
