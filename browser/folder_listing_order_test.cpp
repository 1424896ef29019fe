#include "browser/folder_listing_order.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/test_context.hpp"

namespace browser {
namespace {

using syncing::PathModel;

// Entries of a folder on disk, each with its own modification time.
class FolderListingOrderTest : public platform::TestContext {
protected:
    FolderListingOrderTest() : folder(platform::path::append(platform::FileManager::shared().documents(), "F")) {
        EXPECT_TRUE(platform::FileManager::shared().createDirectory(folder, true));
    }

    PathModel entry(const std::string& name, bool isDirectory, std::int64_t modifiedSeconds) {
        auto& files = platform::FileManager::shared();
        const std::string path = platform::path::append(folder, name);
        if (isDirectory)
            EXPECT_TRUE(files.createDirectory(path, false));
        else
            EXPECT_TRUE(files.createFile(path, platform::Bytes{'x'}, true));
        EXPECT_TRUE(files.setModificationTime(path, modifiedSeconds * 1'000'000'000));
        return PathModel(folder, name, isDirectory);
    }

    static std::vector<std::string> names(const std::vector<PathModel>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.name());
        return out;
    }

    std::string folder;
};

TEST_F(FolderListingOrderTest, EachSettingOrdersNamesDatesAndFolders) {
    // Listing order (as the directory gives it), name, kind, modified.
    std::vector<PathModel> listed = {
        entry("b 10.txt", false, 300), entry("Archive", true, 100), entry("a.txt", false, 200),
        entry("b 2.txt", false, 400),  entry("Zeta", true, 500),
    };
    struct Case {
        FolderSortOrder order;
        std::vector<std::string> expected;
    } cases[] = {
        // Numbers by value, case ignored.
        {{0, 2}, {"a.txt", "Archive", "b 2.txt", "b 10.txt", "Zeta"}},
        {{1, 2}, {"Zeta", "b 10.txt", "b 2.txt", "Archive", "a.txt"}},
        {{0, 0}, {"Archive", "Zeta", "a.txt", "b 2.txt", "b 10.txt"}},
        {{0, 1}, {"a.txt", "b 2.txt", "b 10.txt", "Archive", "Zeta"}},
        {{2, 2}, {"Archive", "a.txt", "b 10.txt", "b 2.txt", "Zeta"}},
        // Folders first, then newest first within folders and within files.
        {{3, 0}, {"Zeta", "Archive", "b 2.txt", "b 10.txt", "a.txt"}},
        {{3, 1}, {"b 2.txt", "b 10.txt", "a.txt", "Zeta", "Archive"}},
        // Values out of range: by name, mixed.
        {{7, 9}, {"a.txt", "Archive", "b 2.txt", "b 10.txt", "Zeta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sortBy " << c.order.sortBy << " sortFolders " << c.order.sortFolders);
        EXPECT_EQ(names(sortedFolderEntries(listed, c.order, {})), c.expected);
    }
}

// Entries with a synced time use it, the others their file time: one key
// each, so mixing them still gives one order, and equal keys keep the
// listing's order.
TEST_F(FolderListingOrderTest, SyncedTimesAndFileTimesMakeOneOrderAndTiesKeepTheListingOrder) {
    std::vector<PathModel> listed = {
        entry("synced old.txt", false, 900), entry("local.txt", false, 500), entry("synced new.txt", false, 100),
        entry("tie 1.txt", false, 700),      entry("tie 2.txt", false, 700),
    };
    const std::map<std::string, double> synced = {{"synced old.txt", 200}, {"synced new.txt", 800}};
    SyncedModificationTime syncedTime = [&](const PathModel& e) -> std::optional<double> {
        auto found = synced.find(e.name());
        if (found == synced.end()) return std::nullopt;
        return found->second;
    };
    EXPECT_EQ(names(sortedFolderEntries(listed, {2, 2}, syncedTime)),
              (std::vector<std::string>{"synced old.txt", "local.txt", "tie 1.txt", "tie 2.txt", "synced new.txt"}));
    EXPECT_EQ(names(sortedFolderEntries(listed, {3, 2}, syncedTime)),
              (std::vector<std::string>{"synced new.txt", "tie 1.txt", "tie 2.txt", "local.txt", "synced old.txt"}));
}

}  // namespace
}  // namespace browser
