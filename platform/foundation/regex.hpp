#pragma once
// Regular expressions over UTF-16 text (ICU syntax), with match and group
// ranges in code units.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/text.hpp"

namespace platform {

struct Match {
    // groups[0] is the whole match; a group that took no part is {kNotFound, 0}.
    std::vector<Range> groups;
    Range range() const { return groups.front(); }
    Range group(std::size_t i) const { return i < groups.size() ? groups[i] : Range{kNotFound, 0}; }
};

class Regex {
public:
    // An invalid pattern gives an Error in domain "NSCocoaErrorDomain", code 2048.
    static Result<Regex> make(std::u16string_view pattern, bool caseInsensitive = false);

    // The first match within region (clamped to the text). With anchoring
    // bounds, ^ and $ match at the region's ends.
    std::optional<Match> search(std::u16string_view text, Range region, bool anchoringBounds = true) const;
    std::optional<Match> search(std::u16string_view text) const;
    // The first match at or after `start`, with the whole text in view, so
    // that look-behinds see what lies before `start`.
    std::optional<Match> searchFrom(std::u16string_view text, std::size_t start) const;
    // Every non-overlapping match, left to right.
    std::vector<Match> all(std::u16string_view text) const;
    bool matchesWhole(std::u16string_view text) const;

    std::size_t groupCount() const;
    const std::u16string& pattern() const;

private:
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
    std::shared_ptr<const Compiled> compiled_;   // immutable, shared by copies and threads
};

}  // namespace platform
