#pragma once
// A top-level window of a program on a DesktopSession, driven as a user
// drives it: the pointer and the keyboard go through the X server's test
// extension into whatever window has the focus, and closing goes through the
// window manager.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/desktop/desktop_session.hpp"

namespace platform::desktop {

// What a window shows, as 0xAARRGGBB pixels.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // How far the pixel at (x, y) is from `rgb` (0xRRGGBB): the largest difference of a channel.
    int distance(int x, int y, std::uint32_t rgb) const;
    // Whether some pixel of the rectangle is within `tolerance` of `rgb`.
    bool contains(int x, int y, int width, int height, std::uint32_t rgb, int tolerance = 24) const;
    bool operator==(const Screenshot&) const = default;
};

class DesktopWindow {
public:
    // The first visible window of process `pid` whose title matches the
    // regular expression `title` (xdotool's), waiting up to `seconds` for it.
    static std::optional<DesktopWindow> find(const DesktopSession&, pid_t pid, const std::string& title = ".",
                                             double seconds = 20);
    // The first visible window of any process whose title matches `title`:
    // for programs that do not say which process their windows belong to.
    static std::optional<DesktopWindow> findNamed(const DesktopSession&, const std::string& title,
                                                  double seconds = 20);
    // Every visible window of process `pid`, by X window id.
    static std::vector<std::string> all(const DesktopSession&, pid_t pid);

    DesktopWindow(const DesktopSession& session, std::string id) : session_(&session), id_(std::move(id)) {}

    const std::string& id() const { return id_; }
    std::string title() const;
    bool exists() const;

    // Gives the window the keyboard focus, as a click on its frame would.
    void activate() const;
    // Keys in xdotool's names ("ctrl+z", "Return", "shift+Tab"), one after another, into the focused window.
    void key(const std::string& keys) const;
    void type(const std::string& utf8) const;
    // A click at (x, y) of the window's inside; `modifiers` held down meanwhile ("shift", "ctrl").
    void click(double x, double y, int button = 1, const std::string& modifiers = {}) const;
    void doubleClick(double x, double y) const;
    // Presses at `from`, moves to `to` in `steps` over `seconds`, and releases.
    void drag(double fromX, double fromY, double toX, double toY, int steps = 12, double seconds = 0.4) const;
    void moveTo(double x, double y) const;
    // The window manager's close, as its title bar's close button sends it.
    void close() const;
    // The window manager gives the window's inside this size, as a drag of its border does;
    // false when the window did not come to it.
    bool resize(int width, int height) const;
    // The window manager puts the window's inside at (x, y) of the screen, as a drag of its title
    // bar does; false when the window did not come there.
    bool move(int x, int y) const;
    void minimize() const;
    // Brings the minimised window back with the focus, as a click on its task bar entry does.
    void restore() const;

    Screenshot screenshot() const;
    // What the screen shows where the window is: the program's menus and
    // other windows over it included, which screenshot() leaves out.
    Screenshot screenshotAsShown() const;
    // Waits until two screenshots a moment apart are the same; false when it kept changing.
    bool waitUntilStill(double seconds = 10) const;
    // Waits until `done` holds for a screenshot.
    bool waitForScreen(const std::function<bool(const Screenshot&)>& done, double seconds = 10) const;

private:
    // The first visible window that meets every one of xdotool's search `conditions`.
    static std::optional<DesktopWindow> firstFound(const DesktopSession&, std::vector<std::string> conditions,
                                                   double seconds);
    void xdotool(std::vector<std::string> arguments) const;

    const DesktopSession* session_;
    std::string id_;
};

}  // namespace platform::desktop
