/*
 * Runs the program in a desktop session and keeps the session, process and window for the steps
 * that drive it. Documents can be put in place as soon as the object exists, but start() must come
 * before the calls that click, wait for the exit or kill, since they dereference what it sets.
 */
#include "app/testing/program_on_desktop.hpp"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/testing/screen_map.hpp"
#include "platform/testing/temporary_files.hpp"

namespace app::testing {

// container_ is built from session_, so session_ must stay declared before it in the class.
ProgramOnDesktop::ProgramOnDesktop(int width, int height)
    : session_(std::make_unique<platform::desktop::DesktopSession>(width, height)),
      container_(session_->folder() + "/container") {
    std::filesystem::create_directories(container_);
}

// The window and the process go before the session they were made from.
ProgramOnDesktop::~ProgramOnDesktop() {
    window_.reset();
    process_.reset();
    session_.reset();
}

std::string ProgramOnDesktop::document(const std::string& name) const {
    return platform::fileContents(documents() + "/" + name);
}

// `name` may hold folders: for "Work/list" Documents/Work is made first. Documents itself is also
// made here, as the constructor creates only the container.
void ProgramOnDesktop::putDocument(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = documents() + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

platform::desktop::DesktopWindow& ProgramOnDesktop::start(const std::vector<std::string>& arguments,
                                                          const std::map<std::string, std::string>& environment) {
    std::vector<std::string> command = {RELLUMO_PROGRAM, "--container", container_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // On a second call the new process starts before the old handle is dropped.
    process_ = session_->start(command, environment);
    window_ = platform::desktop::DesktopWindow::find(*session_, process_->pid(), "Rellumo");
    if (!window_) throw std::runtime_error("the program showed no window: " + process_->output());
    window_->waitUntilStill();
    return *window_;
}

// The new process is held by a temporary only, so process_ and window_ still refer to the run that
// start() began.
int ProgramOnDesktop::runAgain(const std::vector<std::string>& arguments, double seconds) {
    std::vector<std::string> command = {RELLUMO_PROGRAM, "--container", container_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return session_->start(command)->waitForExit(seconds);
}

int ProgramOnDesktop::waitForExit(double seconds) { return process_->waitForExit(seconds); }

void ProgramOnDesktop::kill() {
    process_->signal(SIGKILL);
    // Gives the killed process up to five seconds to be gone, so that a following start does not
    // normally overlap it.
    process_->waitForExit(5);
}

void ProgramOnDesktop::openDocumentsFolder() {
    window_->click(screen::DocumentsRow.x, screen::DocumentsRow.y);
    window_->waitUntilStill();
}

void ProgramOnDesktop::openDocumentRow(int row) {
    const auto spot = screen::browserRow(row);
    window_->click(spot.x, spot.y);
    window_->waitUntilStill();
}

}  // namespace app::testing
