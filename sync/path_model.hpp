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
    // `diskName` is the name as the folder stores it: the path is the parent joined
    // with it, so that every file operation reaches this entry and no twin of it.
    PathModel(std::string parent, std::string_view diskName, bool isDirectory);

    // The folder's directories, and its regular files (or links to one) with a synced
    // extension (lower-cased extension in textFileTypes), in the order the directory
    // gives them; nullopt when the folder cannot be opened. Named pipes, sockets and
    // devices are never listed: reading one could block. With prefetching the dates
    // are read at once.
    static std::optional<std::vector<PathModel>> contentsOfDirectory(std::string_view folderPath, bool prefetchAttributes,
                                                                     const std::set<std::u16string>& textFileTypes);

    const std::string& parent() const { return parent_; }
    // Precomposed, for showing, sorting and comparing; not a name to open.
    const std::string& name() const { return name_; }
    // The path on disk: the name as the folder stores it, decomposed or not UTF-8 at all.
    const std::string& path() const { return path_; }
    bool isDirectory() const { return isDirectory_; }

    // The status-change and modification times in whole seconds.
    platform::Date created() const;
    platform::Date modified() const;
    // Reads the status without following a link (nullopt: the entry itself); on
    // failure the dates stay as they were.
    bool lstat(std::optional<std::string_view> fileSystemPath = std::nullopt) const;

    std::u16string description() const;

    // Equal by path on disk: entries of one name in two folders (search results) differ,
    // and so do two spellings of one name in a folder.
    friend bool operator==(const PathModel& a, const PathModel& b) { return a.path_ == b.path_; }

private:
    std::string parent_, name_, path_;
    bool isDirectory_ = false;
    mutable std::optional<platform::Date> created_, modified_;
};

struct PathModelHash {
    std::size_t operator()(const PathModel& model) const { return std::hash<std::string>()(model.path()); }
};

}  // namespace syncing
