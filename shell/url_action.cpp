/*
 * Sorts a URL by how its full text begins, then decodes what that action needs from its raw path
 * and query. Opening and creating at a path share one routine, which refuses the whole action when
 * a single piece of the path fails. No file is touched here, and a URL of no known form yields a
 * default UrlAction.
 */
#include "shell/url_action.hpp"

#include "platform/foundation/text.hpp"
#include "shell/url_path_guard.hpp"

namespace shell {
namespace {

std::optional<std::string> decoded(std::string_view raw) {
    std::optional<std::u16string> text = platform::percentDecode(platform::u16(raw));
    if (!text) return std::nullopt;
    return platform::utf8(*text);
}

// The raw path's pieces after its leading "/", each decoded; none when one does not decode.
std::optional<std::vector<std::string>> decodedPieces(std::string_view rawPath) {
    std::vector<std::string> pieces;
    if (rawPath.empty()) return pieces;
    if (rawPath.front() == '/') rawPath.remove_prefix(1);
    std::size_t start = 0;
    while (true) {
        // Splits before decoding, so an encoded slash stays inside its piece instead of starting a
        // new one. "/Work/a%20b.txt" gives "Work" and "a b.txt"; a slash at the end adds an empty
        // last piece.
        const std::size_t slash = rawPath.find('/', start);
        std::optional<std::string> piece = decoded(rawPath.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (!piece) return std::nullopt;
        pieces.push_back(std::move(*piece));
        if (slash == std::string_view::npos) return pieces;
        start = slash + 1;
    }
}

std::optional<std::u16string> queryValue(const std::string& rawQuery, std::string_view key) {
    // The key must open the query, and all that follows is the value: "body=a&b" yields "a&b".
    // Both a missing key and a value that does not decode give nullopt.
    if (!rawQuery.starts_with(key)) return std::nullopt;
    return platform::percentDecode(platform::u16(std::string_view(rawQuery).substr(key.size())));
}

// Folders and file name of a path action, or a refusal.
UrlAction pathAction(const platform::Url& url, UrlAction::Kind kind, std::string_view key) {
    UrlAction action;
    std::optional<std::vector<std::string>> pieces = decodedPieces(url.rawPath);
    bool plain = pieces && !pieces->empty();
    if (plain)
        for (const std::string& piece : *pieces) plain = plain && isPlainName(piece);
    if (!plain) {
        action.kind = UrlAction::Kind::RefusedPath;
        return action;
    }
    action.kind = kind;
    // The last piece is the file name; once it is taken off, the others are the folders, outermost
    // first.
    action.fileName = pieces->back();
    pieces->pop_back();
    action.folders = std::move(*pieces);
    action.text = queryValue(url.rawQuery, key);
    return action;
}

}  // namespace

UrlAction parseUrlAction(const platform::Url& url) {
    const std::string& whole = url.absoluteString;
    // The scheme as it stands in the URL.
    const std::string s = whole.substr(0, url.scheme.size());
    UrlAction action;
    // Whole matches only, so a "new/" with a path after it goes on to the branch for NewAtPath.
    if (whole == s + "://new" || whole == s + "://new/") {
        action.kind = UrlAction::Kind::NewUntitled;
    } else if (whole.starts_with(s + "://create")) {
        action.kind = UrlAction::Kind::Create;
        action.text = queryValue(url.rawQuery, "body=");
    } else if (whole.starts_with(s + "://search/")) {
        action.kind = UrlAction::Kind::Search;
        std::string_view path = url.rawPath;
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        const std::size_t slash = path.rfind('/');
        const std::string last(slash == std::string_view::npos ? path : path.substr(slash + 1));
        // Only the last piece counts: "/a%20b/" searches for "a b". Text that does not decode is
        // searched for as it was written.
        action.searchText = platform::u16(decoded(last).value_or(last));
    } else if (whole.starts_with(s + "://new/")) {
        action = pathAction(url, UrlAction::Kind::NewAtPath, "body=");
    } else if (whole.starts_with(s + "://open")) {
        action = pathAction(url, UrlAction::Kind::Open, "append=");
    }
    return action;
}

}  // namespace shell
