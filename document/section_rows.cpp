#include "document/section_rows.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace document {

using outline_view::kRowNotFound;

SectionRows SectionRows::allSectionsOf(const model::Tree& tree) {
    std::vector<model::Section*> all;
    all.reserve(tree.lineCount());
    for (model::Section* section : tree.enumeratorOfSubtreeSections()) all.push_back(section);
    SectionRows rows;
    rows.allLinesOf_ = &tree;
    rows.assignKeepingKind(std::move(all));
    return rows;
}

void SectionRows::assign(std::vector<model::SectionPtr> sections) {
    allLinesOf_ = nullptr;
    std::vector<model::Section*> shown;
    shown.reserve(sections.size());
    for (const model::SectionPtr& section : sections) shown.push_back(section.get());
    assignKeepingKind(std::move(shown));
}

void SectionRows::assignKeepingKind(std::vector<model::Section*> sections) {
    sections_ = std::move(sections);
    indexed_ = false;
    rows_ = {};
    // The outline view asks for rows of sections at once.
    if (!allLinesOf_) indexIfNeeded();
}

void SectionRows::indexIfNeeded() const {
    if (indexed_) return;
    rows_.clear();
    rows_.reserve(sections_.size());
    for (std::uint64_t row = 0; row < sections_.size(); ++row) rows_.push_back({sections_[row], row});
    std::sort(rows_.begin(), rows_.end(), [](const RowOfSection& a, const RowOfSection& b) {
        return std::less<const model::Section*>()(a.section, b.section);
    });
    indexed_ = true;
}

std::uint64_t SectionRows::rowOf(const model::Section* section) const {
    if (!section) return kRowNotFound;
    if (allLinesOf_) {
        const std::optional<std::size_t> line = allLinesOf_->lineNumberOf(*section);
        if (line && *line < sections_.size() && sections_[*line] == section) return *line;
    }
    indexIfNeeded();
    auto found = std::lower_bound(rows_.begin(), rows_.end(), section, [](const RowOfSection& entry, const model::Section* key) {
        return std::less<const model::Section*>()(entry.section, key);
    });
    return found == rows_.end() || found->section != section ? kRowNotFound : found->row;
}

SectionRows::Changes SectionRows::apply(const model::TreeChangedSections& changes) {
    auto set = [&](std::string_view key) -> const model::SectionSet* {
        auto found = changes.find(key);
        return found == changes.end() ? nullptr : &found->second;
    };
    Changes result;
    // Rows before the batch.
    if (const model::SectionSet* updated = set(model::UpdatedSectionsKey))
        for (model::Section* section : updated->allObjects())
            if (std::uint64_t row = rowOf(section); row != kRowNotFound) result.updated.insert(row);
    if (const model::SectionSet* deleted = set(model::DeletedSectionsKey))
        for (model::Section* section : deleted->allObjects())
            if (std::uint64_t row = rowOf(section); row != kRowNotFound) result.deleted.insert(row);

    std::vector<model::Section*> inserted;
    if (const model::SectionSet* insertedSet = set(model::InsertedSectionsKey)) inserted = insertedSet->allObjects();
    if (inserted.empty() && result.deleted.empty()) return result;

    // Document order; the index paths are compared once each.
    std::vector<std::pair<std::vector<std::uint64_t>, model::Section*>> ordered;
    ordered.reserve(inserted.size());
    for (model::Section* section : inserted) ordered.emplace_back(section->treeIndexPath(), section);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Each inserted section follows an old row that stays (or comes first,
    // anchor -1); sections that follow an inserted one share its anchor.
    constexpr std::int64_t kFirst = -1;
    std::unordered_map<const model::Section*, std::int64_t> anchorOfInserted;
    std::unordered_map<std::int64_t, std::vector<model::Section*>> following;
    for (const auto& [path, section] : ordered) {
        std::int64_t anchor = kFirst;
        for (model::Section* before = section->treeOrderPrevious(); before; before = before->treeOrderPrevious()) {
            if (auto placed = anchorOfInserted.find(before); placed != anchorOfInserted.end()) {
                anchor = placed->second;
                break;
            }
            if (std::uint64_t row = rowOf(before); row != kRowNotFound && !result.deleted.contains(row)) {
                anchor = static_cast<std::int64_t>(row);
                break;
            }
        }
        anchorOfInserted.emplace(section, anchor);
        following[anchor].push_back(section);
    }

    std::vector<model::Section*> rows;
    rows.reserve(sections_.size() - result.deleted.size() + ordered.size());
    auto placeFollowing = [&](std::int64_t anchor) {
        auto group = following.find(anchor);
        if (group == following.end()) return;
        for (model::Section* section : group->second) {
            result.inserted.insert(rows.size());
            rows.push_back(section);
        }
    };
    placeFollowing(kFirst);
    for (std::uint64_t row = 0; row < sections_.size(); ++row) {
        if (!result.deleted.contains(row)) rows.push_back(sections_[row]);
        placeFollowing(static_cast<std::int64_t>(row));
    }
    assignKeepingKind(std::move(rows));
    return result;
}

}  // namespace document
