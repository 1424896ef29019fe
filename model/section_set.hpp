#pragma once
// A set of sections that keeps its members alive: the change sets of a tree
// and of its "TreeChanged" notification, whose deleted sections may have no
// other owner left.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/flat_table.hpp"
#include "model/section_ref.hpp"

namespace model {

class Section;

class SectionSet {
public:
    bool contains(const Section* section) const { return members_.find(key(section)) != nullptr; }
    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    void insert(SectionPtr section) {
        if (!members_.find(key(section.get()))) members_.insert(std::move(section));
    }
    void erase(const Section* section) { members_.erase(key(section)); }
    void clear() { members_.clear(); }
    void reserve(std::size_t count) { members_.reserve(count); }

    // The members in no particular order.
    std::vector<Section*> allObjects() const {
        std::vector<Section*> all;
        all.reserve(members_.size());
        members_.forEach([&](const SectionPtr& section) { all.push_back(section.get()); });
        return all;
    }

private:
    static std::uint64_t key(const Section* section) { return reinterpret_cast<std::uintptr_t>(section); }
    // A member is its own key: its address.
    struct AddressOf {
        std::uint64_t operator()(const SectionPtr& section) const { return key(section.get()); }
    };

    FlatTable<SectionPtr, AddressOf> members_;
};

}  // namespace model
