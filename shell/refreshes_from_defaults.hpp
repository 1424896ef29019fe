#pragma once
// Views that depend on settings re-read their fonts, colours and flags from
// the hub and the store when told to, and redraw or lay themselves out again.

namespace platform {
class View;
}

namespace shell {

class RefreshesFromDefaults {
public:
    virtual ~RefreshesFromDefaults() = default;
    virtual void refreshFromDefaults() = 0;
};

// Sends refreshFromDefaults to the view and to every descendant that
// implements it, depth first, each view before its subviews.
void refreshSelfAndSubviewsFromDefaults(platform::View& view);

}  // namespace shell
