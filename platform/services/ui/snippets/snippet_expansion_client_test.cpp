#include "platform/services/ui/snippets/snippet_expansion_client.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/services/fake_snippet_app.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/text_field.hpp"

namespace platform {
namespace {

// Answers every question with "no", so a forwarded answer differs from the default.
struct RecordingDelegate : TextInputDelegate {
    bool shouldBeginEditing(TextInput&) override { return log("shouldBeginEditing"); }
    bool shouldEndEditing(TextInput&) override { return log("shouldEndEditing"); }
    void didBeginEditing(TextInput&) override { log("didBeginEditing"); }
    void didEndEditing(TextInput&) override { log("didEndEditing"); }
    bool shouldChange(TextInput&, Range range, std::u16string_view text) override {
        return log("shouldChange " + std::to_string(range.location) + "," + std::to_string(range.length) + " " +
                   utf8(text));
    }
    void didChangeSelection(TextInput&) override { log("didChangeSelection"); }
    void didChange(TextInput&) override { log("didChange"); }
    bool shouldReturn(TextInput&) override { return log("shouldReturn"); }
    bool shouldClear(TextInput&) override { return log("shouldClear"); }
    // True, so that the proxy's answer is seen to be this one.
    bool escapePressed(TextInput&) override { return !log("escapePressed"); }

    bool log(std::string call) {
        calls.push_back(std::move(call));
        return false;
    }
    std::vector<std::string> calls;
};

class SnippetExpansionClientTest : public UiTestContext {
protected:
    SnippetExpansionClient client{u"Rellumo", "rellumo-get-snippets-xc"};
};

TEST_F(SnippetExpansionClientTest, ForwardsEveryCallUnchanged) {
    TextField field;
    RecordingDelegate next;
    client.nextDelegate = &next;
    TextInputDelegate& proxy = client;
    EXPECT_FALSE(proxy.shouldBeginEditing(field));
    EXPECT_FALSE(proxy.shouldEndEditing(field));
    proxy.didBeginEditing(field);
    proxy.didEndEditing(field);
    EXPECT_FALSE(proxy.shouldChange(field, {3, 2}, u"ttyl"));
    proxy.didChangeSelection(field);
    proxy.didChange(field);
    EXPECT_FALSE(proxy.shouldReturn(field));
    EXPECT_FALSE(proxy.shouldClear(field));
    EXPECT_TRUE(proxy.escapePressed(field));
    EXPECT_EQ(next.calls, (std::vector<std::string>{"shouldBeginEditing", "shouldEndEditing", "didBeginEditing",
                                                    "didEndEditing", "shouldChange 3,2 ttyl", "didChangeSelection",
                                                    "didChange", "shouldReturn", "shouldClear", "escapePressed"}));

    // Typed text reaches the field's own delegate through the proxy, and
    // without one the platform's answers hold.
    field.delegate = &client;
    field.insertTextAsTyped(u"x");
    EXPECT_EQ(next.calls.back(), "shouldChange 0,0 x");
    EXPECT_EQ(field.text(), u"");
    client.nextDelegate = nullptr;
    field.insertTextAsTyped(u"x");
    EXPECT_EQ(field.text(), u"x");
    EXPECT_TRUE(proxy.shouldReturn(field));
}

TEST_F(SnippetExpansionClientTest, OnTheDesktopNoSnippetAppIsInstalled) {
    EXPECT_FALSE(SnippetExpansionClient::isSnippetAppInstalled());
    EXPECT_FALSE(client.getSnippets());
    SnippetStatus status = client.status();
    EXPECT_FALSE(status.loaded);
    EXPECT_EQ(status.count, 0);
    EXPECT_FALSE(status.modified);
    EXPECT_FALSE(status.error);
}

TEST_F(SnippetExpansionClientTest, AcceptsOnlyCallbacksOnItsOwnScheme) {
    auto fake = std::make_unique<FakeSnippetApp>();
    FakeSnippetApp& app = *fake;
    SnippetApp::install(std::move(fake));
    for (const auto& [text, accepted] : std::vector<std::pair<std::string, bool>>{
             {"rellumo-get-snippets-xc:snippets?data=1", true},
             {"Rellumo-Get-Snippets-XC://x", true},
             {"rellumo://open?path=a", false},
             {"https://example.com/", false},
         }) {
        auto url = Url::parse(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(client.handleCallbackURL(*url), accepted) << text;
    }
    ASSERT_EQ(app.callbacks.size(), 2u);
    EXPECT_EQ(app.callbacks[0].absoluteString, "rellumo-get-snippets-xc:snippets?data=1");
}

TEST_F(SnippetExpansionClientTest, AFakeAppAnswersFetchesAndStatusAsSet) {
    auto fake = std::make_unique<FakeSnippetApp>();
    FakeSnippetApp& app = *fake;
    SnippetApp::install(std::move(fake));
    EXPECT_TRUE(SnippetExpansionClient::isSnippetAppInstalled());
    EXPECT_TRUE(client.getSnippets());
    ASSERT_EQ(app.requests.size(), 1u);
    EXPECT_EQ(app.requests[0].clientName, u"Rellumo");
    EXPECT_EQ(app.requests[0].callbackScheme, "rellumo-get-snippets-xc");

    app.loadedStatus = {true, 12, Date{1700000000}, std::nullopt};
    EXPECT_TRUE(client.status().loaded);
    EXPECT_EQ(client.status().count, 12);

    app.reachable = false;
    EXPECT_FALSE(client.getSnippets());
    app.installed = false;
    EXPECT_FALSE(SnippetExpansionClient::isSnippetAppInstalled());
    EXPECT_EQ(app.requests.size(), 1u);
}

TEST_F(SnippetExpansionClientTest, TheExpansionSwitchIsProcessWide) {
    EXPECT_FALSE(SnippetExpansionClient::expansionEnabled());
    SnippetExpansionClient::setExpansionEnabled(true);
    SnippetExpansionClient other(u"Other", "other-scheme");
    EXPECT_TRUE(other.expansionEnabled());
    SnippetExpansionClient::setExpansionEnabled(false);
    EXPECT_FALSE(client.expansionEnabled());
}

}  // namespace
}  // namespace platform
