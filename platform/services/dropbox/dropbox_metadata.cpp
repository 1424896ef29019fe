/*
 * Turns the JSON of one Dropbox entry into a DropboxMetadata, or into nothing plus a reason. The
 * fields are read straight through one DropboxReplyReader, which remembers the first failure, so a
 * single check at the end decides; values read after a failure are thrown away with the rest.
 */
#include "platform/services/dropbox/dropbox_metadata.hpp"

#include <nlohmann/json.hpp>

#include "platform/foundation/text.hpp"
#include "platform/services/dropbox/dropbox_reply_reader.hpp"

namespace platform {

DropboxMetadata DropboxMetadata::root() {
    DropboxMetadata m;
    m.tag = Tag::Folder;
    m.pathLower = m.pathDisplay = u"/";
    return m;
}

// problem may be null, and stays untouched on success.
std::optional<DropboxMetadata> DropboxMetadata::fromJson(const nlohmann::json& j, std::string* problem) {
    DropboxReplyReader reply(j);
    DropboxMetadata m;
    const std::string tag = reply.string(".tag");
    if (tag == "file") {
        m.tag = Tag::File;
    } else if (tag == "folder") {
        m.tag = Tag::Folder;
    } else if (tag == "deleted") {
        m.tag = Tag::Deleted;
    } else {
        // m.tag still says File here, so the file fields are read too; their failures cannot
        // replace the first reason.
        reply.fail("\".tag\" is not file, folder or deleted");
    }
    m.name = u16(reply.nonEmptyString("name"));
    const std::string pathLower = reply.nonEmptyString("path_lower");
    if (reply.ok() && !pathLower.starts_with('/')) reply.fail("\"path_lower\" does not start with \"/\"");
    m.pathLower = u16(pathLower);
    // Only the letter case may differ, so the lower-case path stands in when the display path is not given.
    m.pathDisplay = u16(reply.optionalString("path_display").value_or(pathLower));
    // A deleted entry has no id to demand: tag, name and path_lower suffice, and id, rev and size
    // keep their defaults.
    if (!m.isDeleted()) m.id = reply.nonEmptyString("id");
    if (m.isFile()) {
        m.rev = reply.nonEmptyString("rev");
        m.serverModified = reply.date("server_modified");
        m.clientModified = reply.date("client_modified");
        m.size = reply.unsignedInteger("size");
        m.contentHash = reply.optionalString("content_hash").value_or(std::string());
    }
    if (!reply.ok()) {
        if (problem) *problem = reply.problem();
        return std::nullopt;
    }
    return m;
}

}  // namespace platform
