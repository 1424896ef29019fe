/*
 * Follows a touch from press to release and turns it into control events, with the highlight kept
 * in step. Only touchesBegan starts tracking; the other touch methods do nothing without it, and
 * an end or a cancel closes it. The state setters call stateDidChange only for a real change.
 * Events reach the targets through sendActions.
 */
#include "platform/ui/control.hpp"

namespace platform {

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const {
    // The flags are kept apart, but one state is reported: a control both disabled and highlighted
    // is Disabled.
    if (!enabled_) return control_state::Disabled;
    if (highlighted_) return control_state::Highlighted;
    if (selected_) return control_state::Selected;
    return control_state::Normal;
}

TargetToken Control::addTarget(ControlEvent event, std::function<void(Control&)> action) {
    // Ids start at 1 and are not reused, so a default TargetToken, whose id is 0, removes nothing.
    targets_.push_back({nextTarget_, event, std::move(action)});
    return TargetToken{nextTarget_++};
}

void Control::removeTarget(TargetToken token) {
    std::erase_if(targets_, [&](const Target& t) { return t.id == token.id; });
}

void Control::removeTargets(ControlEvent event) {
    std::erase_if(targets_, [&](const Target& t) { return t.event == event; });
}

void Control::sendActions(ControlEvent event) {
    // Keeps the control alive through the loop even if an action drops its last other owner.
    auto self = weak_from_this().lock();
    // A snapshot: actions may add or remove targets.
    std::vector<Target> targets = targets_;
    // Running from the copy means that a target removed by an earlier action still runs this time,
    // and one added waits for the next event.
    for (const Target& t : targets)
        if (t.event == event && t.action) t.action(*this);
}

// Negative insets grow the rectangle: bounds of 100 by 40 accept points from -70 to 170 across and
// -70 to 110 down.
bool Control::isInside(Point p) const { return contains(inset(bounds(), -70, -70), p); }

void Control::touchesBegan(const TouchSet& touches, const Event&) {
    if (!enabled_ || touches.empty()) return;
    tracking_ = true;
    inside_ = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
    if (!tracking_ || touches.empty()) return;
    bool inside = isInside(touches.front()->location(this));
    // Crossing the edge sends the enter or exit event alone; TouchDragInside comes with later
    // moves that stay inside. Moves that stay outside send nothing.
    if (inside != inside_) {
        inside_ = inside;
        setHighlighted(inside);
        sendActions(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    } else if (inside) {
        sendActions(ControlEvent::TouchDragInside);
    }
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
    if (!tracking_ || touches.empty()) return;
    // Cleared before the actions run, so an action that asks isTracking() gets false and sees the
    // highlight already gone.
    tracking_ = false;
    setHighlighted(false);
    sendActions(isInside(touches.front()->location(this)) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event&) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

}  // namespace platform
