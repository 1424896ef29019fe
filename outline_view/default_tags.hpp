#pragma once
// The default tags: the pieces of the DefaultTagsKey setting. Position i of
// the list is position i of every per-tag colour and format array, so empty
// pieces (two separators in a row) keep their place; they match no tag.

#include <string>
#include <string_view>
#include <vector>

namespace model {
class Section;
}

namespace outline_view {

// A string in the standard user defaults; unset, it reads as empty.
inline constexpr std::string_view DefaultTagsKey = "DefaultTagsKey";

// The setting split at every space and every comma, empty pieces kept.
std::vector<std::u16string> defaultTags();
std::vector<std::u16string> splitDefaultTags(std::u16string_view setting);

// Whether one of the section's tags has exactly this name (any value).
bool hasDefaultTag(const model::Section& section, std::u16string_view name);
// Tagged "@done".
bool isDone(const model::Section& section);

}  // namespace outline_view
