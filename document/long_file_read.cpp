/*
 * Reads a document file in a background job and hands the result to those who asked while it ran.
 * The first ask for a path registers a shared record and starts the job; a later ask with the same
 * encoding only joins the record. When the job ends, a step on the main thread removes the record,
 * drops the askers that are gone and serves the rest in the order they asked. The first takes the
 * finished parse, while the others go through a second background job for their own.
 */
#include "document/long_file_read.hpp"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "document/document_text_file.hpp"
#include "document/line_endings.hpp"
#include "model/section.hpp"
#include "platform/foundation/dispatch.hpp"

namespace document {
namespace {

struct Asker {
    platform::LifetimeToken::Watch alive;
    std::function<void(LongFileRead)> done;
};

// The encoding is the one asked for, which a later ask must match to join; the worker uses a copy
// of it in the result.
struct ReadUnderWay {
    platform::TextEncoding encoding;
    std::vector<Asker> askers;
};

// By path; touched on the main thread only.
std::map<std::string, std::shared_ptr<ReadUnderWay>>& readsUnderWay() {
    static std::map<std::string, std::shared_ptr<ReadUnderWay>> reads;
    return reads;
}

// Writes the sections back one by one and compares each with the text at its offset. `at` cannot
// pass the end, since a line longer than what remains compares unequal. The last check catches
// leftover text: lines that match 10 of 12 characters still give false.
bool writesText(const model::Tree::ParsedText& parsed, std::u16string_view text) {
    std::u16string line;
    std::size_t at = 0;
    for (const model::Section* section : parsed.root->descendants()) {
        line.clear();
        section->writeSelfToString(line, true);
        if (text.compare(at, line.size(), line) != 0) return false;
        at += line.size();
    }
    return at == text.size();
}

// Parses `read`'s text on a worker and hands it to `asker` on the main thread.
void parseAwayFor(Asker asker, LongFileRead read) {
    // Both jobs share this pair, so the tree made on the worker reaches the main thread without a
    // copy. The text must have been read successfully, as the worker dereferences it unchecked.
    auto parsing = std::make_shared<std::pair<Asker, LongFileRead>>(std::move(asker), std::move(read));
    platform::dispatchBackground([parsing] {
        parsing->second.parsed = model::Tree::parse(*parsing->second.text);
        platform::dispatchMain([parsing] {
            if (!parsing->first.alive.expired()) parsing->first.done(std::move(parsing->second));
        });
    });
}

}  // namespace

void readLongFileAway(const std::string& path, const platform::TextEncoding& encoding,
                      platform::LifetimeToken::Watch alive, std::function<void(LongFileRead)> done) {
    auto& reads = readsUnderWay();
    if (auto found = reads.find(path); found != reads.end() && found->second->encoding == encoding) {
        found->second->askers.push_back({std::move(alive), std::move(done)});
        return;
    }
    auto underWay = std::make_shared<ReadUnderWay>(ReadUnderWay{encoding, {}});
    underWay->askers.push_back({std::move(alive), std::move(done)});
    // An ask with another encoding replaces the entry here; the earlier read still answers its
    // askers through the record its job holds.
    reads[path] = underWay;
    platform::dispatchBackground([path, underWay] {
        auto read = std::make_shared<LongFileRead>(
            LongFileRead{platform::FileManager::shared().stat(path, true), std::u16string(), underWay->encoding, {}, {}, {}, false});
        read->text = readDocumentText(path, read->encoding);
        if (read->text) {
            // Must come before the normalizing: "a\r\n" would otherwise be recorded as ending in
            // "\n".
            read->lineEnding = lineEndingOfText(*read->text);
            normalizeCarriageReturnLineFeeds(*read->text);
            if (!read->text->empty()) {
                read->parsed = model::Tree::parse(*read->text);
                read->parsedWritesText = writesText(*read->parsed, *read->text);
                read->known = KnownFileText(*read->text);
            }
        }
        platform::dispatchMain([path, underWay, read] {
            auto& reads = readsUnderWay();
            // The entry may by now belong to a read with another encoding, which must stay.
            // Erasing before the callbacks run lets one that asks again start a fresh read instead
            // of joining this finished one.
            if (auto found = reads.find(path); found != reads.end() && found->second == underWay) reads.erase(found);
            std::vector<Asker> askers;
            for (Asker& asker : underWay->askers)
                if (!asker.alive.expired()) askers.push_back(std::move(asker));
            for (std::size_t i = 0; i < askers.size(); ++i) {
                // Each asker's own copy of the text; the parse makes one tree only.
                LongFileRead own{read->info, read->text, read->encoding, read->lineEnding, std::nullopt, read->known, false};
                if (i + 1 == askers.size()) own.text = std::move(read->text);
                if (i == 0) {
                    own.parsed = std::exchange(read->parsed, std::nullopt);
                    own.parsedWritesText = read->parsedWritesText;
                } else if (own.text && !own.text->empty()) {
                    // Another tree is parsed away too, rather than on the main thread as it takes the text.
                    parseAwayFor(std::move(askers[i]), std::move(own));
                    continue;
                }
                // An earlier asker's turn may have ended this one.
                if (!askers[i].alive.expired()) askers[i].done(std::move(own));
            }
        });
    });
}

}  // namespace document
