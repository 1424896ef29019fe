#include "browser/folder_listing_merge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace browser {
namespace {

using syncing::PathModel;
using Rows = std::vector<std::size_t>;

// "name" is a file in /F, "name/" a folder there, "sub:name" a file in /F/sub.
PathModel row(const std::string& spec) {
    const auto colon = spec.find(':');
    std::string parent = "/F", name = spec;
    if (colon != std::string::npos) {
        parent = "/F/" + spec.substr(0, colon);
        name = spec.substr(colon + 1);
    }
    const bool folder = !name.empty() && name.back() == '/';
    if (folder) name.pop_back();
    return PathModel(parent, name, folder);
}

std::vector<PathModel> rows(std::initializer_list<const char*> specs) {
    std::vector<PathModel> out;
    for (const char* s : specs) out.push_back(row(s));
    return out;
}

// The changes turn the old rows into the new ones when applied as the
// screen applies them: the deletions first, then the insertions.
std::vector<std::string> applied(const std::vector<PathModel>& oldRows, const std::vector<PathModel>& newRows,
                                 const FolderListingChanges& changes) {
    std::vector<PathModel> shown = keptRows(oldRows, changes.deletedRows);
    for (std::size_t at : changes.insertedRows) shown.insert(shown.begin() + static_cast<long>(at), newRows[at]);
    std::vector<std::string> out;
    for (const auto& e : shown) out.push_back(e.path() + (e.isDirectory() ? "/" : ""));
    return out;
}

TEST(FolderListingMergeTest, KeepsRowsInPlaceAndInsertsAndDeletesTheRest) {
    struct Case {
        const char* name;
        std::vector<PathModel> before, after;
        Rows deleted, inserted;
    } cases[] = {
        {"unchanged", rows({"A", "B", "C"}), rows({"A", "B", "C"}), {}, {}},
        {"C moved to the top", rows({"A", "B", "C"}), rows({"C", "A", "B"}), {2}, {0}},
        {"two swapped", rows({"A", "B"}), rows({"B", "A"}), {1}, {0}},
        {"from empty", rows({}), rows({"A", "B"}), {}, {0, 1}},
        {"to empty", rows({"A", "B"}), rows({}), {0, 1}, {}},
        {"an addition and a removal", rows({"A", "B", "D"}), rows({"A", "C", "D"}), {1}, {1}},
        // A file replaced by a folder of the same name is another entry.
        {"kind change", rows({"A", "B", "C"}), rows({"A", "B/", "C"}), {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderListingChanges changes = folderListingChanges(c.before, c.after);
        EXPECT_EQ(changes.deletedRows, c.deleted);
        EXPECT_EQ(changes.insertedRows, c.inserted);
        std::vector<std::string> expected;
        for (const auto& e : c.after) expected.push_back(e.path() + (e.isDirectory() ? "/" : ""));
        EXPECT_EQ(applied(c.before, c.after, changes), expected);
    }
}

// Search results hold files of one name from several folders: each is its
// own row, so none stands in for another, and a deleted one goes.
TEST(FolderListingMergeTest, FilesOfOneNameInTwoFoldersStayApart) {
    auto before = rows({"a:notes.txt", "b:notes.txt", "c:notes.txt"});
    auto after = rows({"b:notes.txt", "a:notes.txt"});
    FolderListingChanges changes = folderListingChanges(before, after);
    EXPECT_EQ(applied(before, after, changes),
              (std::vector<std::string>{"/F/b/notes.txt", "/F/a/notes.txt"}));
    EXPECT_EQ(changes.deletedRows, (Rows{1, 2}));
    EXPECT_EQ(changes.insertedRows, (Rows{0}));
}

}  // namespace
}  // namespace browser
