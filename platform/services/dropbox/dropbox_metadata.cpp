#include "platform/services/dropbox/dropbox_metadata.hpp"

#include <nlohmann/json.hpp>

#include "platform/foundation/date.hpp"
#include "platform/foundation/text.hpp"

namespace platform {

DropboxMetadata DropboxMetadata::root() {
    DropboxMetadata m;
    m.tag = Tag::Folder;
    m.pathLower = m.pathDisplay = u"/";
    return m;
}

std::optional<DropboxMetadata> DropboxMetadata::fromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains(".tag") || !j[".tag"].is_string()) return std::nullopt;
    const auto text = [&](const char* key) -> std::string {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto date = [&](const char* key) { return parseIso8601Utc(text(key)); };
    DropboxMetadata m;
    const std::string tag = j[".tag"];
    if (tag == "file") {
        m.tag = Tag::File;
    } else if (tag == "folder") {
        m.tag = Tag::Folder;
    } else if (tag == "deleted") {
        m.tag = Tag::Deleted;
    } else {
        return std::nullopt;
    }
    m.name = u16(text("name"));
    m.pathLower = u16(text("path_lower"));
    m.pathDisplay = u16(text("path_display"));
    m.id = text("id");
    if (m.isFile()) {
        m.rev = text("rev");
        m.contentHash = text("content_hash");
        m.serverModified = date("server_modified");
        m.clientModified = date("client_modified");
        if (const auto it = j.find("size"); it != j.end() && it->is_number_unsigned()) m.size = it->get<std::uint64_t>();
    }
    return m;
}

}  // namespace platform
