/*
 * Runs a table of URLs through Url::parse and then parseUrlAction, and compares every field of the
 * action with its row. No file is touched, so the rows pin down how the text alone is read; what
 * an action does to the disk plays no part here.
 */
#include "shell/url_action.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shell {
namespace {

using Kind = UrlAction::Kind;

// Fields left out of a row are still compared: their defaults demand that the parser leaves those
// outputs empty.
struct ParseCase {
    const char* url;
    Kind kind;
    std::vector<std::string> folders = {};
    std::string fileName = {};
    // No value differs from empty text. "create?title=x&body=y" expects none, because "body=" does
    // not begin the query, and "body=%FF" expects none because the byte is not valid UTF-8.
    std::optional<std::u16string> text = std::nullopt;
    std::u16string searchText = {};
};

// Pieces are split before they are decoded. "search/a%2Fb" is therefore one piece and searches for
// "a/b", while the same escape in a file path leaves a "/" inside a name and refuses the path. A
// search takes the last piece that is not empty: "a/b%20c/" gives "b c".
TEST(UrlAction, TheTableReadsEachActionAndRefusesNamesThatAreNotPlain) {
    const ParseCase cases[] = {
        {"rellumo://new", Kind::NewUntitled},
        {"rellumo://new/", Kind::NewUntitled},
        {"rellumo://newx", Kind::Unrecognised},
        {"rellumo://new?body=a", Kind::Unrecognised},
        {"rellumo://create?body=a%26b&c=d", Kind::Create, {}, {}, u"a&b&c=d"},
        {"rellumo://create?body=1+1", Kind::Create, {}, {}, u"1+1"},
        {"rellumo://create", Kind::Create},
        {"rellumo://create?title=x&body=y", Kind::Create},
        {"rellumo://create?body=%FF", Kind::Create},
        {"rellumo://search/%40today", Kind::Search, {}, {}, std::nullopt, u"@today"},
        {"rellumo://search/a/b%20c/", Kind::Search, {}, {}, std::nullopt, u"b c"},
        {"rellumo://search/a%2Fb", Kind::Search, {}, {}, std::nullopt, u"a/b"},
        {"rellumo://new/Notes", Kind::NewAtPath, {}, "Notes"},
        {"rellumo://new/Work/Plans/Q1.txt?body=Hi%0A", Kind::NewAtPath, {"Work", "Plans"}, "Q1.txt", u"Hi\n"},
        {"rellumo://open/Work/todo?append=Buy%20milk", Kind::Open, {"Work"}, "todo", u"Buy milk"},
        {"rellumo://open/todo?body=x", Kind::Open, {}, "todo"},
        {"rellumo://open/caf%C3%A9.txt", Kind::Open, {}, "café.txt"},
        {"other://open/x", Kind::Open, {}, "x"},
        {"RelLumo://open/x", Kind::Open, {}, "x"},
        // Hostile and malformed paths.
        {"rellumo://open", Kind::RefusedPath},
        {"rellumo://open/", Kind::RefusedPath},
        {"rellumo://open/../secret.txt", Kind::RefusedPath},
        {"rellumo://open/./x.txt", Kind::RefusedPath},
        {"rellumo://open/Work//x.txt", Kind::RefusedPath},
        {"rellumo://open/..%2F..%2Fetc%2Fpasswd", Kind::RefusedPath},
        {"rellumo://open/%2E%2E/x.txt", Kind::RefusedPath},
        {"rellumo://new/a%00b.txt?body=x", Kind::RefusedPath},
        {"rellumo://new/a%5C..%5Cb?body=x", Kind::RefusedPath},
        {"rellumo://new/%FF.txt", Kind::RefusedPath},
        {"rellumo://new/Work/?body=x", Kind::RefusedPath},
        {"rellumo://settings", Kind::Unrecognised},
        {"rellumo-get-snippets-xc://x", Kind::Unrecognised},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<platform::Url> url = platform::Url::parse(c.url);
        // Rows with refused paths must parse as URLs too, so that the refusal is parseUrlAction's
        // own. A failure ends the whole test here, before the empty optional is dereferenced.
        ASSERT_TRUE(url);
        const UrlAction action = parseUrlAction(*url);
        EXPECT_EQ(action.kind, c.kind);
        // For a refused path this also checks that no partial result leaks out: "new/Work/?body=x"
        // must not return the folder "Work" or the text "x".
        EXPECT_EQ(action.folders, c.folders);
        EXPECT_EQ(action.fileName, c.fileName);
        EXPECT_EQ(action.text, c.text);
        EXPECT_EQ(action.searchText, c.searchText);
    }
}

}  // namespace
}  // namespace shell
