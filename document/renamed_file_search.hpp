#pragma once
// The open document's file went while the sync brings new files into its
// folder. A rename on another device arrives so: the old name removed, the
// new one an empty file whose download follows. Each such file is looked at
// once its download is in; the one that holds the text last known in the
// document's file is the document under its new name.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/known_file_text.hpp"
#include "platform/foundation/text_file.hpp"

namespace document {

class RenamedFileSearch {
public:
    // Whether the sync has still to download the file at the path.
    using DownloadPending = std::function<bool(const std::string& path)>;

    enum class Found {
        // A download is still to come.
        Waiting,
        // The file holds the text last known: the document itself.
        Renamed,
        // Not the same text, but most of it: the document, changed there too, perhaps.
        Resembling,
        // None of the new files is the document.
        Nothing,
    };
    struct Outcome {
        Found found = Found::Waiting;
        std::string path;
    };

    // None when no download is pending beside `gone`.
    static std::optional<RenamedFileSearch> begin(const std::string& gone, KnownFileText known,
                                                  platform::TextEncoding encoding, DownloadPending pending);

    const std::string& gonePath() const { return gone_; }
    // Reads the files whose download has come in since the last look. `syncEnded`: what is still
    // pending is not coming from this sync, so the search ends with what it has.
    Outcome look(bool syncEnded);

private:
    RenamedFileSearch(std::string gone, KnownFileText known, platform::TextEncoding encoding, DownloadPending pending,
                      std::vector<std::string> waiting);

    std::string gone_;
    KnownFileText known_;
    platform::TextEncoding encoding_;
    DownloadPending pending_;
    std::vector<std::string> waiting_;
    // The first downloaded file that resembles the document.
    std::optional<std::string> resembling_;
};

}  // namespace document
