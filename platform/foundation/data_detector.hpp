#pragma once
// Finds links, phone numbers and dates in UTF-16 text by ICU patterns, as
// the platform's data detectors did. A link is a URL with a scheme (http,
// https, ftp, mailto), a host name starting "www." or ending in a common
// top-level domain (given "http://"), or an e-mail address (given
// "mailto:"). A phone number is 7 to 15 digits, optionally with a "+"
// country code and an area code in parentheses, its groups split by one
// kind of separator (blank, hyphen or dot); a year-first date such as
// 2024-05-17 has that shape but is no number, nor is anything written over
// one. Dates are numeric (2024-05-17, 17.05.2024, 5/17/24) or name the
// month in English.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/text.hpp"

namespace platform {

struct DataDetectorMatch {
    enum class Kind { Link, PhoneNumber, Date };
    Kind kind;
    Range range;   // in the text, UTF-16 units
    // Link: the absolute URL text, with characters a URL cannot hold
    // percent-encoded (UTF-8).
    std::string url;
    // PhoneNumber: the number as written.
    std::u16string phoneNumber;
};

class DataDetector {
public:
    enum Types : std::uint32_t { Link = 1, PhoneNumber = 2, Date = 4 };

    explicit DataDetector(std::uint32_t types);

    // Every match of the chosen kinds, in text order; where two overlap,
    // the one starting first (then the longer) wins.
    std::vector<DataDetectorMatch> matches(std::u16string_view text) const;
    std::optional<DataDetectorMatch> firstMatch(std::u16string_view text) const;

private:
    std::uint32_t types_;
};

}  // namespace platform
