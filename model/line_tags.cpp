/*
 * Caches parsed tags under the section's address, so a line must be forgotten before another can
 * take its address.
 */
#include "model/line_tags.hpp"

#include "model/section.hpp"

namespace model {

const std::vector<Tag>& LineTags::of(const Section& line) {
    if (const Entry* found = tags_.find(keyOf(line))) return *found->tags;
    auto tags = std::make_unique<std::vector<Tag>>(Tag::parseTagsInString(line.content()));
    // Bound before the move empties `tags`; the vector itself stays put on the heap.
    const std::vector<Tag>& parsed = *tags;
    tags_.insert({keyOf(line), std::move(tags)});
    return parsed;
}

const std::vector<Tag>* LineTags::kept(const Section& line) const {
    const Entry* found = tags_.find(keyOf(line));
    return found ? found->tags.get() : nullptr;
}

void LineTags::forget(const Section& line) { tags_.erase(keyOf(line)); }

}  // namespace model
