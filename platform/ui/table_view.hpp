#pragma once
// A scrolling list of rows in sections, plain or grouped. Counts, heights
// and cells are asked for lazily, at the next layout, and cells only for
// the visible rows; cells that scroll away wait for reuse. Batch updates
// check that every section's new count is the old one less the deleted
// rows plus the inserted ones.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/label.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace platform {

class TableView;

enum class TableStyle { Plain, Grouped };
enum class SeparatorStyle { None, SingleLine };
enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class ScrollPosition { None, Top, Middle, Bottom };
enum class EditingStyle { None, Delete, Insert };

struct TableViewDataSource {
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cell(TableView&, IndexPath) = 0;
    virtual std::optional<std::u16string> titleForHeader(TableView&, int) { return {}; }
    virtual std::optional<std::u16string> titleForFooter(TableView&, int) { return {}; }
    virtual std::optional<bool> canEdit(TableView&, IndexPath) { return {}; }
    virtual void commitEditing(TableView&, EditingStyle, IndexPath) {}
};

struct TableViewDelegate : ScrollViewDelegate {
    virtual std::optional<double> heightForRow(TableView&, IndexPath) { return {}; }
    // nullopt: not answered; an inner nullopt refuses the selection.
    virtual std::optional<std::optional<IndexPath>> willSelect(TableView&, IndexPath) { return {}; }
    virtual void didSelect(TableView&, IndexPath) {}
    virtual std::optional<EditingStyle> editingStyle(TableView&, IndexPath) { return {}; }
    virtual std::optional<std::u16string> titleForDeleteConfirmation(TableView&, IndexPath) { return {}; }
};

class TableView : public ScrollView {
public:
    explicit TableView(TableStyle style = TableStyle::Plain, Rect frame = {});
    ~TableView() override;

    TableStyle style() const { return style_; }
    TableViewDataSource* dataSource = nullptr;
    TableViewDelegate* tableDelegate = nullptr;
    double rowHeight = 44;
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;

    // Only invalidates: everything is asked again at the next layout.
    void reloadData();
    void reloadRows(std::vector<IndexPath> rows, RowAnimation animation);
    void beginUpdates();
    // Throws Exception("NSInternalInconsistencyException") on a count mismatch.
    void endUpdates();
    // Deletes and reloads use the numbering before the batch, inserts the one after.
    void insertRows(std::vector<IndexPath> rows, RowAnimation animation);
    void deleteRows(std::vector<IndexPath> rows, RowAnimation animation);

    void registerCell(std::string identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
    // A waiting cell (after prepareForReuse), else a new one from the
    // registered factory, else nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCell(std::string_view identifier);

    // Programmatic: no delegate calls.
    void selectRow(std::optional<IndexPath> row, bool animated, ScrollPosition position);
    void deselectRow(IndexPath row, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

    // In this view's coordinates (content coordinates).
    std::optional<IndexPath> indexPathForRow(Point point) const;
    Rect rectForRow(IndexPath row) const;
    Rect rectForHeader(int section) const;
    Rect rectForFooter(int section) const;
    void scrollToRow(IndexPath row, ScrollPosition position, bool animated);
    int numberOfSections() const;
    int numberOfRows(int section) const;

    TableViewCell* cellForRow(IndexPath row) const;
    std::vector<TableViewCell*> visibleCells() const;   // in row order
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The grouped or plain header and footer labels; nullptr without a title.
    Label* headerLabel(int section) const;
    Label* footerLabel(int section) const;

    // A user's tap on a row: willSelect, the selection, didSelect.
    void tapRow(IndexPath row);
    // A left swipe on a row whose editing style is Delete.
    void swipeToDelete(IndexPath row);
    // A deletion asked for without the swipe (a key, a menu): commits it
    // when the row may be deleted, as the confirmation's button would.
    bool commitDeletion(IndexPath row);
    void hideDeleteConfirmation();
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return deleteConfirmationRow_; }

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    std::string className() const override { return "TableView"; }

private:
    struct Section {
        double headerY = 0, headerHeight = 0, footerY = 0, footerHeight = 0;
        std::vector<double> rowY, rowHeight;
        std::shared_ptr<Label> header, footer;
    };
    struct Batch {
        std::vector<int> oldCounts;
        std::vector<IndexPath> inserted, deleted, reloaded;
    };

    void ensureGeometry() const;
    // The data source lets the row be edited, in the Delete style.
    bool deletable(IndexPath row);
    void buildGeometry();
    std::vector<int> currentCounts() const;
    std::shared_ptr<Label> sectionLabel(std::optional<std::u16string> title, bool header) const;
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void applyBatch(const Batch& batch, const std::vector<int>& newCounts);
    void clearHighlight();

    TableStyle style_;
    bool geometryValid_ = false, reloadPending_ = false;
    double builtWidth_ = 0;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>, std::less<>> reusePool_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>, std::less<>> factories_;
    std::optional<IndexPath> selected_, highlighted_, deleteConfirmationRow_;
    std::optional<Batch> batch_;
    int batchDepth_ = 0;
};

}  // namespace platform
