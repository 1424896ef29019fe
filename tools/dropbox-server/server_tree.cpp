/*
 * Keeps an account's files and folders as an in-memory tree, optionally mirrored to a folder on
 * disk. A path is split, then walked node by node through maps keyed by lower-cased names; callers
 * receive copies, not nodes. Writes check for conflicts, create missing parents, draw a new
 * revision and then touch the disk, while a rescan carries edits made on disk back into the tree.
 * Removed items leave a marker in deleted_ under their lower-cased path, which goes away once
 * something is created there again. The methods take no lock, so calls must not overlap.
 */
#include "tools/dropbox-server/server_tree.hpp"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace tools {

namespace fs = std::filesystem;

// A folder owns its children, and parent points back without owning. The root is the one node
// without a parent, and its name and id are empty; path building and id lookup rely on that.
struct ServerTree::Node {
    bool isFolder = false;
    std::string name;
    Node* parent = nullptr;
    // A folder's revision stays empty. A file's is empty just between its creation in loadFromDisk
    // and the first read of its content.
    std::string id, rev, content;
    std::int64_t serverModified = 0, clientModified = 0;
    fs::file_time_type diskTime{};   // the mirrored file's modification time when last read or written
    std::map<std::string, std::unique_ptr<Node>> children;   // by lower-cased name
};

