#pragma once
// Entries of the Dropbox API's Metadata union and the result of listing a folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/value.hpp"

namespace platform {

struct DropboxMetadata {
    enum class Tag { File, Folder, Deleted } tag = Tag::File;
    std::u16string name, pathLower, pathDisplay;
    std::string id, rev, contentHash;   // id: files and folders; rev, contentHash: files
    std::optional<Date> serverModified, clientModified;   // files
    std::uint64_t size = 0;

    bool isFile() const { return tag == Tag::File; }
    bool isFolder() const { return tag == Tag::Folder; }
    bool isDeleted() const { return tag == Tag::Deleted; }

    // The root folder, which the service does not describe: path "/", no id.
    static DropboxMetadata root();
    // nullopt when the JSON is not a Metadata value: a field the app relies on is missing or
    // of the wrong type. `problem` then says which.
    static std::optional<DropboxMetadata> fromJson(const nlohmann::json&, std::string* problem = nullptr);
};

struct DropboxListResult {
    std::vector<DropboxMetadata> entries;   // every page
    std::string cursor;                     // the last page's
};

}  // namespace platform
