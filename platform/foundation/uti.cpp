#include "platform/foundation/uti.hpp"

#include <array>
#include <utility>

namespace platform::uti {
namespace {

// Each type with the type it directly conforms to.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kParents{{
    {kUtf8PlainText, kPlainText},
    {kPlainText, kText},
    {kOutline, kPlainText},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kExtensions{{
    {"txt", kPlainText},
    {"text", kPlainText},
    {"nodewick", kOutline},
    {"ft", kOutline},
}};

}  // namespace

bool conforms(std::string_view type, std::string_view to) {
    for (std::string_view current = type; !current.empty();) {
        if (current == to) return true;
        std::string_view parent;
        for (const auto& [child, up] : kParents)
            if (child == current) parent = up;
        current = parent;
    }
    return false;
}

std::optional<std::string> forExtension(std::string_view extension) {
    std::string lowered(extension);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    for (const auto& [ext, type] : kExtensions)
        if (ext == lowered) return std::string(type);
    return std::nullopt;
}

std::vector<std::string> extensionsConformingTo(std::string_view type) {
    std::vector<std::string> found;
    for (const auto& [ext, extType] : kExtensions)
        if (conforms(extType, type)) found.emplace_back(ext);
    return found;
}

}  // namespace platform::uti
