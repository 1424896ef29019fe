#pragma once
// The rows of a document screen: the sections shown, in document order (all
// of them, or a search's matches with their ancestors), with each section's
// row found in constant time. A tree's change batch is applied to the rows
// as the outline view takes it: removed and reloaded rows in the numbering
// from before the batch, inserted rows in the numbering after it.
//
// The rows do not own their sections: a row's section is in the tree, or
// was removed by the batch not yet taken, and a tree keeps what it removed
// until its "TreeChanged" has been delivered, where the rows take the batch.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "outline_view/row_index.hpp"
#include "outline_view/task_view.hpp"

namespace document {

class SectionRows {
public:
    struct Changes {
        outline_view::RowIndexes inserted, updated, deleted;
        bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
    };

    SectionRows() = default;
    explicit SectionRows(std::vector<model::SectionPtr> sections) { assign(std::move(sections)); }

    // Every section of the tree, in document order. Its rows are then the
    // tree's own line numbers, and no index by section is kept for them.
    static SectionRows allSectionsOf(const model::Tree& tree);

    void assign(std::vector<model::SectionPtr> sections);
    std::uint64_t size() const { return sections_.size(); }
    bool empty() const { return sections_.empty(); }
    // nullptr beyond the last row.
    model::Section* sectionAt(std::uint64_t row) const { return row < sections_.size() ? sections_[row] : nullptr; }
    // kRowNotFound when the section is not shown.
    std::uint64_t rowOf(const model::Section* section) const;
    bool contains(const model::Section* section) const { return rowOf(section) != outline_view::kRowNotFound; }
    const std::vector<model::Section*>& sections() const { return sections_; }

    // Deleted sections leave the rows; each inserted one is shown right after
    // the nearest shown section before it in document order (first when none
    // is), also while a search filters the rows; updated ones that are shown
    // are reloaded.
    Changes apply(const model::TreeChangedSections& changes);

private:
    void assignKeepingKind(std::vector<model::Section*> sections);
    void indexIfNeeded() const;

    std::vector<model::Section*> sections_;
    // The rows by section, sorted by address (a third of what a hash map
    // holds for each row of a long document), made when first asked for.
    struct RowOfSection {
        const model::Section* section;
        std::uint64_t row;
    };
    mutable std::vector<RowOfSection> rows_;
    mutable bool indexed_ = false;
    // The tree whose lines the rows are, all of them in order; nullptr for
    // rows of a search. A line's number is then its row, but for the moment
    // between a change of the tree and the rows' taking it, when the index
    // answers. The tree outlives its sections' links to it.
    const model::Tree* allLinesOf_ = nullptr;
};

}  // namespace document
