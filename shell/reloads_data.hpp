#pragma once
// A screen's content view that lays its rows out anew from its data when told
// to; the hub tells the shown items' views after a settings change. A table
// view does so as it is.

namespace platform {
class View;
}

namespace shell {

class ReloadsData {
public:
    virtual ~ReloadsData() = default;
    virtual void reloadData() = 0;
};

// Reloads the view when it is a table view or implements ReloadsData;
// false when it does neither.
bool reloadDataIfImplemented(platform::View& view);

}  // namespace shell
