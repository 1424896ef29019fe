#include "platform/services/ui/snippets/snippet_expansion_client.hpp"

#include "platform/foundation/text.hpp"

namespace platform {

SnippetExpansionClient::SnippetExpansionClient(std::u16string clientName, std::string callbackScheme)
    : clientName_(std::move(clientName)), callbackScheme_(std::move(callbackScheme)) {}

bool SnippetExpansionClient::isSnippetAppInstalled() { return SnippetApp::current().isInstalled(); }

bool SnippetExpansionClient::expansionEnabled() { return SnippetApp::current().expansionEnabled(); }

void SnippetExpansionClient::setExpansionEnabled(bool enabled) { SnippetApp::current().setExpansionEnabled(enabled); }

bool SnippetExpansionClient::getSnippets() {
    SnippetApp& app = SnippetApp::current();
    return app.isInstalled() && app.requestSnippets(clientName_, callbackScheme_);
}

bool SnippetExpansionClient::handleCallbackURL(const Url& url) {
    // Schemes compare without case.
    if (callbackScheme_.empty() || utf8(lower(u16(url.scheme))) != utf8(lower(u16(callbackScheme_)))) return false;
    SnippetApp::current().receiveCallback(url);
    return true;
}

SnippetStatus SnippetExpansionClient::status() const { return SnippetApp::current().status(); }

bool SnippetExpansionClient::shouldBeginEditing(TextInput& input) {
    return nextDelegate ? nextDelegate->shouldBeginEditing(input) : true;
}

bool SnippetExpansionClient::shouldEndEditing(TextInput& input) {
    return nextDelegate ? nextDelegate->shouldEndEditing(input) : true;
}

void SnippetExpansionClient::didBeginEditing(TextInput& input) {
    if (nextDelegate) nextDelegate->didBeginEditing(input);
}

void SnippetExpansionClient::didEndEditing(TextInput& input) {
    if (nextDelegate) nextDelegate->didEndEditing(input);
}

bool SnippetExpansionClient::shouldChange(TextInput& input, Range range, std::u16string_view text) {
    return nextDelegate ? nextDelegate->shouldChange(input, range, text) : true;
}

void SnippetExpansionClient::didChangeSelection(TextInput& input) {
    if (nextDelegate) nextDelegate->didChangeSelection(input);
}

void SnippetExpansionClient::didChange(TextInput& input) {
    if (nextDelegate) nextDelegate->didChange(input);
}

bool SnippetExpansionClient::shouldReturn(TextInput& input) {
    return nextDelegate ? nextDelegate->shouldReturn(input) : true;
}

bool SnippetExpansionClient::shouldClear(TextInput& input) {
    return nextDelegate ? nextDelegate->shouldClear(input) : true;
}

bool SnippetExpansionClient::escapePressed(TextInput& input) {
    return nextDelegate && nextDelegate->escapePressed(input);
}

}  // namespace platform
