#pragma once
// The font, colour and height of an outline row, by the section's type, its
// tags and the settings: what the row cell draws with, what the outline view
// measures rows with and what the row editor takes over. Settings are read
// on every call; the hub's caches serve the fonts and base colours.

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/geometry/geometry.hpp"

namespace model {
class Section;
}

namespace outline_view {

// Each level indents the text by this much.
inline constexpr double kRowLevelIndent = 20;

// The text a row shows: the content (tags included), or for a project its
// written line, so that the colon shows.
std::u16string rowText(const model::Section& section);

platform::Font sectionFont(const model::Section& section);
platform::Color sectionColor(const model::Section& section);
// (width, the height of the row's text wrapped by words in the row's text
// width + 8): rows are measured as they are drawn.
platform::Size sizeThatFits(const model::Section& section, platform::Size size);

// A colour stored keyed-archived under the key of the standard defaults, by
// the screen-dark test: the dark key's colour when the screen is dark and the
// dark flag is on, else the light key's when the light flag is on.
std::optional<platform::Color> exclusiveTypeColor(std::string_view darkFlag, std::string_view darkKey,
                                                  std::string_view lightFlag, std::string_view lightKey);

// The ink pair and the ink shade p as light/dark pairs of the hub's colours.
platform::Color inkPair();
platform::Color inkShade(double percent);

}  // namespace outline_view
