/*
 * Carries out file operations through POSIX calls and turns a failing errno into an Error that
 * names the path. Copying starts in copyItem, which chooses by file type and recurses through
 * copyDirectory; move takes the same route when a rename cannot cross file systems. Reading and
 * atomic writing of whole contents are thin layers over the piecewise versions, which hold the
 * loops and the cleanup. An atomic write goes to a temporary sibling, is synced and then renamed,
 * and that order protects the old contents. Cleanup calls can overwrite errno, so it is saved
 * before them.
 */
#include "platform/foundation/file_manager.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include "platform/foundation/container.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"

namespace platform {

namespace {

// Takes the error number as an argument instead of reading errno, so callers can save it before a
// close or unlink changes it. With ENOENT, "Cannot open" and the path /x, the description reads:
// Cannot open "/x": No such file or directory.
Error posixError(int err, std::string_view what, std::string_view p) {
    Error e;
    e.domain = "NSPOSIXErrorDomain";
    e.code = err;
    e.localizedDescription = u16(std::string(what) + " \"" + std::string(p) + "\": " + std::strerror(err));
    e.userInfo["NSFilePath"] = Value(u16(p));
    return e;
}

// The seconds are widened to 64 bits before multiplying, so the product is not computed in a
// narrower time type. A signed 64-bit count of nanoseconds reaches about 292 years either side of
// 1970.
std::int64_t nanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

timespec fromNanoseconds(std::int64_t ns) {
    timespec t;
    t.tv_sec = ns / 1'000'000'000;
    t.tv_nsec = ns % 1'000'000'000;
    // Division truncates toward zero, so -1 ns gives 0 s and -1 ns. The adjustment makes that -1 s
    // and 999999999 ns, because the kernel accepts only nanoseconds from 0 to 999999999 besides
    // its special values.
    if (t.tv_nsec < 0) {   // floor for times before 1970
        t.tv_nsec += 1'000'000'000;
        t.tv_sec -= 1;
    }
    return t;
}

// Gives 64 bits as exactly 16 hex digits, padded with zeros, so the buffer needs 17 bytes with the
// terminator. If getrandom does not fill the whole value, the process id and the time are mixed
// instead. The result is only likely to be unique, so code that creates a file from it still opens
// with O_EXCL.
std::string randomSuffix() {
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != sizeof bits) bits = std::uint64_t(::getpid()) * 2654435761u ^ std::uint64_t(::time(nullptr));
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return buf;
}

// A bare name such as "a.txt" has no folder part, and "." stands in for it so that the folder can
// be opened and synced like any other.
std::string folderOf(std::string_view p) {
    std::string dir = path::deletingLastComponent(p);
    return dir.empty() ? "." : dir;
}

// Writes all of data to fd; false with errno set on failure.
bool writeAll(int fd, BytesView data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may accept fewer bytes than asked, so the loop goes on from done. An interrupted
        // call wrote nothing and is simply repeated. Empty data makes no call and succeeds.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Falls back on the unchanged name whenever ICU reports a failure, so a listing never loses an
// entry over its spelling. Names that are already normalized return early without building a
// second string.
std::string toNfc(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfcNormalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return name;
    if (nfcNormalizer->isNormalizedUTF8(name, status) && U_SUCCESS(status)) return name;
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    // ICU functions do nothing when handed a status that already holds a failure, so the outcome
    // of the check above must be cleared before normalizing.
    status = U_ZERO_ERROR;
    nfcNormalizer->normalizeUTF8(0, name, sink, nullptr, status);
    return U_SUCCESS(status) ? out : name;
}

// Declared ahead because copyDirectory calls it for each child while it calls copyDirectory for
// folders.
Result<void> copyItem(const std::string& from, const std::string& to);

// Expects st to come from copyItem's lstat of the source. The copy starts with mode 0600, so its
// contents are not open to others while being written, and gets the source's mode at the end.
// O_EXCL refuses an existing destination, and that early return does not unlink, since the file
// there belongs to someone else.
Result<void> copyFile(const std::string& from, const std::string& to, const struct stat& st) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return posixError(errno, "Cannot open", from);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        int err = errno;
        ::close(in);
        return posixError(err, "Cannot create", to);
    }
    std::vector<std::uint8_t> buffer(1 << 16);
    int err = 0;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, BytesView(buffer.data(), size_t(n)))) {
            err = errno;
            break;
        }
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (!err && ::fchmod(out, st.st_mode & 07777) != 0) err = errno;
    // Set after the last write, because writing updates the modification time.
    if (!err && ::futimens(out, times) != 0) err = errno;
    ::close(in);
    // A delayed write error may surface only at close, so its result counts as well, unless an
    // earlier error is already being reported.
    if (::close(out) != 0 && !err) err = errno;
    if (err) {
        ::unlink(to.c_str());
        return posixError(err, "Cannot copy to", to);
    }
    return {};
}

