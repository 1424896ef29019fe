// Which of the files the sync brings beside a gone document is that document
// renamed: the one whose download holds the text last known in the file.

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/renamed_file_search.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

using Found = RenamedFileSearch::Found;

constexpr const char* Known = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

struct SearchCase {
    const char* name;
    // The files the sync brings, each an empty file first, and the bytes their downloads give.
    std::vector<std::pair<std::string, std::string>> downloads;
    // The sync ends with the downloads still to come: none of them is in.
    bool syncEndsFirst;
    Found found;
    std::string path;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

std::vector<SearchCase> searchCases() {
    const std::string edited = "Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n\t- Call Ann\n";
    return {
        {"TheDownloadThatHoldsTheTextIsTheDocument", {{"Weekend.txt", Known}}, false, Found::Renamed, "Weekend.txt"},
        {"LineEndsOfAnotherSystemAreTheSameText",
         {{"Weekend.txt", "Errands:\r\n\t- Post the letter\r\n\t- Buy milk\r\n"}}, false, Found::Renamed, "Weekend.txt"},
        {"AmongSeveralNewFilesTheOneWithTheText",
         {{"Another.txt", "- something else\n"}, {"Weekend.txt", Known}, {"Zed.txt", edited}}, false, Found::Renamed,
         "Weekend.txt"},
        {"AnEditedCopyOfTheTextOnlyResemblesIt", {{"Weekend.txt", edited}}, false, Found::Resembling, "Weekend.txt"},
        {"AnUnrelatedFileIsNotTheDocument", {{"Weekend.txt", "- a list of books to read this year\n"}}, false,
         Found::Nothing, ""},
        {"ADownloadThatNeverCameIsNotTakenForTheDocument", {{"Weekend.txt", Known}}, true, Found::Nothing, ""},
    };
}

class RenamedFileSearchTest : public platform::TestContext {
public:
    std::string at(std::string_view name) const { return platform::path::append(containerRoot(), name); }
    void write(const std::string& name, std::string_view bytes) {
        ASSERT_TRUE(platform::FileManager::shared().writeAtomically(
            at(name), platform::BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }
    RenamedFileSearch::DownloadPending pendingOf() {
        return [this](const std::string& path) { return pending.count(path) > 0; };
    }
    std::set<std::string> pending;
};

class RenamedFileSearchCases : public RenamedFileSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(RenamedFileSearchCases, TheDocumentIsTheDownloadThatHoldsItsText) {
    const SearchCase& c = GetParam();
    write("Known neighbour.txt", Known);
    for (const auto& [name, bytes] : c.downloads) {
        write(name, "");
        pending.insert(at(name));
    }
    std::optional<RenamedFileSearch> search =
        RenamedFileSearch::begin(at("Errands.txt"), KnownFileText(platform::u16(Known)), platform::TextEncoding::UTF8,
                                 pendingOf());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->look(false).found, Found::Waiting) << "an empty file taken before its download";
    if (!c.syncEndsFirst)
        for (const auto& [name, bytes] : c.downloads) {
            write(name, bytes);
            pending.erase(at(name));
        }
    const RenamedFileSearch::Outcome outcome = search->look(c.syncEndsFirst);
    EXPECT_EQ(outcome.found, c.found);
    EXPECT_EQ(outcome.path, c.path.empty() ? std::string() : at(c.path));
}

INSTANTIATE_TEST_SUITE_P(Table, RenamedFileSearchCases, ::testing::ValuesIn(searchCases()),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// A file already there holding the same text (a copy the user keeps) is no rename: only what the sync brings is.
TEST_F(RenamedFileSearchTest, WithoutADownloadBesideItThereIsNothingToWaitFor) {
    write("Copy of Errands.txt", Known);
    EXPECT_FALSE(RenamedFileSearch::begin(at("Errands.txt"), KnownFileText(platform::u16(Known)),
                                          platform::TextEncoding::UTF8, pendingOf()));
}

// The downloads come in one at a time: the search waits for the last before it says none is the document.
TEST_F(RenamedFileSearchTest, EachDownloadIsAwaited) {
    for (const char* name : {"A.txt", "B.txt"}) {
        write(name, "");
        pending.insert(at(name));
    }
    std::optional<RenamedFileSearch> search = RenamedFileSearch::begin(
        at("Errands.txt"), KnownFileText(platform::u16(Known)), platform::TextEncoding::UTF8, pendingOf());
    ASSERT_TRUE(search);
    write("A.txt", "- unrelated\n");
    pending.erase(at("A.txt"));
    EXPECT_EQ(search->look(false).found, Found::Waiting);
    write("B.txt", Known);
    pending.erase(at("B.txt"));
    EXPECT_EQ(search->look(false).found, Found::Renamed);
}

}  // namespace
}  // namespace document
