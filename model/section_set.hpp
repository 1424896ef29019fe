#pragma once
// A set of sections that keeps its members alive: the change sets of a tree
// and of its "TreeChanged" notification, whose deleted sections may have no
// other owner left.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/flat_table.hpp"

namespace model {

class Section;

class SectionSet {
public:
    bool contains(const Section* section) const { return members_.find(key(section)) != nullptr; }
    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    void insert(std::shared_ptr<Section> section) {
        const std::uint64_t k = key(section.get());
        if (!members_.find(k)) members_.insert(k, std::move(section));
    }
    void erase(const Section* section) { members_.erase(key(section)); }
    void clear() { members_.clear(); }
    void reserve(std::size_t count) { members_.reserve(count); }

    // The members in no particular order.
    std::vector<Section*> allObjects() const {
        std::vector<Section*> all;
        all.reserve(members_.size());
        members_.forEach([&](std::uint64_t, const std::shared_ptr<Section>& section) { all.push_back(section.get()); });
        return all;
    }

private:
    static std::uint64_t key(const Section* section) { return reinterpret_cast<std::uintptr_t>(section); }

    FlatTable<std::shared_ptr<Section>> members_;
};

}  // namespace model
