#pragma once
// A set of sections that keeps its members alive: the change sets of a tree
// and of its "TreeChanged" notification, whose deleted sections may have no
// other owner left.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace model {

class Section;

class SectionSet {
public:
    bool contains(const Section* section) const { return members_.count(section) != 0; }
    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    void insert(std::shared_ptr<Section> section) {
        const Section* key = section.get();
        members_.emplace(key, std::move(section));
    }
    void erase(const Section* section) { members_.erase(section); }
    void clear() { members_.clear(); }

    // The members in no particular order.
    std::vector<Section*> allObjects() const {
        std::vector<Section*> all;
        all.reserve(members_.size());
        for (const auto& [key, section] : members_) all.push_back(section.get());
        return all;
    }

private:
    std::unordered_map<const Section*, std::shared_ptr<Section>> members_;
};

}  // namespace model
