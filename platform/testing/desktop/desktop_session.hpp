#pragma once
// For program tests: a private desktop (a virtual X server, a window manager
// and a session bus) on which a real program runs and is driven the way a
// user's keys and clicks arrive, through the X server's test extension.
// Each session has its own display, runtime folder and home folder, so tests
// can run side by side. The tools it starts are Debian's xvfb, openbox,
// dbus-daemon, xdotool, wmctrl and imagemagick (scripts/install-deps).

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::desktop {

// Polls `done` until it answers true; false when `seconds` ran out first.
bool eventually(const std::function<bool()>& done, double seconds = 10);
// Reads with `read` until what it gives `holds`, or `seconds` ran out; what it gave last.
std::string waitFor(const std::function<std::string()>& read, const std::function<bool(const std::string&)>& holds,
                    double seconds = 10);

// A process started by a session, with its output kept in a file.
class Process {
public:
    Process(pid_t pid, std::string outputPath) : pid_(pid), outputPath_(std::move(outputPath)) {}
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status, or -1 when it still runs after `seconds` (or ended by a signal).
    int waitForExit(double seconds = 10);
    void signal(int number);
    // What it wrote to standard output and standard error so far.
    std::string output() const;

private:
    pid_t pid_;
    std::string outputPath_;
    bool reaped_ = false;
    int status_ = -1;
};

class DesktopSession {
public:
    // Starts the display, the window manager and the bus; throws when one cannot start.
    explicit DesktopSession(int width = 1600, int height = 1000);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR, HOME and QT_QPA_PLATFORM=xcb.
    const std::map<std::string, std::string>& environment() const { return environment_; }
    // A folder of the session's own, removed with it.
    const std::string& folder() const { return folder_; }

    // Starts `command` in the session; `extra` adds to or overrides the environment.
    std::unique_ptr<Process> start(const std::vector<std::string>& command,
                                   const std::map<std::string, std::string>& extra = {});
    // Runs a tool in the session to its end and gives what it printed; throws when it fails.
    std::string run(const std::vector<std::string>& command) const;
    // The same, with its exit status instead of throwing.
    int runStatus(const std::vector<std::string>& command, std::string* printed = nullptr) const;

private:
    std::string folder_;
    std::map<std::string, std::string> environment_;
    std::vector<std::unique_ptr<Process>> services_;
    int outputs_ = 0;
};

}  // namespace platform::desktop
