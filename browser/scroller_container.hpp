#pragma once
// What the draggable scroller reads of the pane it sits in. The pane's
// container view implements it; the scroller finds it on its superview.

namespace platform {
class ScrollView;
}

namespace browser {

class ScrollerContainer {
public:
    virtual ~ScrollerContainer() = default;
    // The shown item's scroll view; none before the first content is installed.
    virtual platform::ScrollView* contentView() const = 0;
    // The scroll view the user is moving (the content or a side margin); the
    // content view when none is moving.
    virtual platform::ScrollView* activeScrollView() const = 0;
    // A programmatic scroll of the content view is under way.
    virtual bool performingScrollAnimation() const = 0;
};

}  // namespace browser
