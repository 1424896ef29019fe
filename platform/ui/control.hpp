#pragma once
// A view that turns touches into events for its targets, which run in the
// order they were added. "Inside" means the bounds grown by 70 points.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/view.hpp"

namespace platform {

enum class ControlEvent {
    TouchDown, TouchDragInside, TouchDragEnter, TouchDragExit, TouchUpInside, TouchUpOutside, TouchCancel,
    ValueChanged, EditingChanged
};

// Bits, as the platform combined them.
using ControlState = std::uint32_t;
namespace control_state {
inline constexpr ControlState Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4;
}

struct TargetToken {
    std::uint64_t id = 0;
};

class Control : public View {
public:
    using View::View;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // Disabled, else highlighted, else selected, else normal.
    ControlState state() const;

    TargetToken addTarget(ControlEvent event, std::function<void(Control&)> action);
    void removeTarget(TargetToken token);
    void removeTargets(ControlEvent event);
    void sendActions(ControlEvent event);
    bool isTracking() const { return tracking_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    std::string className() const override { return "Control"; }

protected:
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    bool isInside(Point p) const;
    struct Target {
        std::uint64_t id;
        ControlEvent event;
        std::function<void(Control&)> action;
    };
    std::vector<Target> targets_;
    std::uint64_t nextTarget_ = 1;
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    bool tracking_ = false, inside_ = false;
};

}  // namespace platform
