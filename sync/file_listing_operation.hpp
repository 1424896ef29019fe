#pragma once
// Lists one local folder, or searches it and its subfolders by name and by
// content, on a thread of its own, and reports back on the main thread.
// Made, started, cancelled and read on the main thread.

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sync/path_model.hpp"

namespace syncing {

class FileListingOperation;

// The folder screen's side of a listing.
class FileListingOperationDelegate {
public:
    virtual ~FileListingOperationDelegate() = default;
    virtual void fileListingOperationStarted(FileListingOperation& listing) = 0;
    // After the flags are set; the results can be read here.
    virtual void fileListingOperationCompleted(FileListingOperation& listing) = 0;
};

class FileListingOperation : public std::enable_shared_from_this<FileListingOperation> {
protected:
    struct Passkey {};

public:
    // The delegate is not owned: cancel the listing before the delegate goes away.
    // The synced extensions are copied now, so the listing thread never reads the
    // class-wide set while the main thread replaces it.
    static std::shared_ptr<FileListingOperation> create(std::string path, bool isRecursive,
                                                        std::optional<std::u16string> filter,
                                                        FileListingOperationDelegate* delegate);
    FileListingOperation(Passkey, std::string path, bool isRecursive, std::optional<std::u16string> filter,
                         FileListingOperationDelegate* delegate, std::set<std::u16string> textFileTypes);
    virtual ~FileListingOperation() = default;
    FileListingOperation(const FileListingOperation&) = delete;
    FileListingOperation& operator=(const FileListingOperation&) = delete;

    // A cancelled listing only marks itself finished; otherwise the listing thread
    // is started and the delegate told at once.
    void start();
    // Forgets the delegate first, so a listing cancelled after it started never reports.
    void cancel();

    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

    const std::string& path() const { return path_; }
    bool isRecursive() const { return isRecursive_; }
    const std::optional<std::u16string>& filter() const { return filter_; }
    FileListingOperationDelegate* delegate() const { return delegate_; }
    // The entries found; nullopt when the folder itself could not be opened. Read it
    // once the listing has finished.
    const std::optional<std::vector<PathModel>>& results() const { return results_; }

protected:
    // On the listing thread: appends the entries of the folder (null: the listing's own) that
    // match; false when the folder could not be opened. What it throws ends the listing with
    // what was found so far.
    virtual bool listResultsAtPath(const PathModel* folder);

private:
    void main();
    bool matchesFilter(const PathModel& entry) const;

    const std::string path_;
    const bool isRecursive_;
    const std::optional<std::u16string> filter_;
    const std::u16string foldedFilter_;   // empty: no filter
    const std::set<std::u16string> textFileTypes_;
    FileListingOperationDelegate* delegate_;   // main thread only
    std::optional<std::vector<PathModel>> results_{std::in_place};
    std::atomic<bool> cancelled_{false}, executing_{false}, finished_{false};
    bool started_ = false;
};

}  // namespace syncing
