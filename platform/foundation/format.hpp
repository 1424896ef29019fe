#pragma once
// printf-style formatting with the platform's conversions (g++ 12 has no
// <format>). Supported: %@ (a string, or a number's decimal text), %d %ld
// (signed), %lu (unsigned), %s (UTF-8 text), %X with an optional "0" flag,
// width and precision (%02X, %0.6X), %% and positional %n$@. Anything else
// is copied as it stands; a conversion without its argument writes nothing.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class FormatArg {
public:
    FormatArg(std::u16string_view s) : value_(std::u16string(s)) {}
    FormatArg(const std::u16string& s) : value_(s) {}
    FormatArg(const char16_t* s) : value_(std::u16string(s)) {}
    // UTF-8 text, for %s (and %@, decoded).
    FormatArg(std::string_view s) : value_(std::string(s)) {}
    FormatArg(const std::string& s) : value_(s) {}
    FormatArg(const char* s) : value_(std::string(s)) {}
    FormatArg(int i) : value_(std::int64_t{i}) {}
    FormatArg(long i) : value_(std::int64_t{i}) {}
    FormatArg(long long i) : value_(std::int64_t{i}) {}
    FormatArg(unsigned i) : value_(std::uint64_t{i}) {}
    FormatArg(unsigned long i) : value_(std::uint64_t{i}) {}
    FormatArg(unsigned long long i) : value_(std::uint64_t{i}) {}
    FormatArg(double d) : value_(d) {}
    FormatArg(bool) = delete;   // the platform wrote bools as numbers; say which

    using Storage = std::variant<std::u16string, std::string, std::int64_t, std::uint64_t, double>;
    const Storage& storage() const { return value_; }

private:
    Storage value_;
};

std::u16string format(std::u16string_view fmt, std::initializer_list<FormatArg> args);

}  // namespace platform
