#include "outline_view/default_tags.hpp"

#include "model/section.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace outline_view {

std::vector<std::u16string> splitDefaultTags(std::u16string_view setting) {
    std::vector<std::u16string> pieces(1);
    for (char16_t c : setting) {
        if (c == u' ' || c == u',')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

std::vector<std::u16string> defaultTags() {
    return splitDefaultTags(platform::UserDefaults::standard().string(DefaultTagsKey).value_or(u""));
}

bool hasDefaultTag(const model::Section& section, std::u16string_view name) {
    // Every row drawn or measured asks: a line without "@" and the name needs
    // no parsing, and keeps no parsed tags.
    const std::u16string copy = section.content();
    const std::u16string_view content = copy;
    bool written = false;
    for (std::size_t at = content.find(u'@'); at != std::u16string_view::npos && !written; at = content.find(u'@', at + 1))
        written = content.substr(at + 1, name.size()) == name;
    return written && section.tagWithOnlyName(name).has_value();
}

bool isDone(const model::Section& section) { return hasDefaultTag(section, u"done"); }

}  // namespace outline_view
