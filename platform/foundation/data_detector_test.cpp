/*
 * Exercises DataDetector through matches() and firstMatch() on short UTF-16 texts, often in tables
 * that pair an input with the strings expected in text order. The helpers links() and
 * phoneNumbers() request a single kind, so their tables show that kind without competition from
 * the others; the last test requests all three together. An empty expected list means that the
 * text must yield nothing.
 */
#include "platform/foundation/data_detector.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Collects the finished URLs, so added prefixes and percent-encoding are compared too, not just
// the matched text.
std::vector<std::string> links(std::u16string_view text) {
    std::vector<std::string> urls;
    for (const auto& match : DataDetector(DataDetector::Link).matches(text)) urls.push_back(match.url);
    return urls;
}

std::vector<std::string> phoneNumbers(std::u16string_view text) {
    std::vector<std::string> numbers;
    for (const auto& match : DataDetector(DataDetector::PhoneNumber).matches(text))
        numbers.push_back(utf8(match.phoneNumber));
    return numbers;
}

TEST(DataDetectorTest, FindsLinksWithAndWithoutASchemeAndAddressesAsMailto) {
    const std::vector<std::pair<std::u16string, std::vector<std::string>>> cases = {
        {u"see https://example.com/a?b=1#c.", {"https://example.com/a?b=1#c"}},
        {u"HTTP://Example.com, ftp://files.example.org/x", {"HTTP://Example.com", "ftp://files.example.org/x"}},
        {u"go to www.example.com/path today", {"http://www.example.com/path"}},
        {u"example.org and sub.example.co.uk:8080/x", {"http://example.org", "http://sub.example.co.uk:8080/x"}},
        {u"mail ann@example.com or mailto:bob@example.org!", {"mailto:ann@example.com", "mailto:bob@example.org"}},
        {u"(see https://en.example.org/wiki/A_(b)) and (https://x.io/y)",
         {"https://en.example.org/wiki/A_(b)", "https://x.io/y"}},
        {u"https://example.com/caf\u00e9 s", {"https://example.com/caf%C3%A9"}},
        {u"notes.txt, readme.md, 1.5 kg, a.b, http:// and mailto: alone", {}},
        {u"x@y and @done and ann@example", {}},
        {u"same www.example.com twice www.example.com", {"http://www.example.com", "http://www.example.com"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(links(text), expected) << utf8(text);
}

TEST(DataDetectorTest, LinkRangesAreInUtf16Units) {
    // The emoji takes two units before the link.
    const std::u16string text = u"\U0001F600 https://a.com/x";
    auto all = DataDetector(DataDetector::Link).matches(text);
    // ASSERT ends the test here on a wrong count, so the indexing below cannot run past the
    // vector.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].kind, DataDetectorMatch::Kind::Link);
    EXPECT_EQ(all[0].range.location, 3);
    EXPECT_EQ(all[0].range.length, 15);
}

TEST(DataDetectorTest, FindsPhoneNumbersAsWritten) {
    // In "room 12 555-1234" the blank and the hyphen differ, so 12 cannot join the number. The
    // refused inputs include six digits, sixteen digits, and digits that directly follow a letter
    // or a slash.
    const std::vector<std::pair<std::u16string, std::vector<std::string>>> cases = {
        {u"call 555-123-4567 now", {"555-123-4567"}},
        {u"call 555 123 4567 now", {"555 123 4567"}},
        {u"(555) 123-4567 or +49-30-1234567 or +1 555.123.4567", {"(555) 123-4567", "+49-30-1234567", "+1 555.123.4567"}},
        {u"5551234567", {"5551234567"}},
        {u"room 12 555-1234", {"555-1234"}},
        {u"123-456, v1.2.3, 192.168.1.1, 10:30, 1234567890123456", {}},
        {u"id x5551234567 and https://a.com/5551234567", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(phoneNumbers(text), expected) << utf8(text);
}

TEST(DataDetectorTest, YearFirstDatesAndDateTimesAreNoPhoneNumbers) {
    // In the last row month 13, day 32 and a five-digit year keep the date pattern from claiming
    // the text, and the 8, 8 and 9 digits then pass as phone numbers.
    const std::vector<std::pair<std::u16string, std::vector<std::string>>> cases = {
        {u"due 2024-05-17", {}},
        {u"- Fix sink @alarm(2030-01-01 10:00)", {}},
        {u"@due(2025-03-01) @start(2025.03.01)", {}},
        {u"2030-01-01 10:00:00", {}},
        {u"+49 2030-01-01 or 030 2030-01-01", {}},
        // Numbers beside a date, and number shapes that are no dates, stay numbers.
        {u"@alarm(2030-01-01 10:00) call 555-123-4567", {"555-123-4567"}},
        {u"2024-05-17: 030 1234567, +1 (555) 123-4567", {"030 1234567", "+1 (555) 123-4567"}},
        {u"2024-13-17 or 2024-05-32 or 12345-01-01", {"2024-13-17", "2024-05-32", "12345-01-01"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(phoneNumbers(text), expected) << utf8(text);
}

TEST(DataDetectorTest, FindsDates) {
    const DataDetector dates(DataDetector::Date);
    // 17.05.2024 is valid only day first and 5/17/24 only month first, while "sept 3" shows that a
    // year is optional. Among the refused texts, 13/13/2024 has no valid reading, "may be" lacks a
    // day and "17th of" lacks a month.
    for (std::u16string_view text : {u"2024-05-17", u"17.05.2024", u"5/17/24", u"on May 17, 2024", u"3 March 2024", u"sept 3"})
        EXPECT_TRUE(dates.firstMatch(text)) << utf8(text);
    for (std::u16string_view text :
         {u"555-123-4567", u"2024-13-40", u"+49-30-1234567", u"13/13/2024", u"may be", u"17th of"})
        EXPECT_FALSE(dates.firstMatch(text)) << utf8(text);
}

TEST(DataDetectorTest, SeveralKindsComeInTextOrderWithoutOverlaps) {
    const std::u16string text = u"Call 555-123-4567 or see www.example.com on 2024-05-17";
    auto all = DataDetector(DataDetector::Link | DataDetector::PhoneNumber | DataDetector::Date).matches(text);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, DataDetectorMatch::Kind::PhoneNumber);
    EXPECT_EQ(all[1].kind, DataDetectorMatch::Kind::Link);
    // The date has a phone number's shape too: it is reported once, as a date.
    EXPECT_EQ(all[2].kind, DataDetectorMatch::Kind::Date);
    // "Call " takes 5 units, the number 12, " or see " 8, the link 15 and " on " 4, which puts the
    // date at 44.
    EXPECT_EQ(all[2].range.location, 44);
    EXPECT_EQ(all[2].range.length, 10);
    EXPECT_FALSE(DataDetector(DataDetector::Link).firstMatch(u"nothing here"));
}

}  // namespace
}  // namespace platform
