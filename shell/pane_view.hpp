#pragma once
// A pane of a window's root view: the container view of one navigation
// stack. The root view places the panes and gives each the padding within
// which the pane lays out its bars and content; views inside the pane read
// that padding back through ancestorPadding.

#include "platform/geometry/geometry.hpp"
#include "platform/ui/view.hpp"
#include "shell/provides_padding.hpp"

namespace shell {

class PaneView : public platform::View, public ProvidesPadding {
public:
    using View::View;

    // Stores the padding and requests a layout of the pane.
    virtual void setPadding(platform::EdgeInsets padding) = 0;
};

}  // namespace shell