Result<void> copyDirectory(const std::string& from, const std::string& to, const struct stat& st) {
    // The folder starts as 0700 so that children can be created in it even if the source is
    // read-only, say 0555; the real mode follows after them. A failure here, such as EEXIST,
    // returns without fail, which would otherwise delete a folder this call did not make.
    if (::mkdir(to.c_str(), 0700) != 0) return posixError(errno, "Cannot create folder", to);
    auto fail = [&](Error e) -> Result<void> {
        // The error of the cleanup is dropped so that the caller sees the one that stopped the
        // copy.
        std::error_code ec;
        std::filesystem::remove_all(to, ec);
        return e;
    };
    DIR* dir = ::opendir(from.c_str());
    if (!dir) return fail(posixError(errno, "Cannot open folder", from));
    // The names are collected and the folder closed before recursing, so a deep tree does not hold
    // one open descriptor per level.
    std::vector<std::string> names;
    while (dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    for (const auto& name : names) {
        auto r = copyItem(path::append(from, name), path::append(to, name));
        if (!r) return fail(r.error());
    }
    // Times last: creating the children changed them.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (::chmod(to.c_str(), st.st_mode & 07777) != 0 || ::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0)
        return fail(posixError(errno, "Cannot set attributes of", to));
    return {};
}

Result<void> copyItem(const std::string& from, const std::string& to) {
    // lstat looks at the link itself, so a link is copied as a link and not as what it points to.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return posixError(errno, "Cannot copy", from);
    if (S_ISREG(st.st_mode)) return copyFile(from, to, st);
    if (S_ISDIR(st.st_mode)) return copyDirectory(from, to, st);
    if (S_ISLNK(st.st_mode)) {
        // readlink adds no terminator and returns the length, so the string is cut to n
        // afterwards. The target text is copied as it is: a relative link resolves from its new
        // place.
        std::string target(size_t(st.st_size) + 1, '\0');
        ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) return posixError(errno, "Cannot read link", from);
        target.resize(size_t(n));
        if (::symlink(target.c_str(), to.c_str()) != 0) return posixError(errno, "Cannot create link", to);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return {};
    }
    // Pipes, sockets and devices are refused, and inside a folder this makes the whole folder copy
    // fail and be removed.
    return posixError(ENOTSUP, "Cannot copy special file", from);
}

}  // namespace

FileManager& FileManager::shared() {
    static FileManager manager;   // stateless: the folders come from the current context
    return manager;
}

FileInfo FileManager::stat(std::string_view p, bool followLinks) const {
    FileInfo info;
    std::string s(p);
    struct stat st;
    // A path that cannot be examined gives a default FileInfo with exists false; the reason is not
    // reported.
    if (::lstat(s.c_str(), &st) != 0) return info;
    info.isSymlink = S_ISLNK(st.st_mode);
    // isSymlink was set from the first call and stays true after following, while the type, size
    // and times then describe the target.
    if (followLinks && info.isSymlink && ::stat(s.c_str(), &st) != 0) return FileInfo{};   // dangling
    info.exists = true;
    info.isDirectory = S_ISDIR(st.st_mode);
    info.isRegular = S_ISREG(st.st_mode);
    info.mtimeNs = nanoseconds(st.st_mtim);
    info.ctimeNs = nanoseconds(st.st_ctim);
    info.size = std::uint64_t(st.st_size);
    return info;
}

