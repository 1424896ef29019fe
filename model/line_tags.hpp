#pragma once
// The tags of a tree's lines, each line's parsed on first use and kept until
// the line is parsed anew or leaves the tree. Most lines of a loaded
// document never need theirs, so they are kept here, by line, rather than
// in every section; a look for tag names while one is typed reads every
// line's, again and again.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/flat_table.hpp"
#include "model/tag.hpp"

namespace model {

class Section;

class LineTags {
public:
    // The line's tags, parsed now when they are not kept yet.
    const std::vector<Tag>& of(const Section& line);
    // The line's tags when they are kept; nullptr otherwise.
    const std::vector<Tag>* kept(const Section& line) const;
    void forget(const Section& line);

private:
    struct Entry {
        std::uint64_t line = 0;   // the section's address; 0 for an empty slot
        std::unique_ptr<std::vector<Tag>> tags;
    };
    struct LineOf {
        std::uint64_t operator()(const Entry& entry) const { return entry.line; }
    };
    static std::uint64_t keyOf(const Section& line) { return reinterpret_cast<std::uintptr_t>(&line); }
    FlatTable<Entry, LineOf> tags_;
};

}  // namespace model
