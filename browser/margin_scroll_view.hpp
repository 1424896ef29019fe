#pragma once
// An invisible scroll view over a page margin beside a pane's content. It
// scrolls in step with the content, so that a drag in the margin scrolls the
// page, and reports to the container, its superview, the taps that end in it
// and one-finger swipes to either side.

#include <optional>

#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/scroll_view.hpp"

namespace browser {

class MarginScrollView : public platform::ScrollView {
public:
    explicit MarginScrollView(platform::Rect frame = {});

    void handleSwipeRight(platform::GestureRecognizer& recognizer);
    void handleSwipeLeft(platform::GestureRecognizer& recognizer);

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    // Fingers lifted together make one tap: a single tap for one finger, a
    // double tap for two or more.
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    std::string className() const override { return "MarginScrollView"; }

private:
    // The fingers lifted at one moment while others of the same touch were still down.
    struct Lift {
        double time = 0;
        int fingers = 0;
        double y = 0;
    };
    void report(const Lift& lift);

    int touchesDown_ = 0;
    std::optional<Lift> lift_;
};

}  // namespace browser
