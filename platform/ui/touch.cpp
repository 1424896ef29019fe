#include "platform/ui/touch.hpp"

#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {

Point Touch::location(const View* in) const {
    if (!in) return locationInWindow;
    return in->convertFrom(locationInWindow, window);
}

Point Touch::previousLocation(const View* in) const {
    if (!in) return previousLocationInWindow;
    return in->convertFrom(previousLocationInWindow, window);
}

}  // namespace platform
