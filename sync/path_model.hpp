#pragma once
// One entry of a folder listing: a synced file or a folder. Safe to build on
// any thread; the dates are read from the file system on first use.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.hpp"

namespace syncing {

class PathModel {
public:
    // The name is precomposed; the entry's path is the parent joined with it.
    PathModel(std::string parent, std::string_view name, bool isDirectory);

    // The folder's directories and files with a synced extension (lower-cased
    // extension in textFileTypes), in the order the directory gives them; nullopt
    // when the folder cannot be opened. With prefetching the dates are read at once.
    static std::optional<std::vector<PathModel>> contentsOfDirectory(std::string_view folderPath, bool prefetchAttributes,
                                                                     const std::set<std::u16string>& textFileTypes);
    // The same for a listed folder, opened by its name on disk.
    static std::optional<std::vector<PathModel>> contentsOfDirectory(const PathModel& folder, bool prefetchAttributes,
                                                                     const std::set<std::u16string>& textFileTypes);

    const std::string& parent() const { return parent_; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // Where to open the entry: its path, but with the name as stored on disk, which a
    // decomposed name differs from.
    const std::string& fileSystemPath() const { return fileSystemPath_; }
    bool isDirectory() const { return isDirectory_; }

    // The status-change and modification times in whole seconds.
    platform::Date created() const;
    platform::Date modified() const;
    // Reads the status without following a link (nullopt: the entry itself); on
    // failure the dates stay as they were.
    bool lstat(std::optional<std::string_view> fileSystemPath = std::nullopt) const;

    std::u16string description() const;

    // Equal by path: entries of one name in two folders (search results) differ.
    friend bool operator==(const PathModel& a, const PathModel& b) { return a.path_ == b.path_; }

private:
    PathModel(std::string parent, std::string_view name, std::string fileSystemPath, bool isDirectory);
    static std::optional<std::vector<PathModel>> listFolder(const std::string& shownPath, const std::string& openPath,
                                                            bool prefetchAttributes,
                                                            const std::set<std::u16string>& textFileTypes);

    std::string parent_, name_, path_, fileSystemPath_;
    bool isDirectory_ = false;
    mutable std::optional<platform::Date> created_, modified_;
};

struct PathModelHash {
    std::size_t operator()(const PathModel& model) const { return std::hash<std::string>()(model.path()); }
};

}  // namespace syncing
