#include "platform/ui/screen.hpp"

#include <cassert>

#include "platform/graphics/display_list.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/compositor.hpp"
#include "platform/ui/snapshot_view.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {

Screen::Screen(const DeviceProfile& profile)
    : size_(profile.screenPt), native_(profile.nativePx), scale_(profile.scale), appearance_(profile.systemStyle) {}

Screen& Screen::main() {
    UiContext* ui = UiContext::current();
    assert(ui && "no ui context is installed");
    return ui->screen();
}

Rect Screen::bounds() const {
    if (isLandscape(orientation_)) return Rect(0, 0, size_.height, size_.width);
    return Rect(0, 0, size_.width, size_.height);
}

Rect Screen::nativeBounds() const { return Rect(0, 0, native_.width, native_.height); }

std::shared_ptr<View> Screen::snapshotView(bool afterUpdates) const {
    DisplayList picture;
    if (UiContext* ui = UiContext::current()) {
        for (Window* window : ui->application().windows()) {
            if (!window->isVisible() || window->hidden()) continue;
            if (afterUpdates) {
                window->layoutSubtreeIfNeeded();
                window->displaySubtreeIfNeeded();
            }
            picture.save();
            picture.translate(window->frame().origin.x, window->frame().origin.y);
            composite(*window, picture);
            picture.restore();
        }
    }
    return std::make_shared<SnapshotView>(bounds(), std::move(picture));
}

void Screen::setAppearance(Appearance appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    if (UiContext* ui = UiContext::current())
        for (Window* window : ui->application().windows())
            if (!window->overrideAppearance()) window->screenAppearanceDidChange();
}

}  // namespace platform
