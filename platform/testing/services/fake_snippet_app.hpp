#pragma once
// A snippet app for tests: the test says whether it is installed, whether
// a request reaches it and what is loaded; requests and callbacks are kept.

#include <string>
#include <vector>

#include "platform/services/snippets/snippet_app.hpp"

namespace platform {

class FakeSnippetApp final : public SnippetApp {
public:
    struct Request {
        std::u16string clientName;
        std::string callbackScheme;
    };

    bool installed = true;
    bool reachable = true;
    SnippetStatus loadedStatus;

    bool isInstalled() const override { return installed; }
    bool requestSnippets(std::u16string_view clientName, std::string_view callbackScheme) override {
        if (!installed || !reachable) return false;
        requests.push_back({std::u16string(clientName), std::string(callbackScheme)});
        return true;
    }
    void receiveCallback(const Url& url) override { callbacks.push_back(url); }
    SnippetStatus status() const override { return loadedStatus; }

    std::vector<Request> requests;
    std::vector<Url> callbacks;
};

}  // namespace platform
