#pragma once
// The folder tree the local Dropbox server keeps: case-insensitive,
// case-preserving names, ids, revisions and a set of deleted paths. Names
// match as the service matches them, by a simple per-character lower-casing
// and never by normal form: "Café" precomposed and decomposed are two names.
// Paths are wire paths: "" is the root, others start with "/". Optionally
// mirrored to a folder on disk. Not thread-safe: DropboxServer serialises access.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct TreeEntry {
    bool isFolder = false;
    std::string name;            // display name, last component
    std::string pathDisplay;     // cased path
    std::string pathLower;       // lower-cased path
    std::string id;
    std::string rev;             // files only
    std::string content;         // files only
    std::int64_t serverModified = 0, clientModified = 0;   // whole seconds since 1970, UTC
};

// A failed tree operation: a LookupError or WriteError tag path ("not_found",
// "conflict/folder"); the route puts its own field in front.
struct TreeError {
    enum Kind { Lookup, Write } kind = Lookup;
    std::string tagPath;
};

template <typename T>
struct TreeResult {
    std::optional<T> value;
    TreeError error;
    bool ok() const { return value.has_value(); }
};

class ServerTree {
public:
    ServerTree();
    ~ServerTree();

    // Lower-cases a wire path the way the service does: each character by its simple
    // lower-case mapping, no normal form applied.
    static std::string lower(const std::string& path);
    // Dropbox's date form, "2015-05-12T15:50:38Z".
    static std::string formatDate(std::int64_t seconds);

    // Mirrors every change to `folder`, an existing folder, loading what it holds now;
    // false, changing nothing, when it is no folder.
    bool mirrorTo(const std::filesystem::path& folder, std::int64_t now);
    // Takes in what changed in the mirrored folder since: new, changed and removed items.
    void rescanDisk(std::int64_t now);

    // nullopt: nothing at the path (or a parent is missing).
    std::optional<TreeEntry> lookup(const std::string& path) const;
    // The display name and cased path of a deleted entry, when the path was deleted and not recreated.
    std::optional<TreeEntry> lookupDeleted(const std::string& path) const;
    // The cased path of the file or folder with this id ("id:..."); nullopt when none has it.
    std::optional<std::string> pathOfId(const std::string& id) const;
    // Direct children of a folder, sorted by lower-cased name; deleted children appended when
    // asked. Recursive: the folder itself first (not the root), then every item below it,
    // each folder before what it holds; deleted items below it appended when asked.
    TreeResult<std::vector<TreeEntry>> list(const std::string& folder, bool includeDeleted, bool recursive = false) const;

    TreeResult<TreeEntry> createFolder(const std::string& path, std::int64_t now);
    struct WriteMode {
        enum Kind { Add, Overwrite, Update } kind = Add;
        std::string rev;
    };
    // `strictConflict`: an update whose revision is gone conflicts, and so does a write of
    // the content the file already holds.
    TreeResult<TreeEntry> writeFile(const std::string& path, std::string content, WriteMode mode,
                                    std::optional<std::int64_t> clientModified, std::int64_t now,
                                    bool strictConflict = false);
    TreeResult<TreeEntry> remove(const std::string& path, std::optional<std::string> parentRev);

private:
    struct Node;
    Node* find(const std::string& path) const;
    const Node* findId(const Node& from, const std::string& id) const;
    void collect(const Node& folder, std::vector<TreeEntry>& out) const;
    // The parent folder of `path`, created with its ancestors when missing; error tag for the write.
    TreeResult<Node*> parentForWrite(const std::string& path, std::int64_t now);
    Node* makeFolder(Node& parent, const std::string& name, std::int64_t now);
    TreeEntry entryOf(const Node&) const;
    void forgetDeleted(const std::string& lowerPath);
    void markDeleted(const Node&);
    std::string nextId();
    std::string nextRev();
    void loadFromDisk(Node& folder, const std::filesystem::path& dir, std::int64_t now);
    std::filesystem::path diskPath(const Node&) const;

    std::unique_ptr<Node> root_;
    std::map<std::string, TreeEntry> deleted_;   // lower path → what was there
    std::uint64_t idCounter_ = 0, revCounter_ = 0;
    std::optional<std::filesystem::path> mirror_;
};

}  // namespace tools