Result<void> FileManager::createDirectory(std::string_view p, bool intermediates) {
    std::string s(p);
    if (!intermediates) {
        if (::mkdir(s.c_str(), 0777) != 0) return posixError(errno, "Cannot create folder", s);
        return {};
    }
    std::string built;
    for (const auto& c : path::components(s)) {
        built = built.empty() ? c : path::append(built, c);
        if (::mkdir(built.c_str(), 0777) == 0) continue;
        int err = errno;
        struct stat st;
        // An existing component is accepted if it is a folder or a link to one, since stat follows
        // links. Anything else in the way is reported as ENOTDIR: with a regular file a/f,
        // creating a/f/sub stops at a/f.
        if (err == EEXIST && ::stat(built.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        return posixError(err == EEXIST ? ENOTDIR : err, "Cannot create folder", built);
    }
    return {};
}

Result<void> FileManager::remove(std::string_view p) {
    std::string s(p);
    struct stat st;
    // remove_all treats a missing path as success, so this check is what makes removing nothing
    // fail with ENOENT. lstat lets a dangling link pass and be removed.
    if (::lstat(s.c_str(), &st) != 0) return posixError(errno, "Cannot remove", s);
    std::error_code ec;
    std::filesystem::remove_all(s, ec);   // never follows links
    if (ec) return posixError(ec.value(), "Cannot remove", s);
    return {};
}

Result<void> FileManager::move(std::string_view from, std::string_view to) {
    std::string f(from), t(to);
    // RENAME_NOREPLACE has the kernel refuse an existing destination with EEXIST as part of the
    // rename itself.
    if (::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0) return {};
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {   // a file system without RENAME_NOREPLACE
        struct stat st;
        if (::lstat(t.c_str(), &st) == 0) return posixError(EEXIST, "Cannot move to", t);
        if (::rename(f.c_str(), t.c_str()) == 0) return {};
        err = errno;
    }
    // Only EXDEV, from either rename above, leads on to copying. The copy helpers refuse an
    // existing destination themselves, so the rule against replacing holds on this route too.
    if (err != EXDEV) return posixError(err, "Cannot move", f);
    if (auto copied = copyItem(f, t); !copied) return copied;
    if (auto removed = remove(f); !removed) {
        // Keep exactly one copy: the original is still whole.
        std::error_code ec;
        std::filesystem::remove_all(t, ec);
        return removed;
    }
    return {};
}

Result<void> FileManager::copy(std::string_view from, std::string_view to) {
    std::string t(to);
    struct stat st;
    // lstat makes even a dangling link count as an existing destination.
    if (::lstat(t.c_str(), &st) == 0) return posixError(EEXIST, "Cannot copy to", t);
    return copyItem(std::string(from), t);
}

Result<Bytes> FileManager::read(std::string_view p) {
    Bytes data;
    auto read = readPieces(
        p, [&](std::uint64_t size) { data.reserve(size_t(size)); },
        [&](BytesView piece) {
            data.insert(data.end(), piece.begin(), piece.end());
            return true;
        });
    if (!read) return read.error();
    return data;
}

Result<void> FileManager::readPieces(std::string_view p, const std::function<void(std::uint64_t)>& sized,
                                     const std::function<bool(BytesView)>& consume) {
    std::string s(p);
    int fd = ::open(s.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return posixError(errno, "Cannot open", s);
    struct stat st;
    // For a pipe or device sized is not called at all, so callers cannot depend on it for setup.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) sized(std::uint64_t(st.st_size));
    std::uint8_t buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return posixError(err, "Cannot read", s);
        }
        // Stopping because consume answered false is a success, just like reaching the end. An
        // empty file never reaches consume.
        if (n == 0 || !consume(BytesView(buffer, size_t(n)))) break;
    }
    ::close(fd);
    return {};
}

Result<void> FileManager::writeAtomically(std::string_view p, BytesView data, std::optional<unsigned> mode) {
    bool given = false;
    // The first call hands over all the data and the second an empty piece, which ends the loop.
    // Empty data ends it at once and still produces an empty file.
    return writeAtomicallyInPieces(
        p, [&]() -> Result<BytesView> { return std::exchange(given, true) ? BytesView() : data; }, mode);
}

Result<void> FileManager::writeAtomicallyInPieces(std::string_view p, const std::function<Result<BytesView>()>& next,
                                                  std::optional<unsigned> mode) {
    std::string target(p);
    std::string dir = folderOf(target);
    std::optional<unsigned> finalMode = mode;
    if (!finalMode) {
        struct stat st;
        if (::stat(target.c_str(), &st) == 0) finalMode = st.st_mode & 07777;
    }
    // 0666 lets the umask decide for a new file; an explicit mode is applied after a private start.
    mode_t createMode = finalMode ? 0600 : 0666;
    std::string temp;
    int fd = -1;
    // O_EXCL makes a name clash show up as EEXIST, and only that is worth another random name;
    // other errors end the attempt at once. The temporary lies in the target's folder because
    // rename cannot cross file systems.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path::append(dir, "." + path::lastComponent(target) + ".tmp-" + randomSuffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return posixError(errno, "Cannot write", target);
    }
    if (fd < 0) return posixError(EEXIST, "Cannot write", target);
    int err = 0;
    std::optional<Error> failed;
    for (;;) {
        Result<BytesView> piece = next();
        if (!piece) {
            failed = piece.error();
            break;
        }
        if (piece->empty()) break;
        if (!writeAll(fd, *piece)) {
            err = errno;
            break;
        }
    }
    // fchmod sets the bits exactly, without the umask. From here each step runs only if nothing
    // has failed, and close runs regardless so the descriptor is released.
    if (!err && !failed && finalMode && ::fchmod(fd, *finalMode) != 0) err = errno;
    // The data must be on disk before the rename, or a crash could leave the new name on a file
    // with missing contents.
    if (!err && !failed && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && !failed && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err || failed) {
        ::unlink(temp.c_str());
        // An error from next is passed on unchanged, with its own domain and code, while a system
        // error is described here with the target's path instead of the temporary's.
        return failed ? *failed : posixError(err, "Cannot write", target);
    }
    // The rename itself reaches the disk once the folder is synced.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

Result<void> FileManager::createFile(std::string_view p, BytesView data, bool replace) {
    if (replace) return writeAtomically(p, data);
    std::string s(p);
    // O_EXCL means the file is this call's own from here on, so a failed write may unlink it
    // without touching an earlier file.
    int fd = ::open(s.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return posixError(errno, "Cannot create", s);
    int err = writeAll(fd, data) ? 0 : errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) {
        ::unlink(s.c_str());
        return posixError(err, "Cannot write", s);
    }
    return {};
}

Result<void> FileManager::append(std::string_view p, BytesView data) {
    std::string s(p);
    // O_APPEND places each write at the current end of the file. After a failure the file stays,
    // with any part already added, since unlinking it would also lose the earlier contents.
    int fd = ::open(s.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return posixError(errno, "Cannot open", s);
    int err = writeAll(fd, data) ? 0 : errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) return posixError(err, "Cannot append to", s);
    return {};
}

Result<void> FileManager::setModificationTime(std::string_view p, std::int64_t ns) {
    std::string s(p);
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time alone; tv_sec is ignored with this value.
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = fromNanoseconds(ns);
    if (::utimensat(AT_FDCWD, s.c_str(), times, 0) != 0) return posixError(errno, "Cannot set the time of", s);
    return {};
}

Result<std::vector<DirEntry>> FileManager::contents(std::string_view p) const {
    std::string s(p);
    DIR* dir = ::opendir(s.c_str());
    if (!dir) return posixError(errno, "Cannot list", s);
    std::vector<DirEntry> entries;
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared again after each entry because the calls in the loop body may have set it.
    errno = 0;
    while (dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        DirEntry e;
        e.diskName = d->d_name;
        e.name = toNfc(e.diskName);
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode)    ? DT_DIR
                       : S_ISLNK(st.st_mode)  ? DT_LNK
                       : S_ISREG(st.st_mode)  ? DT_REG
                       : S_ISFIFO(st.st_mode) ? DT_FIFO
                                              : DT_UNKNOWN;
        }
        e.isDirectory = type == DT_DIR;
        e.isRegular = type == DT_REG;
        e.isSymlink = type == DT_LNK;
        entries.push_back(std::move(e));
        errno = 0;
    }
    int err = errno;
    ::closedir(dir);
    if (err) return posixError(err, "Cannot list", s);
    return entries;
}

