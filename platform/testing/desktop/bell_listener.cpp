#include "platform/testing/desktop/bell_listener.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <stdexcept>

namespace platform::desktop {

struct BellListener::Connection {
    Display* display = nullptr;
    int xkbEvent = 0;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

BellListener::BellListener(const DesktopSession& session) : connection_(std::make_unique<Connection>()) {
    auto found = session.environment().find("DISPLAY");
    if (found == session.environment().end()) throw std::runtime_error("the session has no display");
    connection_->display = XOpenDisplay(found->second.c_str());
    if (!connection_->display) throw std::runtime_error("cannot open display " + found->second);
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(connection_->display, &opcode, &connection_->xkbEvent, &error, &major, &minor))
        throw std::runtime_error("the display has no XKB");
    XkbSelectEvents(connection_->display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(connection_->display, False);
}

BellListener::~BellListener() = default;

int BellListener::bells() {
    Display* display = connection_->display;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == connection_->xkbEvent &&
            reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify)
            ++bells_;
    }
    return bells_;
}

}  // namespace platform::desktop
