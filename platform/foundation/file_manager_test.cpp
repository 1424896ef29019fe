/*
 * Exercises FileManager against real files in a "work" folder under the test's container root. The
 * fixture creates that folder before each test and offers helpers that build paths, write text and
 * list names. The tests arrange files, often with direct chmod and symlink calls, and then check
 * contents, modes, times and error codes. Failure paths are checked for what they leave behind as
 * well as for the error, mostly by listing the folder again.
 */
#include "platform/foundation/file_manager.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/foundation/container.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }
// Uses EXPECT because the ASSERT macros return without a value and so compile only in void
// functions. lstat reads the mode of the path itself, not of a link's target.
unsigned modeOf(const std::string& p) {
    struct stat st;
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class FileManagerTest : public TestContext {
protected:
    std::string at(std::string_view name) { return path::append(dir, name); }
    void write(std::string_view name, std::string_view content) {
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its later
        // checks.
        ASSERT_TRUE(files.writeAtomically(at(name), bytesOf(content)));
    }
    std::vector<std::string> names(std::string_view folder) {
        auto listed = files.contents(folder);
        EXPECT_TRUE(listed);
        std::vector<std::string> out;
        for (const auto& e : *listed) out.push_back(e.name);
        // readdir promises no order, so the names are sorted to be comparable with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

    FileManager& files = FileManager::shared();
    std::string dir = path::append(containerRoot(), "work");

    void SetUp() override { ASSERT_TRUE(files.createDirectory(dir, true)); }
};

TEST_F(FileManagerTest, AtomicWriteReplacesAndKeepsTheMode) {
    write("a.txt", "one");
    EXPECT_EQ(textOf(*files.read(at("a.txt"))), "one");
    // An atomic write puts a new file in place of the old one, so 0640 survives only if it is read
    // from the old file and applied to the temporary.
    ASSERT_EQ(::chmod(at("a.txt").c_str(), 0640), 0);
    write("a.txt", "two");
    EXPECT_EQ(textOf(*files.read(at("a.txt"))), "two");
    EXPECT_EQ(modeOf(at("a.txt")), 0640u);
    ASSERT_TRUE(files.writeAtomically(at("secret"), bytesOf("s"), 0600));
    EXPECT_EQ(modeOf(at("secret")), 0600u);
    EXPECT_EQ(names(dir), (std::vector<std::string>{"a.txt", "secret"}));   // no temporary left behind
}

TEST_F(FileManagerTest, FailedAtomicWriteLeavesTheOldFileIntact) {
    write("keep.txt", "old contents");
    // A file size limit makes the write of the temporary file fail part-way.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    tight.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The first write can store only 8 of the 4096 bytes, and the next one fails with EFBIG. With
    // SIGXFSZ at its default action the process would be killed instead.
    auto result = files.writeAtomically(at("keep.txt"), Bytes(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are restored before the assertions, because a failing ASSERT
    // returns at once and would leave them in force for later tests.
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().domain, "NSPOSIXErrorDomain");
    EXPECT_EQ(result.error().code, EFBIG);
    EXPECT_EQ(textOf(*files.read(at("keep.txt"))), "old contents");
    // The single name shows that the temporary with its 8 bytes was unlinked.
    EXPECT_EQ(names(dir), (std::vector<std::string>{"keep.txt"}));

    // A missing folder fails cleanly too.
    EXPECT_FALSE(files.writeAtomically(at("no/such/file"), bytesOf("x")));
}

TEST_F(FileManagerTest, PiecesAreWrittenInOrderAndAFailingSourceWritesNothing) {
    write("pieces.txt", "old contents");
    const std::string pieces[] = {"one ", "two ", "three"};
    std::size_t given = 0;
    ASSERT_TRUE(files.writeAtomicallyInPieces(at("pieces.txt"), [&]() -> Result<BytesView> {
        // given runs from 0 to 3: three calls return text and the fourth returns the empty piece
        // that ends the writing.
        if (given == std::size(pieces)) return BytesView();
        const std::string& piece = pieces[given++];
        return BytesView(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
    }));
    EXPECT_EQ(textOf(*files.read(at("pieces.txt"))), "one two three");

    given = 0;
    auto failed = files.writeAtomicallyInPieces(at("pieces.txt"), [&]() -> Result<BytesView> {
        // The first piece is accepted and written to the temporary, and the error comes on the
        // second call, so this covers a source that fails after data has already gone out.
        if (given++ == 0) return BytesView(reinterpret_cast<const std::uint8_t*>("half"), 4);
        Error error;
        error.domain = "Source";
        error.code = 7;
        return error;
    });
    ASSERT_FALSE(failed);
    // The source's own domain must come back, not the POSIX one.
    EXPECT_EQ(failed.error().domain, "Source");
    EXPECT_EQ(textOf(*files.read(at("pieces.txt"))), "one two three");
    EXPECT_EQ(names(dir), (std::vector<std::string>{"pieces.txt"}));   // no temporary file left

    // Reading in pieces gives the bytes in order and stops when asked.
    write("long.bin", std::string(200000, 'x') + "end");
    std::string read;
    std::uint64_t size = 0;
    ASSERT_TRUE(files.readPieces(at("long.bin"), [&](std::uint64_t s) { size = s; }, [&](BytesView piece) {
        read.append(piece.begin(), piece.end());
        return true;
    }));
    // 200000 letters and the 3 of "end". That exceeds the 65536-byte read buffer, so the file
    // takes at least four pieces: three full ones make 196608 bytes and 3395 remain.
    EXPECT_EQ(size, 200003u);
    EXPECT_EQ(read, std::string(200000, 'x') + "end");
    std::size_t calls = 0;
    // The first call answers true and the second false, so reading stops with data left over and
    // still reports success.
    ASSERT_TRUE(files.readPieces(at("long.bin"), [](std::uint64_t) {}, [&](BytesView) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2u);
    auto missing = files.readPieces(at("missing"), [](std::uint64_t) {}, [](BytesView) { return true; });
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST_F(FileManagerTest, CopyKeepsModeAndNanosecondTimes) {
    write("src.txt", "data");
    ASSERT_EQ(::chmod(at("src.txt").c_str(), 0604), 0);
    // Splits into 1600000000 s and 123456789 ns. The nonzero last digits would expose a copy that
    // kept only seconds or microseconds.
    const std::int64_t stamp = 1'600'000'000'123'456'789;
    ASSERT_TRUE(files.setModificationTime(at("src.txt"), stamp));
    EXPECT_EQ(files.stat(at("src.txt")).mtimeNs, stamp);

    ASSERT_TRUE(files.copy(at("src.txt"), at("dst.txt")));
    EXPECT_EQ(textOf(*files.read(at("dst.txt"))), "data");
    EXPECT_EQ(files.stat(at("dst.txt")).mtimeNs, stamp);
    EXPECT_EQ(modeOf(at("dst.txt")), 0604u);

    // Folders copy recursively; the folder's own time is set after its contents.
    ASSERT_TRUE(files.createDirectory(at("tree/sub"), true));
    write("tree/sub/f", "f");
    // The target is relative to the link's folder, so the copied link resolves to copy/sub/f and
    // not back into the original tree.
    ASSERT_EQ(::symlink("sub/f", at("tree/link").c_str()), 0);
    ASSERT_TRUE(files.setModificationTime(at("tree/sub/f"), stamp + 1));
    // Set after everything in the folder exists, since adding entries changes its time. The three
    // stamps differ, so a time taken from the wrong item would be noticed.
    ASSERT_TRUE(files.setModificationTime(at("tree"), stamp + 2));
    ASSERT_TRUE(files.copy(at("tree"), at("copy")));
    EXPECT_EQ(files.stat(at("copy")).mtimeNs, stamp + 2);
    EXPECT_EQ(files.stat(at("copy/sub/f")).mtimeNs, stamp + 1);
    EXPECT_TRUE(files.stat(at("copy/link")).isSymlink);
    EXPECT_EQ(textOf(*files.read(at("copy/link"))), "f");

    auto exists = files.copy(at("src.txt"), at("dst.txt"));
    ASSERT_FALSE(exists);
    EXPECT_EQ(exists.error().code, EEXIST);
}

TEST_F(FileManagerTest, MoveNeverReplaces) {
    write("a", "A");
    write("b", "B");
    auto refused = files.move(at("a"), at("b"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EEXIST);
    // Both files are read again, because a refused move must leave the source as well as the
    // destination.
    EXPECT_EQ(textOf(*files.read(at("a"))), "A");
    EXPECT_EQ(textOf(*files.read(at("b"))), "B");
    ASSERT_TRUE(files.move(at("a"), at("c")));
    EXPECT_FALSE(files.stat(at("a")).exists);
    EXPECT_EQ(textOf(*files.read(at("c"))), "A");
}

TEST_F(FileManagerTest, MoveAcrossFileSystemsCopiesThenRemoves) {
    struct stat here, there;
    // A rename fails with EXDEV only between different file systems, so the test needs two device
    // numbers that differ and a writable second place; otherwise it is skipped.
    if (::stat(dir.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    ASSERT_TRUE(files.createDirectory(at("tree/sub"), true));
    write("tree/sub/f", "content");
    const std::int64_t stamp = 1'500'000'000'987'654'321;
    ASSERT_TRUE(files.setModificationTime(at("tree/sub/f"), stamp));
    // The name is built from the container root's last component, which ties it to this test's
    // root.
    std::string target = "/dev/shm/" + path::lastComponent(containerRoot()) + "-moved";
    auto moved = files.move(at("tree"), target);
    ASSERT_TRUE(moved) << utf8(moved.error().localizedDescription);
    EXPECT_FALSE(files.stat(at("tree")).exists);
    EXPECT_EQ(textOf(*files.read(target + "/sub/f")), "content");
    EXPECT_EQ(files.stat(target + "/sub/f").mtimeNs, stamp);
    // The target lies outside the container root, so the test removes it itself.
    EXPECT_TRUE(files.remove(target));
}

TEST_F(FileManagerTest, ContentsGiveTypesAndNfcNames) {
    ASSERT_TRUE(files.createDirectory(at("folder"), false));
    write("plain", "");
    // The e followed by the bytes CC 81 is a letter plus a combining accent. NFC joins them into
    // one character, C3 A9, so name and diskName must differ for this entry.
    write("Cafe\xCC\x81", "");   // "Café" decomposed, as some systems write it
    ASSERT_EQ(::symlink("folder", at("link").c_str()), 0);
    auto listed = files.contents(dir);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 4u);
    for (const auto& e : *listed) {
        SCOPED_TRACE(e.name);
        if (e.name == "folder") EXPECT_TRUE(e.isDirectory && !e.isSymlink);
        else if (e.name == "link") EXPECT_TRUE(e.isSymlink && !e.isDirectory);
        else if (e.name == "plain") EXPECT_TRUE(!e.isDirectory && !e.isSymlink);
        else {
            EXPECT_EQ(e.name, "Caf\xC3\xA9");
            EXPECT_EQ(e.diskName, "Cafe\xCC\x81");
            // On a file system that compares names byte by byte, only diskName finds the file
            // again.
            EXPECT_TRUE(files.stat(path::append(dir, e.diskName)).exists);
        }
    }
    auto missing = files.contents(at("nothing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST_F(FileManagerTest, SubpathsListParentsBeforeChildrenWithoutFollowingLinks) {
    ASSERT_TRUE(files.createDirectory(at("t/a/b"), true));
    write("t/a/b/deep", "");
    write("t/top", "");
    // The link in t/a points back to t, so a walk that followed links would go round without end.
    // It must appear in the list once, as a/up, with nothing below it.
    ASSERT_EQ(::symlink("..", at("t/a/up").c_str()), 0);
    auto listed = files.subpaths(at("t"));
    ASSERT_TRUE(listed);
    auto& all = *listed;
    // For a path that is missing, find returns the end and the position equals the list's size.
    // The comparison with the size below is therefore a test for presence.
    auto position = [&](const std::string& p) { return std::find(all.begin(), all.end(), p) - all.begin(); };
    EXPECT_EQ(all.size(), 5u);
    for (const char* p : {"a", "top", "a/b", "a/up", "a/b/deep"}) EXPECT_LT(position(p), long(all.size())) << p;
    EXPECT_LT(position("a"), position("a/b"));
    EXPECT_LT(position("a/b"), position("a/b/deep"));
}

TEST_F(FileManagerTest, CreateRemoveAppendAndErrors) {
    ASSERT_TRUE(files.createDirectory(at("x/y/z"), true));
    EXPECT_TRUE(files.createDirectory(at("x/y/z"), true));   // already there is fine with intermediates
    EXPECT_FALSE(files.createDirectory(at("x/y/z"), false));
    write("x/y/z/file", "f");
    // A regular file stands where a folder is needed, so creation stops at that component even
    // though intermediates are allowed.
    EXPECT_FALSE(files.createDirectory(at("x/y/z/file/sub"), true));

    // Without replace the existing file must be refused and keep its contents, which the next line
    // reads back; with replace the same call succeeds.
    EXPECT_FALSE(files.createFile(at("x/y/z/file"), bytesOf("new"), false));
    EXPECT_EQ(textOf(*files.read(at("x/y/z/file"))), "f");
    EXPECT_TRUE(files.createFile(at("x/y/z/file"), bytesOf("new"), true));
    EXPECT_TRUE(files.append(at("x/y/z/file"), bytesOf("+more")));
    EXPECT_TRUE(files.append(at("x/log"), bytesOf("first")));
    EXPECT_EQ(textOf(*files.read(at("x/y/z/file"))), "new+more");
    EXPECT_EQ(textOf(*files.read(at("x/log"))), "first");

    ASSERT_TRUE(files.remove(at("x")));
    EXPECT_FALSE(files.stat(at("x")).exists);
    auto gone = files.remove(at("x"));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, ENOENT);
    auto unread = files.read(at("x/log"));
    ASSERT_FALSE(unread);
    // The path in the error is the one given to read, stored as UTF-16, so the expected text is
    // converted before comparing.
    EXPECT_EQ(*unread.error().userInfo.at("NSFilePath").asString(), u16(at("x/log")));
}

TEST_F(FileManagerTest, StatFollowsLinksOnlyWhenAsked) {
    write("target", "12345");
    ASSERT_EQ(::symlink("target", at("link").c_str()), 0);
    ASSERT_EQ(::symlink("missing", at("dangling").c_str()), 0);
    FileInfo link = files.stat(at("link"));
    EXPECT_TRUE(link.exists && link.isSymlink);
    FileInfo followed = files.stat(at("link"), true);
    EXPECT_TRUE(followed.exists);
    // The target holds 5 bytes, while the link's own size is 6, the length of the text "target".
    // The value therefore shows which of the two was measured.
    EXPECT_EQ(followed.size, 5u);
    // Without following, a dangling link exists as an entry of its own; followed, it counts as
    // missing.
    EXPECT_TRUE(files.stat(at("dangling")).exists);
    EXPECT_FALSE(files.stat(at("dangling"), true).exists);
    EXPECT_EQ(files.realpath(at("link")), files.realpath(at("target")));
    EXPECT_FALSE(files.realpath(at("dangling")));
}

TEST_F(FileManagerTest, ContainerFoldersAreMadeOnDemand) {
    Container& container = platformContext().container();
    std::string documents = files.documents();
    EXPECT_EQ(documents, path::append(containerRoot(), "Documents"));
    // The folder is checked after documents() was called, without the test creating it.
    EXPECT_TRUE(files.stat(documents).isDirectory);
    EXPECT_EQ(files.inbox(), path::append(documents, "Inbox"));
    EXPECT_EQ(files.preferences(), path::append(containerRoot(), "Library/Preferences"));
    EXPECT_EQ(files.applicationSupport(), path::append(containerRoot(), "Library/Application Support"));
    EXPECT_EQ(files.caches(), path::append(containerRoot(), "Library/Caches"));
    EXPECT_EQ(modeOf(files.tmp()), 0700u);
    EXPECT_EQ(modeOf(container.keychains()), 0700u);
    std::string temp = files.uniqueTempPath();
    EXPECT_TRUE(path::isWithin(files.tmp(), temp));
    // Each call draws a new random suffix, and the name is only made up, not reserved, which the
    // next check confirms.
    EXPECT_NE(temp, files.uniqueTempPath());
    EXPECT_FALSE(files.stat(temp).exists);
    // Renames from tmp into Documents stay on one file system.
    ASSERT_TRUE(files.writeAtomically(temp, bytesOf("t")));
    EXPECT_TRUE(files.move(temp, path::append(documents, "moved")));
}

}  // namespace
}  // namespace platform
