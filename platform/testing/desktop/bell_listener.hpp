#pragma once
// Hears the bell of a session's display: every bell any program rings there
// (XKB's bell notifications), counted from the listener's start.

#include <memory>

#include "platform/testing/desktop/desktop_session.hpp"

namespace platform::desktop {

class BellListener {
public:
    // Throws when the display cannot be reached or has no XKB.
    explicit BellListener(const DesktopSession& session);
    ~BellListener();
    BellListener(const BellListener&) = delete;
    BellListener& operator=(const BellListener&) = delete;

    // The bells heard so far.
    int bells();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    int bells_ = 0;
};

}  // namespace platform::desktop
