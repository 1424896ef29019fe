#include "platform/foundation/regex.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cassert>

namespace platform {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
    std::u16string source;
    std::size_t groups = 0;
};

namespace {

// A matcher over text without copying it; text must outlive the matcher.
class MatcherOver {
public:
    MatcherOver(const icu::RegexPattern& pattern, std::u16string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&text_, text.data(), static_cast<int64_t>(text.size()), &status);
        matcher_.reset(pattern.matcher(status));
        assert(U_SUCCESS(status));
        matcher_->reset(&text_);
    }
    ~MatcherOver() {
        matcher_.reset();
        utext_close(&text_);
    }
    icu::RegexMatcher* operator->() { return matcher_.get(); }

private:
    UText text_ = UTEXT_INITIALIZER;
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

Match currentMatch(icu::RegexMatcher& matcher, std::size_t groups) {
    Match m;
    m.groups.reserve(groups + 1);
    for (int32_t g = 0; g <= static_cast<int32_t>(groups); ++g) {
        UErrorCode status = U_ZERO_ERROR;
        int64_t start = matcher.start64(g, status);
        int64_t end = matcher.end64(g, status);
        if (U_FAILURE(status) || start < 0) {
            m.groups.push_back({kNotFound, 0});
        } else {
            m.groups.push_back({start, end - start});
        }
    }
    return m;
}

}  // namespace

Result<Regex> Regex::make(std::u16string_view pattern, bool caseInsensitive) {
    auto compiled = std::make_shared<Compiled>();
    compiled->source = std::u16string(pattern);
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text(false, compiled->source.data(), static_cast<int32_t>(compiled->source.size()));
    compiled->pattern.reset(icu::RegexPattern::compile(text, caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        return Error{"NSCocoaErrorDomain", 2048, u"The value “" + compiled->source + u"” is invalid.",
                     Dict{{"NSInvalidValue", Value(compiled->source)}}};
    }
    std::unique_ptr<icu::RegexMatcher> probe(compiled->pattern->matcher(status));
    compiled->groups = probe ? static_cast<std::size_t>(probe->groupCount()) : 0;
    return Regex(std::move(compiled));
}

std::optional<Match> Regex::search(std::u16string_view text, Range region, bool anchoringBounds) const {
    const int64_t size = static_cast<int64_t>(text.size());
    const int64_t start = std::clamp<int64_t>(region.location, 0, size);
    const int64_t limit = std::clamp<int64_t>(region.length > size - start ? size : start + region.length, start, size);
    MatcherOver matcher(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    matcher->region(start, limit, status);
    matcher->useAnchoringBounds(anchoringBounds);
    if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    return currentMatch(*matcher.operator->(), compiled_->groups);
}

std::optional<Match> Regex::search(std::u16string_view text) const {
    return search(text, Range{0, static_cast<int64_t>(text.size())});
}

std::optional<Match> Regex::searchFrom(std::u16string_view text, std::size_t start) const {
    if (start > text.size()) return std::nullopt;
    MatcherOver matcher(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(static_cast<int64_t>(start), status) || U_FAILURE(status)) return std::nullopt;
    return currentMatch(*matcher.operator->(), compiled_->groups);
}

std::vector<Match> Regex::all(std::u16string_view text) const {
    std::vector<Match> matches;
    MatcherOver matcher(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) matches.push_back(currentMatch(*matcher.operator->(), compiled_->groups));
    return matches;
}

bool Regex::matchesWhole(std::u16string_view text) const {
    MatcherOver matcher(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

std::size_t Regex::groupCount() const { return compiled_->groups; }
const std::u16string& Regex::pattern() const { return compiled_->source; }

}  // namespace platform
