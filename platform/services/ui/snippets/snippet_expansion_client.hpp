#pragma once
// The snippet-expansion client: a text-input delegate put in front of a
// text view's or field's own delegate. Nothing is expanded on the desktop,
// so every call goes on to the next delegate unchanged (the platform's
// defaults when there is none). Fetching asks the snippet app, which
// answers on the client's callback scheme.

#include <string>

#include "platform/foundation/url.hpp"
#include "platform/services/snippets/snippet_app.hpp"
#include "platform/ui/text_input.hpp"

namespace platform {

class SnippetExpansionClient final : public TextInputDelegate {
public:
    SnippetExpansionClient(std::u16string clientName, std::string callbackScheme);

    TextInputDelegate* nextDelegate = nullptr;   // not owned

    const std::u16string& clientName() const { return clientName_; }
    const std::string& callbackScheme() const { return callbackScheme_; }
    // Whether expansions would register undo; the editors switch it off.
    void setUndoEnabled(bool enabled) { undoEnabled_ = enabled; }
    bool undoEnabled() const { return undoEnabled_; }

    static bool isSnippetAppInstalled();
    // The process-wide switch: whether attached clients expand.
    static bool expansionEnabled();
    static void setExpansionEnabled(bool enabled);

    // Opens the snippet app to send its snippets back; false when it cannot.
    bool getSnippets();
    // True for a URL on this client's scheme, whose snippets are taken;
    // any other URL is not this client's.
    bool handleCallbackURL(const Url& url);
    SnippetStatus status() const;

    bool shouldBeginEditing(TextInput& input) override;
    bool shouldEndEditing(TextInput& input) override;
    void didBeginEditing(TextInput& input) override;
    void didEndEditing(TextInput& input) override;
    bool shouldChange(TextInput& input, Range range, std::u16string_view text) override;
    void didChangeSelection(TextInput& input) override;
    void didChange(TextInput& input) override;
    bool shouldReturn(TextInput& input) override;
    bool shouldClear(TextInput& input) override;
    bool escapePressed(TextInput& input) override;

private:
    std::u16string clientName_;
    std::string callbackScheme_;
    bool undoEnabled_ = true;
};

}  // namespace platform
