#include "platform/foundation/uti.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Uti, TypeTreeAndExtensions) {
    EXPECT_TRUE(uti::conforms(uti::kUtf8PlainText, uti::kText));
    EXPECT_TRUE(uti::conforms(uti::kOutline, uti::kPlainText));
    EXPECT_TRUE(uti::conforms(uti::kOutline, uti::kOutline));
    EXPECT_FALSE(uti::conforms(uti::kOutline, uti::kUtf8PlainText));
    EXPECT_FALSE(uti::conforms(uti::kText, uti::kPlainText));
    EXPECT_FALSE(uti::conforms(uti::kUrl, uti::kText));
    EXPECT_FALSE(uti::conforms("com.example.unknown", uti::kText));
    EXPECT_EQ(uti::forExtension("FT"), std::string(uti::kOutline));
    EXPECT_EQ(uti::forExtension("nodewick"), std::string(uti::kOutline));
    EXPECT_EQ(uti::forExtension("txt"), std::string(uti::kPlainText));
    EXPECT_FALSE(uti::forExtension("png"));
    using Extensions = std::vector<std::string>;
    EXPECT_EQ(uti::extensionsConformingTo(uti::kPlainText), (Extensions{"txt", "text", "nodewick", "ft"}));
    EXPECT_EQ(uti::extensionsConformingTo(uti::kOutline), (Extensions{"nodewick", "ft"}));
    EXPECT_EQ(uti::extensionsConformingTo(uti::kUtf8PlainText), Extensions{});
}

}  // namespace
}  // namespace platform
