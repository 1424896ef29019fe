#pragma once
// Says when a file may have changed (written, replaced, renamed, removed or
// made), so that its readers look at it again then and not on a timer: a
// program idling beside a file nobody touches does no work. It watches the
// file's folder, which keeps following the name when the file is replaced by
// a rename; a thread of its own waits for the system's word and posts to the
// run loop.
//
// Where the file is a link, the folder of each file it leads to is watched
// too, so that a change made there is heard. A folder that goes (removed or
// renamed away) is waited for in the nearest folder above that is there, and
// watched again once it is back.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class RunLoop;

class FileChangeWatch {
public:
    // `changed` runs in a turn of `loop` after changes of the file at `path`
    // (several close together may come as one). The file's folder is made
    // when missing; when it cannot be watched, watching() is false.
    FileChangeWatch(RunLoop& loop, const std::string& path, std::function<void()> changed);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    bool watching() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
