/*
 * Lists a folder's subfolders and its files of the wanted text types, and gives each entry's times
 * on demand. A listing can read the times up front; otherwise the first call to created or
 * modified goes through lstat, which caches both.
 */
#include "sync/path_model.hpp"

#include <cstdio>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "sync/text_file_types.hpp"

namespace syncing {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

platform::Date wholeSeconds(std::int64_t ns) {
    std::int64_t seconds = ns / kNanosecondsPerSecond;
    // Division truncates toward zero: -1,500,000,000 ns gives -1 with a negative remainder, so
    // this step makes it -2.
    if (ns % kNanosecondsPerSecond < 0) --seconds;   // floor for times before 1970
    return platform::Date{static_cast<double>(seconds)};
}

std::string precomposed(std::string_view name) { return platform::utf8(platform::nfc(platform::u16(name))); }

}  // namespace

// The path keeps diskName's own spelling, while name_ is normalized to NFC. It is built from
// parent_ because parent has been moved from, so parent_ must be declared before path_.
PathModel::PathModel(std::string parent, std::string_view diskName, bool isDirectory)
    : parent_(std::move(parent)), name_(precomposed(diskName)), path_(platform::path::append(parent_, diskName)),
      isDirectory_(isDirectory) {}

std::optional<std::vector<PathModel>> PathModel::contentsOfDirectory(std::string_view folderPath, bool prefetchAttributes,
                                                                     const std::set<std::u16string>& textFileTypes) {
    const std::string folder(folderPath);
    auto& files = platform::FileManager::shared();
    auto entries = files.contents(folder);
    // No value means the listing failed; an empty folder yields an empty vector.
    if (!entries) return std::nullopt;
    std::vector<PathModel> models;
    models.reserve(entries->size());
    for (const platform::DirEntry& entry : *entries) {
        if (!entry.isDirectory) {
            if (!hasTextFileType(entry.name, textFileTypes)) continue;
            // A symlink passes only if its target is a regular file.
            if (!entry.isRegular && !(entry.isSymlink && files.stat(platform::path::append(folder, entry.diskName), true).isRegular))
                continue;
        }
        models.push_back(PathModel(folder, entry.diskName, entry.isDirectory));
        if (prefetchAttributes) models.back().lstat();
    }
    return models;
}

bool PathModel::lstat(std::optional<std::string_view> fileSystemPath) const {
    const platform::FileInfo info =
        platform::FileManager::shared().stat(fileSystemPath ? *fileSystemPath : std::string_view(path_), false);
    // On failure, times cached earlier stay as they were.
    if (!info.exists) return false;
    modified_ = wholeSeconds(info.mtimeNs);
    created_ = wholeSeconds(info.ctimeNs);
    return true;
}

platform::Date PathModel::created() const {
    // A failed read caches nothing, so the next call tries again.
    if (!created_) lstat();
    return created_.value_or(platform::Date{});
}

platform::Date PathModel::modified() const {
    if (!modified_) lstat();
    return modified_.value_or(platform::Date{});
}

std::u16string PathModel::description() const {
    char head[64];
    std::snprintf(head, sizeof head, "<PathModel: %p> ", static_cast<const void*>(this));
    return platform::u16(head) + platform::u16(name_);
}

}  // namespace syncing
