#pragma once
// The device's screen: its bounds in points (following the orientation),
// native pixels, scale and the system appearance.

#include "platform/graphics/appearance.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/geometry/geometry.hpp"

#include <memory>

namespace platform {

class View;

class Screen {
public:
    explicit Screen(const DeviceProfile& profile);
    static Screen& main();

    Rect bounds() const;         // points; landscape swaps the sides
    Rect nativeBounds() const;   // pixels, portrait
    double scale() const { return scale_; }
    Appearance appearance() const { return appearance_; }
    Orientation orientation() const { return orientation_; }

    // A still view of the visible windows, sized to the screen. With
    // `afterUpdates` the pending layout and drawing run first; without it
    // the picture is what is shown now.
    std::shared_ptr<View> snapshotView(bool afterUpdates = false) const;

    // The application rotates the screen.
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    // Tells every window's views when the appearance changes.
    void setAppearance(Appearance appearance);

private:
    Size size_;
    SizeI native_;
    double scale_;
    Appearance appearance_;
    Orientation orientation_ = Orientation::Portrait;
};

}  // namespace platform