namespace {

// "/a/b" → {"a", "b"}; "" → {}. Empty components make the path invalid.
std::optional<std::vector<std::string>> components(const std::string& path) {
    // "/" and "/a/" are invalid, since the text after the last slash is an empty component.
    std::vector<std::string> parts;
    if (path.empty()) return parts;
    if (path[0] != '/') return std::nullopt;
    std::size_t start = 1;
    while (true) {
        const auto slash = path.find('/', start);
        auto part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Names are appended to the mirrored folder to form disk paths, so "." and ".." must not
        // get through: they would lead to another place than the tree shows.
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        parts.push_back(std::move(part));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

bool isUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Moves i past one character and sets c to a negative value for a malformed sequence.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// Carries the distance from now over to the system clock: a file written 60 seconds ago gets the
// system time minus 60. The two clocks are read one after the other, so the result can shift
// slightly between calls. It serves as the reported date, while change detection compares the raw
// file times.
std::int64_t fileTimeToSeconds(fs::file_time_type t) {
    // g++ 12 has no clock_cast; both clocks tick at the same rate.
    const auto system = std::chrono::system_clock::now() + (t - fs::file_time_type::clock::now());
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

ServerTree::ServerTree() : root_(std::make_unique<Node>()) {
    root_->isFolder = true;
}

// Defined here because destroying the tree needs the complete Node type.
ServerTree::~ServerTree() = default;

// Maps one code point at a time, without regard to its neighbours and without normalising.
// Lowering a whole path therefore equals lowering its components, which keeps the keys of deleted_
// and of the children maps in step. Stepping by code point keeps surrogate pairs together.
std::string ServerTree::lower(const std::string& path) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(path);
    icu::UnicodeString lowered;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) lowered.append(u_tolower(text.char32At(i)));
    std::string out;
    lowered.toUTF8String(out);
    return out;
}

// Gives UTC: 1431445838 becomes "2015-05-12T15:50:38Z".
std::string ServerTree::formatDate(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// The empty path gives the root. Null stands alike for a malformed path, a missing item and a path
// that leads through a file.
ServerTree::Node* ServerTree::find(const std::string& path) const {
    const auto parts = components(path);
    if (!parts) return nullptr;
    Node* node = root_.get();
    for (const auto& part : *parts) {
        if (!node->isFolder) return nullptr;
        const auto it = node->children.find(lower(part));
        if (it == node->children.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

// The path is not stored but rebuilt by climbing to the root, so the node must still be linked to
// its parents. For /a/b the chain is b, a and is read backwards. The content is copied whole.
TreeEntry ServerTree::entryOf(const Node& node) const {
    TreeEntry e;
    e.isFolder = node.isFolder;
    e.name = node.name;
    e.id = node.id;
    e.rev = node.rev;
    e.content = node.content;
    e.serverModified = node.serverModified;
    e.clientModified = node.clientModified;
    std::vector<const Node*> chain;
    for (const Node* n = &node; n && n->parent; n = n->parent) chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) e.pathDisplay += "/" + (*it)->name;
    e.pathLower = lower(e.pathDisplay);
    return e;
}

std::optional<TreeEntry> ServerTree::lookup(const std::string& path) const {
    const Node* node = find(path);
    if (!node) return std::nullopt;
    return entryOf(*node);
}

std::optional<TreeEntry> ServerTree::lookupDeleted(const std::string& path) const {
    const auto it = deleted_.find(lower(path));
    if (it == deleted_.end()) return std::nullopt;
    return it->second;
}

// Searches depth first through the whole tree, as there is no index by id.
const ServerTree::Node* ServerTree::findId(const Node& from, const std::string& id) const {
    if (from.id == id) return &from;
    for (const auto& [key, child] : from.children)
        if (const Node* found = findId(*child, id)) return found;
    return nullptr;
}

std::optional<std::string> ServerTree::pathOfId(const std::string& id) const {
    // The root's own id is empty, so an empty id would match it; it is turned away before the
    // search.
    const Node* node = id.empty() ? nullptr : findId(*root_, id);
    if (!node || !node->parent) return std::nullopt;
    return entryOf(*node).pathDisplay;
}

void ServerTree::collect(const Node& folder, std::vector<TreeEntry>& out) const {
    for (const auto& [key, child] : folder.children) {
        // The folder goes in before its contents, so a reader meets a parent ahead of its
        // children.
        out.push_back(entryOf(*child));
        if (child->isFolder) collect(*child, out);
    }
}

TreeResult<std::vector<TreeEntry>> ServerTree::list(const std::string& folder, bool includeDeleted, bool recursive) const {
    const Node* node = find(folder);
    if (!node) return {std::nullopt, {TreeError::Lookup, "not_found"}};
    if (!node->isFolder) return {std::nullopt, {TreeError::Lookup, "not_folder"}};
    std::vector<TreeEntry> entries;
    if (recursive) {
        // A recursive listing starts with the folder itself, except for the root, which has no
        // entry of its own.
        if (node->parent) entries.push_back(entryOf(*node));
        collect(*node, entries);
    } else {
        for (const auto& [key, child] : node->children) entries.push_back(entryOf(*child));
    }
    if (includeDeleted) {
        // The closing slash keeps siblings out: "/d/" matches "/d/3" but not "/dx". For the root
        // the prefix is "/". On one level, a further slash after the prefix marks a deeper item,
        // which is left out. Markers follow the live entries.
        const std::string prefix = lower(folder) + "/";
        for (const auto& [lowerPath, entry] : deleted_) {
            if (lowerPath.starts_with(prefix) && (recursive || lowerPath.find('/', prefix.size()) == std::string::npos))
                entries.push_back(entry);
        }
    }
    return {std::move(entries), {}};
}

std::string ServerTree::nextId() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "id:lsrv%012llx", static_cast<unsigned long long>(++idCounter_));
    return buffer;
}

// One counter serves the whole tree, so two files do not share a revision. With the counter at 1
// the result is "0005a0000001".
std::string ServerTree::nextRev() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%012llx", static_cast<unsigned long long>(0x5a0000000ULL + ++revCounter_));
    return buffer;
}

void ServerTree::forgetDeleted(const std::string& lowerPath) {
    deleted_.erase(lowerPath);
}

// Must run before the node is unlinked, because its path comes from its parents. Everything below
// it gets a marker too, each with name and paths but no content, id or revision.
void ServerTree::markDeleted(const Node& node) {
    auto entry = entryOf(node);
    TreeEntry gone;
    gone.name = entry.name;
    gone.pathDisplay = entry.pathDisplay;
    gone.pathLower = entry.pathLower;
    deleted_[entry.pathLower] = gone;
    for (const auto& [key, child] : node.children) markDeleted(*child);
}

// Uses the stored names, so a request in another case still reaches the right file. Needs mirror_
// to be set.
fs::path ServerTree::diskPath(const Node& node) const {
    fs::path p = *mirror_;
    std::vector<const Node*> chain;
    for (const Node* n = &node; n && n->parent; n = n->parent) chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p /= (*it)->name;
    return p;
}

// Replaces whatever sits under the same key, so callers check first that the name is free. Linking
// comes before the other steps, as they need the full path.
ServerTree::Node* ServerTree::makeFolder(Node& parent, const std::string& name, std::int64_t now) {
    auto node = std::make_unique<Node>();
    node->isFolder = true;
    node->name = name;
    node->parent = &parent;
    node->id = nextId();
    node->serverModified = node->clientModified = now;
    Node* raw = node.get();
    parent.children[lower(name)] = std::move(node);
    forgetDeleted(entryOf(*raw).pathLower);
    if (mirror_) {
        std::error_code ec;
        fs::create_directory(diskPath(*raw), ec);
    }
    return raw;
}

// For /a/b/c.txt this makes /a and /a/b where missing and returns b; the last component is left to
// the caller. A new folder is empty, so a file in the way can be met only before the first one is
// made: a failure leaves no half-built path.
TreeResult<ServerTree::Node*> ServerTree::parentForWrite(const std::string& path, std::int64_t now) {
    const auto parts = components(path);
    if (!parts || parts->empty()) return {std::nullopt, {TreeError::Write, "malformed_path"}};
    Node* node = root_.get();
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
        const auto it = node->children.find(lower((*parts)[i]));
        if (it == node->children.end()) {
            node = makeFolder(*node, (*parts)[i], now);
        } else if (!it->second->isFolder) {
            return {std::nullopt, {TreeError::Write, "conflict/file_ancestor"}};
        } else {
            node = it->second.get();
        }
    }
    return {node, {}};
}

TreeResult<TreeEntry> ServerTree::createFolder(const std::string& path, std::int64_t now) {
    auto parent = parentForWrite(path, now);
    if (!parent.ok()) return {std::nullopt, parent.error};
    const std::string name = components(path)->back();
    const auto it = (*parent.value)->children.find(lower(name));
    if (it != (*parent.value)->children.end())
        return {std::nullopt, {TreeError::Write, it->second->isFolder ? "conflict/folder" : "conflict/file"}};
    return {entryOf(*makeFolder(**parent.value, name, now)), {}};
}

TreeResult<TreeEntry> ServerTree::writeFile(const std::string& path, std::string content, WriteMode mode,
                                            std::optional<std::int64_t> clientModified, std::int64_t now,
                                            bool strictConflict) {
    // Check for a conflict before creating any parent folder.
    if (Node* existing = find(path)) {
        if (existing->isFolder) return {std::nullopt, {TreeError::Write, "conflict/folder"}};
        const bool allowed = mode.kind == WriteMode::Overwrite ||
                             (mode.kind == WriteMode::Update && mode.rev == existing->rev);
        // Equal content succeeds without a new revision, even for add or a stale update. With
        // strictConflict that holds only if the mode would have allowed the write anyway.
        if (existing->content == content && !(strictConflict && !allowed)) return {entryOf(*existing), {}};
        if (!allowed) return {std::nullopt, {TreeError::Write, "conflict/file"}};
    } else if (mode.kind == WriteMode::Update && (lookupDeleted(path) || strictConflict)) {
        // The revision the writer knew no longer exists: its file was deleted meanwhile.
        return {std::nullopt, {TreeError::Write, "conflict/file"}};
    }
    auto parent = parentForWrite(path, now);
    if (!parent.ok()) return {std::nullopt, parent.error};
    const std::string name = components(path)->back();
    // An existing file keeps its node, and with it its id and the case of its name, even if the
    // path is spelled differently now.
    auto& slot = (*parent.value)->children[lower(name)];
    if (!slot) {
        slot = std::make_unique<Node>();
        slot->name = name;
        slot->parent = *parent.value;
        slot->id = nextId();
    }
    slot->content = std::move(content);
    slot->rev = nextRev();
    slot->serverModified = now;
    slot->clientModified = clientModified.value_or(now);
    forgetDeleted(entryOf(*slot).pathLower);
    if (mirror_) {
        const auto target = diskPath(*slot);
        // The temporary file lies in the same folder, so the rename swaps the finished content in
        // at once. loadFromDisk skips this name prefix. The inner block closes the stream before
        // the rename.
        const auto temp = target.parent_path() / (".dropbox-server-" + slot->rev);
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(slot->content.data(), static_cast<std::streamsize>(slot->content.size()));
        }
        std::error_code ec;
        fs::rename(temp, target, ec);
        // Remembered so that the next rescan does not take the server's own write for an edit.
        slot->diskTime = fs::last_write_time(target, ec);
    }
    return {entryOf(*slot), {}};
}

