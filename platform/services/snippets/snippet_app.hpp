#pragma once
// The outside snippet app as the snippet-expansion client sees it: whether
// it is installed, a request to send the snippets back on a callback
// scheme, the callback that brings them, and what has been loaded. One per
// platform context, with the kit's process-wide expansion switch. No
// snippet app exists on the desktop: the default answers "not installed".

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

struct SnippetStatus {
    bool loaded = false;
    std::int64_t count = 0;
    std::optional<Date> modified;   // the last load
    std::optional<Error> error;
};

class SnippetApp {
public:
    virtual ~SnippetApp();

    // The installed context's app, the desktop's (none installed) unless
    // another was installed.
    static SnippetApp& current();
    static void install(std::unique_ptr<SnippetApp> app);

    virtual bool isInstalled() const = 0;
    // Asks the app to send its snippets to `callbackScheme`; false when it
    // cannot be reached.
    virtual bool requestSnippets(std::u16string_view clientName, std::string_view callbackScheme) = 0;
    // A callback URL on the client's scheme, with whatever it brings.
    virtual void receiveCallback(const Url& url) = 0;
    virtual SnippetStatus status() const = 0;

    bool expansionEnabled() const { return expansionEnabled_; }
    void setExpansionEnabled(bool enabled) { expansionEnabled_ = enabled; }

private:
    bool expansionEnabled_ = false;
};

}  // namespace platform
