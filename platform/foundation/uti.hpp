#pragma once
// Content type identifiers and the tree they conform in.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::uti {

inline constexpr std::string_view kText = "public.text";
inline constexpr std::string_view kPlainText = "public.plain-text";
inline constexpr std::string_view kUtf8PlainText = "public.utf8-plain-text";
inline constexpr std::string_view kUrl = "public.url";
// The outline documents of this app (extensions "nodewick" and "ft").
inline constexpr std::string_view kOutline = "com.rellumo.nodewick";

// True when type is to or descends from it (public.utf8-plain-text ->
// public.plain-text -> public.text; the outline type -> public.plain-text).
bool conforms(std::string_view type, std::string_view to);
// The type for a file extension (any case, without the dot); nullopt when unknown.
std::optional<std::string> forExtension(std::string_view extension);
// The known extensions whose type conforms to `type`, lower-case, without the dot.
std::vector<std::string> extensionsConformingTo(std::string_view type);

}  // namespace platform::uti