Result<std::vector<std::string>> FileManager::subpaths(std::string_view p) const {
    std::vector<std::string> out;
    struct Pending { std::string diskPath, relative; };
    std::vector<Pending> stack{{std::string(p), ""}};
    // Depth first, parents before children, each folder's entries in readdir order.
    while (!stack.empty()) {
        // Folders are opened by their disk names but reported by their NFC names, so the two paths
        // are carried side by side. For a folder with a and top, where a holds b, the result is a,
        // top, a/b, then what b contains.
        Pending folder = std::move(stack.back());
        stack.pop_back();
        auto listed = contents(folder.diskPath);
        if (!listed) {
            // Only the starting folder has an empty relative path, so only its failure is returned
            // as an error.
            if (folder.relative.empty()) return listed.error();
            continue;   // an unreadable subfolder is listed but not entered
        }
        std::vector<Pending> children;
        for (const auto& e : *listed) {
            std::string relative = folder.relative.empty() ? e.name : folder.relative + "/" + e.name;
            out.push_back(relative);
            // A link to a folder has isDirectory false and is not entered, so links that point
            // upwards cannot cause an endless walk.
            if (e.isDirectory) children.push_back({path::append(folder.diskPath, e.diskName), relative});
        }
        // Reversed so the first child is entered first; its entries then follow all of this folder's.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
    }
    return out;
}

std::optional<std::string> FileManager::realpath(std::string_view p) const {
    // With a null buffer the C function allocates the result, which must be freed here. It fails
    // if a part of the path does not exist, so a dangling link gives nullopt.
    char* resolved = ::realpath(std::string(p).c_str(), nullptr);
    if (!resolved) return std::nullopt;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

std::string FileManager::documents() const { return context().container().documents(); }
std::string FileManager::applicationSupport() const { return context().container().applicationSupport(); }
std::string FileManager::preferences() const { return context().container().preferences(); }
std::string FileManager::caches() const { return context().container().caches(); }
std::string FileManager::tmp() const { return context().container().tmp(); }
std::string FileManager::inbox() const { return context().container().inbox(); }

std::string FileManager::uniqueTempPath() const { return path::append(tmp(), "tmp-" + randomSuffix()); }

}  // namespace platform
