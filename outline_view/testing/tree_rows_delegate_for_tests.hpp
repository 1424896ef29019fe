/*
 * Stands in for the document screen's delegate in tests. Loading text builds a tree and flattens
 * its sections into a row list, which answers the view's questions about row counts, sections and
 * row numbers. Cells take their state from that list and from the view's selection and editing
 * state, while edits and save requests are recorded for a test to inspect.
 */
#pragma once
// The outline view's delegate over a real tree, as the document screen is.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "outline_view/iphone_document_view_cell.hpp"
#include "outline_view/testing/row_fakes_for_tests.hpp"

namespace outline_view::testing {

// Rows of a tree's items, drawn by the document's own cells; counts the
// save requests and can refuse proposed edits.
class TreeRowsDelegate : public RowsDelegate {
public:
    std::unique_ptr<model::Tree> tree;
    // Non-owning pointers into the tree, in enumeration order. The list is a snapshot: sections
    // added or removed later don't show until it is filled again.
    std::vector<model::Section*> rows;
    int saves = 0, deferredSaves = 0;
    bool acceptEdits = true;
    std::vector<std::u16string> proposed;

    void load(std::u16string_view text) {
        tree = std::make_unique<model::Tree>(text);
        rows = tree->enumeratorOfSubtreeSections().allObjects();
    }
    std::uint64_t numberOfRowsInDocumentView(TaskView&) override { return rows.size(); }
    model::Section* sectionForRow(TaskView&, std::uint64_t row) override {
        return row < rows.size() ? rows[row] : nullptr;
    }
    std::uint64_t rowForSection(TaskView&, const model::Section* section) override {
        auto at = std::find(rows.begin(), rows.end(), section);
        return at == rows.end() ? kRowNotFound : static_cast<std::uint64_t>(at - rows.begin());
    }
    std::shared_ptr<RowCell> cellForRow(TaskView& view, std::uint64_t row) override {
        // The view must supply reusable cells of this type, since the cast result is used
        // unchecked.
        auto cell = std::dynamic_pointer_cast<IPhoneDocumentViewCell>(view.dequeueReusableCell());
        cell->setSection(rows.at(row)->shared_from_this());
        cell->setSelected(view.selectedRows().contains(row));
        cell->setSecondarySelected(view.selectedRowsCover().contains(row));
        cell->setEdited(view.editedRow() == row);
        return cell;
    }
    bool fieldEditorShouldChangeTextInRange(TaskView&, platform::TextView&, platform::Range,
                                            std::u16string_view text) override {
        proposed.emplace_back(text);
        return acceptEdits;
    }
    void saveToDisk() override { ++saves; }
    // True adds one and false adds nothing, so withdrawing a request doesn't lower the count.
    void setSaveToDiskWhenKeyboardDidHide(bool save) override { deferredSaves += save; }
};

}  // namespace outline_view::testing
