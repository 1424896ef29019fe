#include "platform/foundation/file_change_watch.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/path.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class FileChangeWatchTest : public TestContext {
protected:
    std::string folder() const { return path::append(containerRoot(), "Library"); }
    std::string file() const { return path::append(folder(), "watched.txt"); }

    // Runs what the watch posts for up to `seconds` of real time; whether it said the file changed.
    bool toldWithin(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            runUntilIdle();
            if (told_ > 0) {
                told_ = 0;
                return true;
            }
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::unique_ptr<FileChangeWatch> watch() {
        return std::make_unique<FileChangeWatch>(loop(), file(), [this] { ++told_; });
    }

    int told_ = 0;
};

// Each way another program changes the file is told; the folder is made for a file not there yet.
TEST_F(FileChangeWatchTest, EachChangeOfTheFileIsTold) {
    auto watching = watch();
    ASSERT_TRUE(watching->watching());
    EXPECT_TRUE(std::filesystem::is_directory(folder()));
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"made", [&] { write(file(), "one"); }},
        {"written again", [&] { write(file(), "two"); }},
        {"replaced by a rename",
         [&] {
             write(file() + ".new", "three");
             std::filesystem::rename(file() + ".new", file());
         }},
        {"renamed away", [&] { std::filesystem::rename(file(), file() + ".old"); }},
        {"made anew and removed",
         [&] {
             write(file(), "four");
             std::filesystem::remove(file());
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(toldWithin(5));
    }
}

// The folder removed and made again, or renamed away and back: the watch waits for it above and
// hears the file again once the folder is back.
TEST_F(FileChangeWatchTest, AFolderThatGoesAndComesBackIsWatchedAgain) {
    namespace fs = std::filesystem;
    write((fs::create_directories(folder()), file()), "kept");
    auto watching = watch();
    const struct {
        const char* name;
        std::function<void()> away, back;
    } ways[] = {
        {"removed and made again", [&] { fs::remove_all(folder()); }, [&] { fs::create_directories(folder()); }},
        {"renamed away and back", [&] { fs::rename(folder(), folder() + ".away"); },
         [&] { fs::rename(folder() + ".away", folder()); }},
        {"renamed away and copied back at once",
         [&] {
             fs::rename(folder(), folder() + ".old");
             fs::copy(folder() + ".old", folder(), fs::copy_options::recursive);
             fs::remove_all(folder() + ".old");
         },
         [] {}},
        {"its parent renamed away and back",
         [&] { fs::rename(containerRoot(), containerRoot() + ".away"); },
         [&] { fs::rename(containerRoot() + ".away", containerRoot()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.away();
        toldWithin(1);
        way.back();
        toldWithin(1);
        write(file(), way.name);
        EXPECT_TRUE(toldWithin(5));
        write(file() + ".new", "replaced");
        fs::rename(file() + ".new", file());
        EXPECT_TRUE(toldWithin(5));
    }
}

// The file is a link: a change made to the file it leads to is heard, also once the link leads elsewhere.
TEST_F(FileChangeWatchTest, AChangeMadeThroughALinkIsTold) {
    namespace fs = std::filesystem;
    const std::string elsewhere = path::append(containerRoot(), "Elsewhere");
    fs::create_directories(elsewhere);
    fs::create_directories(folder());
    write(path::append(elsewhere, "real.txt"), "one");
    fs::create_symlink("../Elsewhere/real.txt", file());
    auto watching = watch();
    EXPECT_FALSE(toldWithin(0.2));
    write(path::append(elsewhere, "real.txt"), "two");
    EXPECT_TRUE(toldWithin(5)) << "written in place";
    write(path::append(elsewhere, "real.txt.new"), "three");
    fs::rename(path::append(elsewhere, "real.txt.new"), path::append(elsewhere, "real.txt"));
    EXPECT_TRUE(toldWithin(5)) << "replaced by a rename";

    const std::string other = path::append(containerRoot(), "Other");
    fs::create_directories(other);
    write(path::append(other, "real.txt"), "four");
    fs::remove(file());
    fs::create_symlink(path::append(other, "real.txt"), file());
    EXPECT_TRUE(toldWithin(5)) << "the link leads elsewhere";
    write(path::append(other, "real.txt"), "five");
    EXPECT_TRUE(toldWithin(5)) << "written where the link leads now";
}

// Nothing is told while nothing happens to the file, nor for other files of its folder, nor after the watch went.
TEST_F(FileChangeWatchTest, NothingElseIsTold) {
    write((std::filesystem::create_directories(folder()), file()), "kept");
    auto watching = watch();
    EXPECT_FALSE(toldWithin(0.2));
    std::ifstream(file()).get();
    write(path::append(folder(), "other.txt"), "another file");
    EXPECT_FALSE(toldWithin(0.3));
    write(file(), "changed");
    watching.reset();
    EXPECT_FALSE(toldWithin(0.3));
}

}  // namespace
}  // namespace platform
