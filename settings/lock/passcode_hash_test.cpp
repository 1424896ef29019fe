/*
 * Checks PasscodeHash through its public calls: a code is hashed with make(), turned into text
 * with encoded(), read back with parse() and compared with matches(). The hashes here use a lower
 * cost than the stored records do, except in the one test that checks the default cost. Malformed
 * records are mostly built from the pieces of a good one, so that a single defect is the cause of
 * the refusal.
 */
#include "settings/lock/passcode_hash.hpp"

#include <gtest/gtest.h>

namespace settings {
namespace {

// Cheap enough for tests; the stored records use kIterations.
constexpr std::uint32_t kTestIterations = 1000;

TEST(PasscodeHashTest, ARecordMatchesOnlyItsCodeAndNamesItsParameters) {
    std::optional<PasscodeHash> hash = PasscodeHash::make(u"0427", kTestIterations);
    ASSERT_TRUE(hash);
    std::u16string record = hash->encoded();
    EXPECT_EQ(record.rfind(u"pbkdf2-sha256$1000$", 0), 0u) << std::string(record.begin(), record.end());
    EXPECT_EQ(record.find(u"0427"), std::u16string::npos);

    std::optional<PasscodeHash> read = PasscodeHash::parse(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->iterations(), kTestIterations);
    EXPECT_TRUE(read->matches(u"0427"));
    // One digit off, a prefix, a longer code, nothing, and the same digits reversed.
    for (std::u16string_view wrong : {u"0428", u"042", u"04270", u"", u"7240"}) EXPECT_FALSE(read->matches(wrong));
}

TEST(PasscodeHashTest, EachHashHasItsOwnSalt) {
    std::optional<PasscodeHash> a = PasscodeHash::make(u"1111", kTestIterations);
    std::optional<PasscodeHash> b = PasscodeHash::make(u"1111", kTestIterations);
    ASSERT_TRUE(a && b);
    // Equal codes must give different records, so comparing records does not tell whether two
    // codes are equal.
    EXPECT_NE(a->encoded(), b->encoded());
    EXPECT_TRUE(b->matches(u"1111"));
}

TEST(PasscodeHashTest, TheStandardCostIsTheDefault) {
    std::optional<PasscodeHash> hash = PasscodeHash::make(u"5555");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->iterations(), PasscodeHash::kIterations);
    EXPECT_GE(PasscodeHash::kIterations, 310000u);
}

TEST(PasscodeHashTest, AnythingButAWellFormedRecordIsRefused) {
    std::u16string good = PasscodeHash::make(u"1234", kTestIterations)->encoded();
    std::u16string key = good.substr(good.rfind(u'$') + 1);
    const std::u16string salt = u"AAAAAAAAAAAAAAAAAAAAAA==";   // 16 bytes
    // Both AAAA parts decode to 3 bytes, short of the 16 and 32 needed; 99999999999 does not fit
    // in 32 bits.
    for (const std::u16string& record : std::vector<std::u16string>{
             u"",
             u"1234",   // a code kept as such
             u"pbkdf2-sha256$1000$" + salt,
             u"pbkdf2-sha1$1000$" + salt + u"$" + key,
             u"pbkdf2-sha256$0$" + salt + u"$" + key,
             u"pbkdf2-sha256$-5$" + salt + u"$" + key,
             u"pbkdf2-sha256$1000x$" + salt + u"$" + key,
             u"pbkdf2-sha256$99999999999$" + salt + u"$" + key,
             u"pbkdf2-sha256$1000$AAAA$" + key,                  // salt too short
             u"pbkdf2-sha256$1000$" + salt + u"$AAAA",           // key too short
             u"pbkdf2-sha256$1000$" + salt + u"$" + key + u"$",  // a fifth part
             u"pbkdf2-sha256$1000$!!!!$" + key,
         })
        EXPECT_FALSE(PasscodeHash::parse(record)) << std::string(record.begin(), record.end());
    // The same pieces in the right form pass: parse() checks form alone and cannot tell that this
    // key was made with another salt.
    EXPECT_TRUE(PasscodeHash::parse(u"pbkdf2-sha256$1000$" + salt + u"$" + key));
}

}  // namespace
}  // namespace settings
