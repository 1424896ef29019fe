/*
 * Compares format with a table of expected strings, covering each conversion, padding, positional
 * arguments and the fallbacks for unknown or missing pieces.
 */
#include "platform/foundation/format.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

TEST(Format, Conversions) {
    const std::u16string name = u"Notes 😀";
    struct Case { std::u16string actual, expected; };
    // The 0x1234567 row has seven digits against a precision of 6 and must stay whole. The "only"
    // row lacks its second argument, so just the space before it remains.
    const Case cases[] = {
        {format(u"%@ and %@", {u"a", name}), u"a and Notes 😀"},
        {format(u"%d|%ld|%lu", {-5, 7L, 42UL}), u"-5|7|42"},
        {format(u"[%@] %s(%lu) %@", {u"WARN", "main", 12UL, u"msg"}), u"[WARN] main(12) msg"},
        {format(u"%s", {std::string("ü")}), u"ü"},
        {format(u"100%% of %@", {3}), u"100% of 3"},
        {format(u"%2$@ then %1$@", {u"a", u"b"}), u"b then a"},
        {format(u"%0.6X", {0xABCD}), u"00ABCD"},
        {format(u"%0.6X", {0x1234567}), u"1234567"},
        {format(u"%02X%02X%02X", {255, 0, 10}), u"FF000A"},
        {format(u"%@ words, %@ done", {1234, 2.5}), u"1234 words, 2.5 done"},
        {format(u" (%@'s conflicted copy %@)", {u"Pad", u"2015-05-12"}), u" (Pad's conflicted copy 2015-05-12)"},
        {format(u"%@ %@", {u"only"}), u"only "},
        {format(u"%q and %", {}), u"%q and %"},
        {format(u"%@", {u""}), u""},
    };
    // A failing row does not stop the rest, and the message names it.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << utf8(c.expected);
}

}  // namespace
}  // namespace platform
