#pragma once
// File operations with the platform's semantics, failing with platform::Error
// (domain "NSPOSIXErrorDomain", code = errno, the path in userInfo "NSFilePath").
// Paths are UTF-8; names read from directories are handed out in NFC.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

struct FileInfo {
    bool exists = false, isDirectory = false, isSymlink = false;
    bool isRegular = false;   // a plain file (followed: the link's target is one), not a pipe or device
    std::int64_t mtimeNs = 0, ctimeNs = 0;
    std::uint64_t size = 0;
};

struct DirEntry {
    std::string name;       // NFC, for comparing and showing
    std::string diskName;   // the bytes on disk, for opening (differs from name for a decomposed name)
    bool isDirectory = false, isSymlink = false;
    bool isRegular = false;   // a plain file: not a folder, link, pipe, socket or device
};

class FileManager {
public:
    // The container folders come from context().container().
    static FileManager& shared();

    FileInfo stat(std::string_view, bool followLinks = false) const;
    Result<void> createDirectory(std::string_view, bool intermediates);
    Result<void> remove(std::string_view);   // recursive; never follows links
    // rename(2), failing when the destination exists; across file systems a copy and a remove.
    Result<void> move(std::string_view from, std::string_view to);
    // Files, links and folders (recursively); keeps mode and mtime. Fails when the destination exists.
    Result<void> copy(std::string_view from, std::string_view to);
    Result<Bytes> read(std::string_view);
    // The file's bytes handed to `consume` a piece at a time, in order, each
    // valid during the call, with the errors of read; reading stops early
    // when consume answers false. `sized` is first told the size of a
    // regular file, as a hint for what the pieces will fill.
    Result<void> readPieces(std::string_view, const std::function<void(std::uint64_t)>& sized,
                            const std::function<bool(BytesView)>& consume);
    // Writes a temporary file in the same folder, fsyncs it and renames it over the path,
    // so a failure leaves the old file as it was. mode: the new file's permission bits;
    // nullopt keeps those of the replaced file, or 0666 less the umask for a new one.
    Result<void> writeAtomically(std::string_view, BytesView, std::optional<unsigned> mode = std::nullopt);
    // The same with the contents taken from `next` a piece at a time until it
    // gives an empty piece; an error from it is returned, and leaves the old
    // file as it was.
    Result<void> writeAtomicallyInPieces(std::string_view, const std::function<Result<BytesView>()>& next,
                                         std::optional<unsigned> mode = std::nullopt);
    Result<void> createFile(std::string_view, BytesView, bool replace);
    Result<void> append(std::string_view, BytesView);   // creates the file when missing
    Result<void> setModificationTime(std::string_view, std::int64_t ns);
    // In readdir order, without "." and ".."; an entry whose type readdir does not give is lstat'ed.
    Result<std::vector<DirEntry>> contents(std::string_view) const;
    // Every entry below the folder as a relative path (NFC), parents before children; links not followed.
    Result<std::vector<std::string>> subpaths(std::string_view) const;
    std::optional<std::string> realpath(std::string_view) const;

    std::string documents() const, applicationSupport() const, preferences() const, caches() const, tmp() const,
        inbox() const;
    std::string uniqueTempPath() const;   // a fresh name in tmp(), not created
};

}  // namespace platform
