#pragma once
// A method name used by nil-target actions, key commands and edit-menu
// validation ("paste:"). Constants are made at compile time from literals;
// names built at run time are interned so their text outlives them.

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform {

class Selector {
public:
    constexpr Selector() = default;
    // For literals (and other text that lives for the whole program).
    constexpr explicit Selector(const char* name) : name_(name) {}
    // For run-time text: the returned selector points at interned storage.
    static Selector named(std::string_view name);

    constexpr std::string_view name() const { return name_; }
    constexpr bool empty() const { return name_.empty(); }
    friend constexpr bool operator==(Selector a, Selector b) { return a.name_ == b.name_; }
    friend constexpr auto operator<=>(Selector a, Selector b) { return a.name_ <=> b.name_; }

private:
    std::string_view name_;
};

}  // namespace platform

template <>
struct std::hash<platform::Selector> {
    std::size_t operator()(platform::Selector s) const noexcept { return std::hash<std::string_view>{}(s.name()); }
};