TreeResult<TreeEntry> ServerTree::remove(const std::string& path, std::optional<std::string> parentRev) {
    const auto parts = components(path);
    if (!parts || parts->empty()) return {std::nullopt, {TreeError::Lookup, "malformed_path"}};
    Node* node = find(path);
    if (!node) return {std::nullopt, {TreeError::Lookup, "not_found"}};
    // A revision can only match a file, so giving one for a folder is a conflict.
    if (parentRev && (node->isFolder || node->rev != *parentRev))
        return {std::nullopt, {TreeError::Write, "conflict/file"}};
    auto entry = entryOf(*node);
    entry.content.clear();
    // The order matters: the disk path and the markers need the node in its place, and the erase
    // destroys it. The entry answered is a copy made before.
    if (mirror_) {
        std::error_code ec;
        fs::remove_all(diskPath(*node), ec);
    }
    markDeleted(*node);
    node->parent->children.erase(lower(node->name));
    return {entry, {}};
}

// Brings one folder in line with the disk and calls itself for subfolders. It reads from disk and
// writes nothing there; seen collects the keys met, so that the rest can be dropped at the end.
void ServerTree::loadFromDisk(Node& folder, const fs::path& dir, std::int64_t now) {
    std::set<std::string> seen;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(dir, ec)) {
        const std::string name = item.path().filename().string();
        // Links are left out because is_directory follows them, and one pointing to a parent
        // folder would make the recursion go round.
        if (name.starts_with(".dropbox-server-") || item.is_symlink()) continue;
        // The service's names are Unicode: bytes that are not UTF-8 name nothing it could list.
        if (!isUtf8(name)) {
            std::cerr << "dropbox-server: skipping " << item.path() << ", its name is not UTF-8\n";
            continue;
        }
        const bool isFolder = item.is_directory();
        if (!isFolder && !item.is_regular_file()) continue;
        const std::string key = lower(name);
        // "A.txt" and "a.txt" share one key in the tree, so the one the directory yields first is
        // taken.
        if (!seen.insert(key).second) {
            std::cerr << "dropbox-server: skipping " << item.path() << ", its name differs only in case\n";
            continue;
        }
        auto it = folder.children.find(key);
        if (it != folder.children.end() && (it->second->isFolder != isFolder || it->second->name != name)) {
            // Replaced on disk by another kind of item, or renamed in case only.
            markDeleted(*it->second);
            folder.children.erase(it);
            it = folder.children.end();
        }
        if (it == folder.children.end()) {
            auto node = std::make_unique<Node>();
            node->isFolder = isFolder;
            node->name = name;
            node->parent = &folder;
            node->id = nextId();
            node->serverModified = node->clientModified = now;
            it = folder.children.emplace(key, std::move(node)).first;
            forgetDeleted(entryOf(*it->second).pathLower);
        }
        Node& node = *it->second;
        if (isFolder) {
            loadFromDisk(node, item.path(), now);
            continue;
        }
        const auto mtime = item.last_write_time(ec);
        const auto size = item.file_size(ec);
        // The cheap test: same time and size means the file is not read again. An empty revision
        // marks a new node, which has to be read.
        if (!node.rev.empty() && mtime == node.diskTime && size == node.content.size()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        node.diskTime = mtime;
        // The time changed but the bytes did not, so the revision stays and clients see no change.
        if (!node.rev.empty() && bytes.str() == node.content) continue;
        node.content = bytes.str();
        node.rev = nextRev();
        node.serverModified = node.clientModified = fileTimeToSeconds(mtime);
    }
    // Whatever was not met on disk is gone. The marker is set while the node is still linked.
    for (auto it = folder.children.begin(); it != folder.children.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        markDeleted(*it->second);   // removed on disk
        it = folder.children.erase(it);
    }
}

void ServerTree::rescanDisk(std::int64_t now) {
    if (mirror_) loadFromDisk(*root_, *mirror_, now);
}

// Fails before anything is changed if the folder is not there. Otherwise the old tree and its
// markers are replaced; the id and revision counters run on, so earlier values do not come back.
bool ServerTree::mirrorTo(const fs::path& folder, std::int64_t now) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    root_ = std::make_unique<Node>();
    root_->isFolder = true;
    deleted_.clear();
    loadFromDisk(*root_, folder, now);
    mirror_ = folder;
    return true;
}

}  // namespace tools
