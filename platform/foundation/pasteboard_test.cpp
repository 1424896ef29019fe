/*
 * Checks the pasteboard's text, type queries and change count through the shared accessor, then
 * swaps the storage beneath a separate board to show that reads go to whichever storage is
 * current.
 */
#include "platform/foundation/pasteboard.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/uti.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

using PasteboardTest = TestContext;

TEST_F(PasteboardTest, HoldsTextAsUtf8PlainText) {
    Pasteboard& board = Pasteboard::general();
    EXPECT_FALSE(board.string());
    EXPECT_FALSE(board.containsType(uti::kUtf8PlainText));
    std::uint64_t before = board.changeCount();
    board.setString(u"- item @done");
    EXPECT_EQ(board.string(), u"- item @done");
    EXPECT_EQ(board.changeCount(), before + 1);
    // A query matches the text's own type and the more general ones it conforms to; a URL type is
    // neither, even though text is present.
    for (auto type : {uti::kUtf8PlainText, uti::kPlainText, uti::kText}) EXPECT_TRUE(board.containsType(type)) << type;
    EXPECT_FALSE(board.containsType(uti::kUrl));
}

TEST_F(PasteboardTest, StorageCanBeReplaced) {
    // What a host clipboard does: it changes behind our back.
    struct External : PasteboardStorage {
        void setString(std::u16string s) override { text = std::move(s); }
        std::optional<std::u16string> string() const override { return text; }
        // A fixed number no in-memory storage would report here, proving that the count comes from
        // the storage.
        std::uint64_t changeCount() const override { return 41; }
        std::optional<std::u16string> text = u"from elsewhere";
    };
    Pasteboard board(std::make_unique<External>());
    EXPECT_EQ(board.string(), u"from elsewhere");
    EXPECT_EQ(board.changeCount(), 41u);
    board.setStorage(std::make_unique<InMemoryPasteboardStorage>());
    // The new storage starts empty; replacing it does not carry the old text over.
    EXPECT_FALSE(board.string());
}

}  // namespace
}  // namespace platform
