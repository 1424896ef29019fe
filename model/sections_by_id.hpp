#pragma once
// A tree's registered sections by number (Section::serial, what uniqueID
// spells). A parsed document's lines are numbered as they are made, one
// after the other: those are kept in an array by number, a pointer each,
// and the sections made later in a hash table, a number and a pointer each
// in a table kept at most seven eighths full.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/flat_table.hpp"

namespace model {

class Section;

class SectionsByID {
public:
    // Sections numbered from `first` to `last` (`count` of them) are about
    // to be registered: an array takes them when they fill most of the run.
    void reserveRun(std::uint64_t first, std::uint64_t last, std::size_t count);
    // Registers the section under its number, replacing one registered before.
    void insert(Section* section);
    void erase(const Section* section);
    Section* find(std::uint64_t serial) const;

private:
    bool inRun(std::uint64_t serial) const { return serial - runStart_ < run_.size(); }

    std::uint64_t runStart_ = 0;
    std::vector<Section*> run_;   // nullptr where the section is not registered
    // By number plus one: 0 marks an empty slot.
    struct Entry {
        std::uint64_t key = 0;
        Section* section = nullptr;
    };
    struct KeyOfEntry {
        std::uint64_t operator()(const Entry& entry) const { return entry.key; }
    };
    FlatTable<Entry, KeyOfEntry> others_;
};

}  // namespace model
