/*
 * Drives and inspects one X window by running command-line tools in the session: xdotool for
 * search and input, wmctrl for requests to the window manager, xwininfo for geometry and import
 * for pictures. A window is held as a session pointer and an X id, so the session must outlive it,
 * and each question runs a tool again. Keys, text, clicks and drags focus the window before
 * sending events; resizing and moving send a request and then poll for its result. Pictures pass
 * through a PNG in the session's folder and come back as pixels, which the waiting methods
 * examine.
 */
#include "platform/testing/desktop/desktop_window.hpp"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace platform::desktop {
namespace {

// Empty lines are dropped, so a search that printed nothing gives an empty list and not one empty
// id.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) result.push_back(line);
    return result;
}

// The cast cuts toward zero: 12.9 becomes "12" and -0.5 becomes "0", as pointer positions go to
// xdotool in whole pixels.
std::string number(double value) { return std::to_string(static_cast<long>(value)); }

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Where the inside of a window is on the screen: xwininfo's absolute corner and size.
struct Placement {
    int x, y, width, height;
};

std::optional<Placement> placementOf(const DesktopSession& session, const std::string& id) {
    std::string printed;
    if (session.runStatus({"xwininfo", "-id", id}, &printed) != 0) return std::nullopt;
    // Reads the number after the first occurrence of a label; atoi skips the spaces between them.
    // A label that is not there gives -1, which the check below turns away.
    auto field = [&](const std::string& name) {
        const auto at = printed.find(name);
        return at == std::string::npos ? -1 : std::atoi(printed.c_str() + at + name.size());
    };
    const Placement placement{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                              field("Height:")};
    // A corner left of or above the screen is refused as well, so a placement always has
    // non-negative coordinates and a real size.
    if (placement.x < 0 || placement.y < 0 || placement.width <= 0 || placement.height <= 0) return std::nullopt;
    return placement;
}

}  // namespace

// Compares blue, green and red in turn and leaves alpha out. For a shown 0xff102030 against
// 0x102840 the differences are 16, 8 and 0, so the answer is 16. The point must lie inside the
// picture, since at() does not check it.
int Screenshot::distance(int x, int y, std::uint32_t rgb) const {
    const std::uint32_t shown = at(x, y);
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((shown >> shift) & 0xff);
        const int b = static_cast<int>((rgb >> shift) & 0xff);
        largest = std::max(largest, std::abs(a - b));
    }
    return largest;
}

// The rectangle is clipped to the picture: x = -5 with w = 10 looks at columns 0 to 4. An empty
// picture or rectangle gives false.
bool Screenshot::contains(int x, int y, int w, int h, std::uint32_t rgb, int tolerance) const {
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
        for (int column = std::max(0, x); column < std::min(width, x + w); ++column)
            if (distance(column, row, rgb) <= tolerance) return true;
    return false;
}

std::vector<std::string> DesktopWindow::all(const DesktopSession& session, pid_t pid) {
    std::string printed;
    session.runStatus({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, &printed);
    return lines(printed);
}

std::optional<DesktopWindow> DesktopWindow::firstFound(const DesktopSession& session,
                                                       std::vector<std::string> conditions, double seconds) {
    // Without --all xdotool lists a window that meets any one condition.
    conditions.insert(conditions.begin(), {"xdotool", "search", "--all", "--onlyvisible"});
    // Stays empty when the time runs out, which is how the caller learns that no window came.
    std::optional<DesktopWindow> found;
    eventually(
        [&] {
            std::string printed;
            // The exit status is ignored because a search without a match is the normal case until
            // the window appears; a printed id is what ends the wait.
            session.runStatus(conditions, &printed);
            auto ids = lines(printed);
            if (ids.empty()) return false;
            found.emplace(session, ids.front());
            return true;
        },
        seconds);
    return found;
}

std::optional<DesktopWindow> DesktopWindow::find(const DesktopSession& session, pid_t pid, const std::string& title,
                                                 double seconds) {
    return firstFound(session, {"--pid", std::to_string(pid), "--name", title}, seconds);
}

std::optional<DesktopWindow> DesktopWindow::findNamed(const DesktopSession& session, const std::string& title,
                                                      double seconds) {
    return firstFound(session, {"--name", title}, seconds);
}

// Goes through run(), so a failing xdotool call throws and input that could not be sent does not
// pass unnoticed.
void DesktopWindow::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    session_->run(arguments);
}

std::string DesktopWindow::title() const {
    std::string printed;
    session_->runStatus({"xdotool", "getwindowname", id_}, &printed);
    while (!printed.empty() && printed.back() == '\n') printed.pop_back();
    return printed;
}

// Only the exit status matters here. Visibility is not asked for, so a minimised window still
// exists.
bool DesktopWindow::exists() const { return session_->runStatus({"xdotool", "getwindowname", id_}) == 0; }

// --sync waits until the window really is active; without it the next keys could reach the window
// that had the focus before.
void DesktopWindow::activate() const { xdotool({"windowactivate", "--sync", id_}); }

void DesktopWindow::key(const std::string& keys) const {
    activate();
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    std::istringstream in(keys);
    // Splits at white space, so "ctrl+a Delete" becomes two arguments, pressed one after the
    // other.
    for (std::string one; in >> one;) arguments.push_back(one);
    xdotool(arguments);
}

void DesktopWindow::type(const std::string& utf8) const {
    activate();
    // "--": a text that starts with "-" is text, not an option.
    xdotool({"type", "--delay", "30", "--", utf8});
}

