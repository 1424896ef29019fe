#pragma once
// The program a user runs, on a private desktop of its own: the built
// `rellumo` on a fresh app container (or a given one), its first window found
// and driven only through the X server, as a user's keys and clicks arrive.
// What a test may set up is what a user has before the program starts: files
// in the container's Documents folder, and the program's command line.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/desktop/desktop_session.hpp"
#include "platform/testing/desktop/desktop_window.hpp"

namespace app::testing {

class ProgramOnDesktop {
public:
    // A session (its screen `width` x `height`) with a fresh container; the program is not started yet.
    explicit ProgramOnDesktop(int width = 1600, int height = 1000);
    ~ProgramOnDesktop();

    platform::desktop::DesktopSession& session() { return *session_; }
    const std::string& container() const { return container_; }
    std::string documents() const { return container_ + "/Documents"; }
    // The bytes of a file under Documents.
    std::string document(const std::string& name) const;
    // Puts a file into Documents, as a user's other programs would.
    void putDocument(const std::string& name, const std::string& bytes) const;

    // Starts the program with `arguments` after `--container`, and waits for its first window.
    // `environment` adds to the session's, as a user's desktop sets PATH or the like.
    platform::desktop::DesktopWindow& start(const std::vector<std::string>& arguments = {},
                                            const std::map<std::string, std::string>& environment = {});
    platform::desktop::Process& process() { return *process_; }
    platform::desktop::DesktopWindow& window() { return *window_; }
    // The user runs `rellumo` once more on the same container (with --open-url, say), in the
    // same session; its exit status once it ends, or -1.
    int runAgain(const std::vector<std::string>& arguments, double seconds = 15);
    // Waits for the program to end by itself; its exit status, or -1.
    int waitForExit(double seconds = 15);
    // Ends the program as a crash does: SIGKILL, no chance to save.
    void kill();

    // The user's first steps: "Rellumo" in the document browser, then a
    // document of the list it shows by its row (0 first, in name order).
    void openDocumentsFolder();
    void openDocumentRow(int row);

private:
    std::unique_ptr<platform::desktop::DesktopSession> session_;
    std::string container_;
    std::unique_ptr<platform::desktop::Process> process_;
    std::optional<platform::desktop::DesktopWindow> window_;
};

}  // namespace app::testing
