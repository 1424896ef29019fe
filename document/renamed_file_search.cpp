#include "document/renamed_file_search.hpp"

#include <algorithm>

#include "document/document_text_file.hpp"
#include "document/line_endings.hpp"
#include "lib/textdiff/diff_match_patch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"

namespace document {
namespace {

// At most this share of the longer text changed: the same document, edited.
constexpr double kResemblingShare = 0.5;

bool resembles(const std::u16string& known, const std::u16string& text) {
    const std::size_t longer = std::max(known.size(), text.size());
    if (longer == 0) return true;
    // Texts of very different lengths differ in most of the longer one: no diff needed to tell.
    const std::size_t shorter = std::min(known.size(), text.size());
    if (static_cast<double>(longer - shorter) > kResemblingShare * static_cast<double>(longer)) return false;
    textdiff::DiffMatchPatch diff;
    const std::size_t distance = textdiff::DiffMatchPatch::diff_levenshtein(diff.diff_main(known, text));
    return static_cast<double>(distance) <= kResemblingShare * static_cast<double>(longer);
}

}  // namespace

std::optional<RenamedFileSearch> RenamedFileSearch::begin(const std::string& gone, KnownFileText known,
                                                          platform::TextEncoding encoding, DownloadPending pending) {
    const std::string folder = platform::path::deletingLastComponent(gone);
    auto entries = platform::FileManager::shared().contents(folder);
    if (!entries) return std::nullopt;
    std::vector<std::string> waiting;
    for (const platform::DirEntry& entry : *entries) {
        if (!entry.isRegular) continue;
        std::string path = platform::path::append(folder, entry.diskName);
        if (path != gone && pending(path)) waiting.push_back(std::move(path));
    }
    if (waiting.empty()) return std::nullopt;
    return RenamedFileSearch(gone, std::move(known), encoding, std::move(pending), std::move(waiting));
}

RenamedFileSearch::RenamedFileSearch(std::string gone, KnownFileText known, platform::TextEncoding encoding,
                                     DownloadPending pending, std::vector<std::string> waiting)
    : gone_(std::move(gone)), known_(std::move(known)), encoding_(encoding), pending_(std::move(pending)),
      waiting_(std::move(waiting)) {}

RenamedFileSearch::Outcome RenamedFileSearch::look(bool syncEnded) {
    std::u16string knownText;
    bool knownRead = false;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const platform::FileInfo info = platform::FileManager::shared().stat(*it, true);
        const bool pending = info.exists && pending_(*it);
        if (pending && !syncEnded) {
            ++it;
            continue;
        }
        const std::string path = *it;
        it = waiting_.erase(it);
        // A download the sync gave up on left an empty file, which holds nothing of the document.
        if (pending || !info.isRegular) continue;
        platform::TextEncoding encoding = encoding_;
        platform::Result<std::u16string> text = readDocumentText(path, encoding);
        if (!text) continue;
        normalizeCarriageReturnLineFeeds(*text);
        if (known_.holds(*text)) return {Found::Renamed, path};
        if (resembling_) continue;
        if (!knownRead) {
            knownText = known_.text();
            knownRead = true;
        }
        if (resembles(knownText, *text)) resembling_ = path;
    }
    if (!waiting_.empty()) return {Found::Waiting, {}};
    if (resembling_) return {Found::Resembling, *resembling_};
    return {Found::Nothing, {}};
}

}  // namespace document