// Coordinates count from the window's own corner, so they hold wherever it is on the screen. The
// focus is left alone; callers that need it activate first.
void DesktopWindow::moveTo(double x, double y) const { xdotool({"mousemove", "--window", id_, number(x), number(y)}); }

void DesktopWindow::click(double x, double y, int button, const std::string& modifiers) const {
    activate();
    moveTo(x, y);
    // The modifier goes down once the pointer is in place and comes up after the click, so it is
    // held for both the press and the release.
    if (!modifiers.empty()) xdotool({"keydown", modifiers});
    xdotool({"click", std::to_string(button)});
    if (!modifiers.empty()) xdotool({"keyup", modifiers});
}

void DesktopWindow::doubleClick(double x, double y) const {
    activate();
    moveTo(x, y);
    // Both clicks come from one xdotool call, which keeps them 80 ms apart; two calls would add
    // the start of a process between them.
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
}

void DesktopWindow::drag(double fromX, double fromY, double toX, double toY, int steps, double seconds) const {
    activate();
    moveTo(fromX, fromY);
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= steps; ++step) {
        pause(seconds / steps);
        // Intermediate positions let the program see motion with the button held. Dragging from 0
        // to 120 in 12 steps, step 3 has t = 0.25 and lands on 30; the last step has t = 1 and
        // lands on the target itself.
        const double t = static_cast<double>(step) / steps;
        moveTo(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    }
    xdotool({"mouseup", "1"});
}

// Only asks for the close and does not wait: the program may still put a question to its user, so
// exists() has to be polled for the end.
void DesktopWindow::close() const { session_->run({"wmctrl", "-i", "-c", id_}); }

bool DesktopWindow::resize(int width, int height) const {
    // -1 keeps the window where it is.
    session_->run({"wmctrl", "-i", "-r", id_, "-e", "0,-1,-1," + std::to_string(width) + "," + std::to_string(height)});
    // The request returns before the window has changed, so the picture's size is polled. A
    // program that refuses the size makes this false after eventually's default time.
    return eventually([&] {
        const Screenshot shot = screenshot();
        return shot.width == width && shot.height == height;
    });
}

bool DesktopWindow::move(int x, int y) const {
    // -1 keeps the window's size.
    session_->run({"wmctrl", "-i", "-r", id_, "-e", "0," + std::to_string(x) + "," + std::to_string(y) + ",-1,-1"});
    return eventually([&] {
        const std::optional<Placement> placement = placementOf(*session_, id_);
        return placement && placement->x == x && placement->y == y;
    });
}

void DesktopWindow::minimize() const { xdotool({"windowminimize", "--sync", id_}); }

void DesktopWindow::restore() const {
    // Mapped first: the window manager does not hand the focus to a window still iconified. Each
    // wait is bounded, as xdotool may miss the event it waits for.
    session_->runStatus({"timeout", "5", "xdotool", "windowmap", "--sync", id_});
    // Neither exit status is checked, so a wait that was cut short does not throw.
    session_->runStatus({"timeout", "5", "xdotool", "windowactivate", "--sync", id_});
}

namespace {

Screenshot screenshotOf(const QString& path) {
    Screenshot shot;
    QImage image(path);
    if (image.isNull()) return shot;
    // Brings whatever format the PNG had to 0xAARRGGBB words, which at() and distance() count on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    shot.width = image.width();
    shot.height = image.height();
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(row, row + shot.width, shot.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shot.width);
    }
    return shot;
}

}  // namespace

Screenshot DesktopWindow::screenshot() const {
    // The name holds the window id, so windows do not overwrite each other's picture, while a new
    // picture of the same window replaces its last one.
    const std::string path = session_->folder() + "/shot-" + id_ + ".png";
    if (session_->runStatus({"import", "-window", id_, "png:" + path}) != 0) return {};
    return screenshotOf(QString::fromStdString(path));
}

Screenshot DesktopWindow::screenshotAsShown() const {
    const std::optional<Placement> placement = placementOf(*session_, id_);
    if (!placement) return {};
    const std::string path = session_->folder() + "/screen-" + id_ + ".png";
    // A window of 800 by 600 at (40, 30) gives "800x600+40+30". The +repage below drops the offset
    // that a crop otherwise keeps.
    const std::string crop = std::to_string(placement->width) + "x" + std::to_string(placement->height) + "+" +
                             std::to_string(placement->x) + "+" + std::to_string(placement->y);
    if (session_->runStatus({"import", "-window", "root", "-crop", crop, "+repage", "png:" + path}) != 0) return {};
    return screenshotOf(QString::fromStdString(path));
}

bool DesktopWindow::waitUntilStill(double seconds) const {
    Screenshot last = screenshot();
    return eventually(
        [&] {
            pause(0.15);
            Screenshot now = screenshot();
            // Two failed screenshots would be equal too, so an empty one never counts as still.
            const bool still = !now.empty() && now == last;
            // Each picture is compared with the one just before it, not with the first.
            last = std::move(now);
            return still;
        },
        seconds);
}

bool DesktopWindow::waitForScreen(const std::function<bool(const Screenshot&)>& done, double seconds) const {
    return eventually(
        [&] {
            // `done` is never given an empty picture; a failed screenshot just means another try.
            Screenshot now = screenshot();
            return !now.empty() && done(now);
        },
        seconds);
}

}  // namespace platform::desktop
