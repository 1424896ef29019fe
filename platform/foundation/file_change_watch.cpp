#include "platform/foundation/file_change_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"

namespace platform {

struct FileChangeWatch::State {
    RunLoop* loop = nullptr;
    std::function<void()> changed;
    std::string name;
    int notify = -1;
    int stop = -1;
    std::thread waiter;
    // Set on the loop's thread when the watch goes, so that posts still queued do nothing.
    std::atomic<bool> gone{false};

    ~State() {
        if (notify >= 0) close(notify);
        if (stop >= 0) close(stop);
    }

    // Reads what the system says about the folder; whether any of it is about the file.
    bool aboutTheFile() {
        alignas(inotify_event) char buffer[4096];
        bool about = false;
        for (;;) {
            const ssize_t got = read(notify, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_Q_OVERFLOW) || (event->len && name == event->name)) about = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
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
    state.name = path::lastComponent(path);
    const std::string folder = path::deletingLastComponent(path);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    state.notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    state.stop = eventfd(0, EFD_CLOEXEC);
    if (state.notify < 0 || state.stop < 0) return;
    constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                       IN_MOVED_TO | IN_ONLYDIR;
    if (inotify_add_watch(state.notify, folder.c_str(), kChanges) < 0) {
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
