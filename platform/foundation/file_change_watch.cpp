#include "platform/foundation/file_change_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"

namespace platform {
namespace {

constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Links followed from the file, as the system stops following them.
constexpr int kMostLinks = 40;

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A name in a folder to listen for: the folder when it is there, else the nearest one above it
// that is, listening for the name that leads down to it.
std::pair<std::string, std::string> listeningPlace(std::string folder, std::string name) {
    while (!isFolder(folder) && folder != "/" && !folder.empty()) {
        name = path::lastComponent(folder);
        folder = path::deletingLastComponent(folder);
    }
    return {folder.empty() ? std::string("/") : folder, name};
}

std::optional<std::string> linkTarget(const std::string& path) {
    std::error_code failed;
    std::filesystem::path target = std::filesystem::read_symlink(path, failed);
    if (failed) return std::nullopt;
    if (target.is_relative()) target = std::filesystem::path(path::deletingLastComponent(path)) / target;
    return target.lexically_normal().string();
}

}  // namespace

struct FileChangeWatch::State {
    RunLoop* loop = nullptr;
    std::function<void()> changed;
    std::string path;
    int notify = -1;
    int stop = -1;
    // The names listened for in each watched folder.
    std::map<int, std::vector<std::string>> names;
    std::thread waiter;
    // Set on the loop's thread when the watch goes, so that posts still queued do nothing.
    std::atomic<bool> gone{false};

    ~State() {
        if (notify >= 0) close(notify);
        if (stop >= 0) close(stop);
    }

    // Where to listen for the file and for each file its links lead to, as they are now.
    std::vector<std::pair<std::string, std::string>> listeningPlaces() const {
        std::vector<std::pair<std::string, std::string>> places;
        std::string hop = path;
        for (int links = 0; links <= kMostLinks; ++links) {
            places.push_back(listeningPlace(path::deletingLastComponent(hop), path::lastComponent(hop)));
            std::optional<std::string> target = linkTarget(hop);
            if (!target) break;
            hop = *target;
        }
        return places;
    }

    void watchAgain() {
        std::map<int, std::vector<std::string>> now;
        std::set<int> added;
        // A folder made while its parent's watch was being set says nothing: look again until still.
        std::vector<std::pair<std::string, std::string>> places = listeningPlaces();
        for (int tries = 0; tries < 8; ++tries) {
            now.clear();
            for (const auto& [folder, name] : places)
                if (const int wd = inotify_add_watch(notify, folder.c_str(), kChanges); wd >= 0) {
                    now[wd].push_back(name);
                    added.insert(wd);
                }
            std::vector<std::pair<std::string, std::string>> after = listeningPlaces();
            if (after == places) break;
            places = std::move(after);
        }
        for (const auto& [wd, unused] : names) added.insert(wd);
        for (int wd : added)
            if (!now.contains(wd)) inotify_rm_watch(notify, wd);
        names = std::move(now);
    }

    // Reads what the system says about the folders; whether any of it is about the file. A
    // folder gone or a name of the way to the file changed is watched anew.
    bool aboutTheFile() {
        alignas(inotify_event) char buffer[4096];
        bool about = false;
        for (;;) {
            const ssize_t got = read(notify, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    about = true;
                    continue;
                }
                // A folder watched no more (its watch removed here) says nothing.
                auto watched = names.find(event->wd);
                if (watched == names.end()) continue;
                if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                    about = true;
                } else if (event->len) {
                    const std::string name = event->name;
                    for (const std::string& listened : watched->second) about = about || listened == name;
                }
            }
        }
        if (about) watchAgain();
        return about;
    }

    static void wait(const std::shared_ptr<State>& self) {
        pollfd fds[2] = {{self->notify, POLLIN, 0}, {self->stop, POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN) || !self->aboutTheFile()) continue;
            std::weak_ptr<State> weak = self;
            self->loop->postFromAnyThread([weak] {
                auto state = weak.lock();
                if (state && !state->gone) state->changed();
            });
        }
    }
};

FileChangeWatch::FileChangeWatch(RunLoop& loop, const std::string& path, std::function<void()> changed)
    : state_(std::make_shared<State>()) {
    State& state = *state_;
    state.loop = &loop;
    state.changed = std::move(changed);
    state.path = path;
    std::error_code ignored;
    std::filesystem::create_directories(path::deletingLastComponent(path), ignored);
    state.notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    state.stop = eventfd(0, EFD_CLOEXEC);
    if (state.notify < 0 || state.stop < 0) return;
    state.watchAgain();
    if (state.names.empty()) {
        close(state.notify);
        state.notify = -1;
        return;
    }
    state.waiter = std::thread(&State::wait, state_);
}

FileChangeWatch::~FileChangeWatch() {
    state_->gone = true;
    if (state_->waiter.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(state_->stop, &one, sizeof one);
        state_->waiter.join();
    }
}

bool FileChangeWatch::watching() const { return state_->waiter.joinable(); }

}  // namespace platform
