/*
 * Checks that archiving keeps both values and their number types, and that malformed bytes give
 * nullopt.
 */
#include "platform/foundation/archive.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ArchiveTest, RoundTripsEveryKindOfValue) {
    Value v(Dict{
        {"null", Value()},
        {"flag", Value(true)},
        {"int", Value(-7)},
        {"real", Value(1.0)},
        {"text", Value(u"Grüße \"quoted\"")},
        {"data", Value(Bytes{0, 1, 254, 255})},
        {"date", Value(Date{-12.25})},
        {"list", Value(Array{Value(1), Value(u"two"), Value(Array{})})},
        {"color", Value(Dict{{"$class", Value(u"UIColor")}, {"white", Value(0.5)}})},
    });
    auto back = unarchive(archive(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    EXPECT_EQ(back->find("int")->type(), Value::Type::Integer);
    // A whole-numbered real must keep its type: if 1.0 were written as a bare 1, it could come
    // back as an Integer.
    EXPECT_EQ(back->find("real")->type(), Value::Type::Real);
}

TEST(ArchiveTest, AnyDecodingFailureIsAbsent) {
    // Empty input counts as a failure too, not as a null value.
    for (std::string bad : {"", "{", "{\"a\": }", "[1, 2", "\xFF\xFE", "nul"}) {
        EXPECT_FALSE(unarchive(Bytes(bad.begin(), bad.end()))) << bad;
    }
}

}  // namespace
}  // namespace platform
