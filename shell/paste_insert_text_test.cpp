/*
 * Checks that the text is on the pasteboard by the time the paste action arrives, and that it
 * stays there.
 */
#include "shell/paste_insert_text.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/pasteboard.hpp"
#include "platform/testing/test_context.hpp"

namespace shell {
namespace {

// Reads the pasteboard inside perform: a look afterwards could not tell whether the text was set
// before or after the action.
class PasteRecorder : public platform::Responder {
public:
    bool perform(platform::Selector action, const void*) override {
        performed.push_back(std::string(action.name()));
        pasteboardAtPaste = platform::Pasteboard::general().string();
        return true;
    }
    std::vector<std::string> performed;
    std::optional<std::u16string> pasteboardAtPaste;
};

class PasteInsertTextTest : public platform::TestContext {};

TEST_F(PasteInsertTextTest, PutsTheTextOnThePasteboardThenPastes) {
    // Earlier contents, to show that they are replaced and not put back.
    platform::Pasteboard::general().setString(u"earlier");
    PasteRecorder receiver;
    pasteInsertText(receiver, u"@");
    EXPECT_EQ(receiver.performed, (std::vector<std::string>{"paste:"}));
    EXPECT_EQ(receiver.pasteboardAtPaste, u"@");
    EXPECT_EQ(platform::Pasteboard::general().string(), u"@");
}

}  // namespace
}  // namespace shell
