/*
 * Checks that values survive writing and reading with their types intact, that tags and
 * out-of-range numbers follow the documented rules, and that bad text gives an Error and no
 * exception.
 */
#include "platform/foundation/json.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

TEST(Json, RoundTripKeepsEveryType) {
    const Value value = Dict{
        {"null", Value()},
        {"bool", true},
        {"int", std::numeric_limits<long long>::min()},
        {"max", std::numeric_limits<long long>::max()},
        {"real", 1.0},
        {"tenth", 0.1},
        {"text", u"quote \" back\\slash \n tab\t 😀 é"},
        {"data", Bytes{0, 1, 254, 255}},
        {"empty data", Bytes{}},
        {"date", Date{1431445838.25}},
        {"nested", Array{Array{}, Dict{}, Dict{{"k", Array{1, u"two"}}}}},
        {"ключ", u"значение"},
    };
    // Indentation must not change what is read back.
    for (bool pretty : {false, true}) {
        auto back = parseJson(toJson(value, pretty));
        ASSERT_TRUE(back.ok()) << toJson(value, pretty);
        EXPECT_EQ(*back, value);
        // The real is 1.0 on purpose: written as "1" it would come back as an Integer.
        EXPECT_EQ(back->find("real")->type(), Value::Type::Real);
        EXPECT_EQ(back->find("int")->type(), Value::Type::Integer);
        EXPECT_EQ(back->find("data")->type(), Value::Type::Data);
        EXPECT_EQ(back->find("date")->type(), Value::Type::Date);
    }
}

TEST(Json, PlainJsonAndItsEdges) {
    auto v = parseJson(R"({"a": [1, 2.5, "x", null], "big": 18446744073709551615, "$data": "AA==", "$date": "x"})");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(*v->find("a"), Value(Array{1, 2.5, u"x", Value()}));
    // The number is 2^64 - 1, beyond the signed range, so it is read as a double.
    EXPECT_EQ(v->find("big")->type(), Value::Type::Real);
    EXPECT_EQ(v->find("$data")->type(), Value::Type::String);   // tags count only as one-key objects

    // The key matches but the text is not base64, so the object stays a Dict.
    auto notData = parseJson(R"({"$data": "not base64!"})");
    ASSERT_TRUE(notData.ok());
    EXPECT_EQ(notData->type(), Value::Type::Dict);

    EXPECT_EQ(toJson(Value(std::numeric_limits<double>::infinity())), "null");
    // A lone surrogate has no UTF-8 form; the expected bytes are U+FFFD.
    EXPECT_EQ(toJson(Value(std::u16string(1, char16_t(0xD800)))), "\"\xEF\xBF\xBD\"");
}

TEST(Json, MalformedTextIsAnError) {
    // Both unclosed and past the depth limit of 512.
    const std::string deep(600, '[');
    // Besides broken syntax these cover an ill-formed UTF-8 byte, a lone surrogate escape, empty
    // text and a second value after a complete one.
    const std::string_view cases[] = {"{", "[1,]", "\"\xFF\"", "\"\\uD800\"", "", "1 2", deep};
    for (std::string_view bad : cases) {
        auto r = parseJson(bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().domain, "NSCocoaErrorDomain");
        EXPECT_EQ(r.error().code, 3840);
        EXPECT_FALSE(r.error().localizedDescription.empty());
    }
    // Balanced nesting below the limit is accepted.
    EXPECT_TRUE(parseJson(std::string(100, '[') + std::string(100, ']')).ok());
}

}  // namespace
}  // namespace platform
