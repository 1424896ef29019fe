// A path carried in a Value comes back byte for byte, whatever its name's encoding.

#include "platform/foundation/path_value.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/json.hpp"

namespace platform {
namespace {

TEST(PathValue, APathComesBackAsItsBytesAlsoThroughJson) {
    const std::string cases[] = {
        "/home/me/Documents/Errands.txt",
        "/home/me/Documents/Caf\xC3\xA9.txt",   // UTF-8
        "/home/me/Documents/Caf\xE9.txt",       // Latin-1
        "/home/me/Documents/\xED\xA0\x80.txt",  // a surrogate written as UTF-8
        "/home/me/Documents/\xC0\xAF.txt",      // an overlong slash
        "",
    };
    for (const std::string& path : cases) {
        const Value carried = pathValue(path);
        EXPECT_EQ(pathFromValue(carried), path);
        auto back = parseJson(toJson(carried));
        ASSERT_TRUE(back);
        EXPECT_EQ(pathFromValue(*back), path);
    }
    // A UTF-8 path is the string it always was, for what was stored before.
    EXPECT_EQ(*pathValue("/a/Caf\xC3\xA9.txt").asString(), u"/a/Caf\u00E9.txt");
    EXPECT_EQ(pathFromValue(Value(u"/a/b.txt")), "/a/b.txt");
    EXPECT_EQ(pathFromValue(Value(std::int64_t{3})), std::nullopt);
}

}  // namespace
}  // namespace platform
