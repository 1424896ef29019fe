/*
 * Tests the table and its cells from outside, through a data source that doubles as the delegate
 * and logs what it is asked. The table tests change the model in Rows, tell the table, call
 * layoutIfNeeded to make the deferred work happen, and then compare the visible cells or the log.
 * Gestures go through the window with a TouchInjector, followed by settle, before the result is
 * read. The cell test at the end needs no table and checks frames directly.
 */
#include "platform/ui/table_view.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/error.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// The model and recorder behind the tables under test. Row counts, selection calls and commits are
// logged; section counts and cell requests are not, so a test can compare the entire log with a
// short list.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Starts with one empty section, not with no sections.
    std::vector<std::vector<std::u16string>> sections{{}};
    std::vector<std::string> log;
    std::optional<std::u16string> header, footer;
    std::optional<std::optional<IndexPath>> willSelectAnswer;
    // While empty, the delegate gives no answer, and the swipe tests expect such a row to be
    // deletable.
    std::optional<EditingStyle> style;
    int cellsMade = 0, cellsAsked = 0;

    int numberOfSections(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRows(TableView&, int s) override {
        log.push_back("rows " + std::to_string(s));
        return static_cast<int>(sections[static_cast<std::size_t>(s)].size());
    }
    std::shared_ptr<TableViewCell> cell(TableView& table, IndexPath p) override {
        ++cellsAsked;
        // No factory is registered for this identifier, so an empty pool gives nullptr and the
        // cell is made here. That makes cellsMade a count of real constructions, which the reuse
        // check relies on.
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            ++cellsMade;
            cell = std::make_shared<TableViewCell>(CellStyle::Value1, "row");
        }
        // Set on reused cells too, since they come back with the text of the row they last showed.
        cell->textLabel().setText(sections[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)]);
        return cell;
    }
    std::optional<std::u16string> titleForHeader(TableView&, int) override { return header; }
    std::optional<std::u16string> titleForFooter(TableView&, int) override { return footer; }
    void commitEditing(TableView& table, EditingStyle editing, IndexPath p) override {
        // The first number is 1 for the Delete style, the second is the row: "commit 1 1" is a
        // deletion of row 1.
        log.push_back("commit " + std::to_string(editing == EditingStyle::Delete) + " " + std::to_string(p.row));
        auto& rows = sections[static_cast<std::size_t>(p.section)];
        // The model must shrink before deleteRows, because the table checks the new count against
        // the old one less the deleted row.
        rows.erase(rows.begin() + p.row);
        table.deleteRows({p}, RowAnimation::Automatic);
    }
    std::optional<std::optional<IndexPath>> willSelect(TableView&, IndexPath p) override {
        log.push_back("willSelect " + std::to_string(p.row));
        return willSelectAnswer;
    }
    void didSelect(TableView&, IndexPath p) override { log.push_back("didSelect " + std::to_string(p.row)); }
    std::optional<EditingStyle> editingStyle(TableView&, IndexPath) override { return style; }
};

// Texts count from zero, so each one names its original row even after the rows around it move.
std::vector<std::u16string> numbered(int n) {
    std::vector<std::u16string> rows;
    for (int i = 0; i < n; ++i) rows.push_back(u"row " + u16(std::to_string(i)));
    return rows;
}

// Puts a table 100 points high at the window's origin, so window and table coordinates agree until
// it scrolls.
class TableViewTest : public UiTestContext {
protected:
    TableViewTest() : window(std::make_shared<Window>(Rect(0, 0, 320, 480))) {
        window->makeKeyAndVisible();
        table = std::make_shared<TableView>(TableStyle::Plain, Rect(0, 0, 320, 100));
        table->dataSource = &rows;
        table->tableDelegate = &rows;
        window->addSubview(table);
    }
    std::vector<std::u16string> shownTexts() const {
        std::vector<std::u16string> texts;
        for (TableViewCell* cell : table->visibleCells()) texts.push_back(cell->textLabel().text());
        return texts;
    }
    // Declared before the window and the table so that it is destroyed after them; the table holds
    // plain pointers to it.
    Rows rows;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, RowsAreAskedForLazilyAndOnlyWhenVisible) {
    rows.sections = {numbered(100)};
    table->reloadData();
    // Neither setting the data source nor reloadData may ask for anything yet.
    EXPECT_TRUE(rows.log.empty());
    table->layoutIfNeeded();
    // One count request is enough for the whole layout, even with 100 rows.
    EXPECT_EQ(rows.log, (std::vector<std::string>{"rows 0"}));
    EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{u"row 0", u"row 1", u"row 2"}));   // 100 points of 44-point rows
    EXPECT_EQ(table->contentSize.height, 4400);

    // Scrolling reuses the cells that left.
    int made = rows.cellsMade;
    // Offset 2200 with a height of 100 shows 2200 to 2300, which touches rows 50, 51 and 52. Three
    // rows were visible before as well, so their cells suffice if they are recycled before new
    // ones are asked for.
    table->setContentOffset({0, 44 * 50});
    table->layoutIfNeeded();
    EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{u"row 50", u"row 51", u"row 52"}));
    EXPECT_EQ(rows.cellsMade, made);
    // Row 51 spans 2244 to 2288, and the point at 2245 is just inside it.
    EXPECT_EQ(table->indexPathForRow({10, 44 * 51 + 1}), (IndexPath{0, 51}));

    // reloadData only invalidates: the old cells stay until the next layout.
    rows.sections[0][50] = u"changed";
    table->reloadData();
    EXPECT_EQ(table->cellForRow({0, 50})->textLabel().text(), u"row 50");
    table->layoutIfNeeded();
    EXPECT_EQ(table->cellForRow({0, 50})->textLabel().text(), u"changed");
}

TEST_F(TableViewTest, BatchUpdatesMoveCellsAndInconsistenciesThrow) {
    rows.sections = {numbered(3)};
    table->layoutIfNeeded();
    // Kept to compare identity later: equal text would not show that the same cell survived.
    TableViewCell* second = table->cellForRow({0, 1});
    table->selectRow(IndexPath{0, 2}, false, ScrollPosition::None);

    // Delete row 0 (old numbering) and insert at row 1 (new numbering).
    table->beginUpdates();
    // The model goes from row 0, row 1, row 2 to row 1, new, row 2. The count is 3 - 1 + 1 = 3, so
    // the batch is consistent.
    rows.sections[0].erase(rows.sections[0].begin());
    rows.sections[0].insert(rows.sections[0].begin() + 1, u"new");
    table->deleteRows({{0, 0}}, RowAnimation::Fade);
    table->insertRows({{0, 1}}, RowAnimation::Fade);
    table->endUpdates();
    table->layoutIfNeeded();
    EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{u"row 1", u"new", u"row 2"}));
    EXPECT_EQ(table->cellForRow({0, 0}), second);   // the surviving cell moved, not re-asked
    // The selection follows its row: the deletion moves it from 2 to 1 and the insertion back to
    // 2.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    struct Case {
        const char* what;
        std::function<void()> update;
    };
    std::vector<Case> cases = {
        {"a row removed from the model but not deleted", [&] {
             // The model now has 2 rows while the empty insert implies 3, so even a call that
             // names no rows must run the check.
             rows.sections[0].pop_back();
             table->insertRows({}, RowAnimation::None);
         }},
        {"a delete beyond the old rows", [&] { table->deleteRows({{0, 7}}, RowAnimation::None); }},
        {"an insert with no new row in the model", [&] { table->insertRows({{0, 0}}, RowAnimation::None); }},
        {"a section added without an insert", [&] {
             // The section count goes from 1 to 2, which a reload of no rows cannot account for.
             rows.sections.push_back({});
             table->reloadRows({}, RowAnimation::None);
         }},
    };
    for (const auto& c : cases) {
        // Gives every case the same start of three rows laid out, whatever the previous exception
        // left behind.
        rows.sections = {numbered(3)};
        table->reloadData();
        table->layoutIfNeeded();
        try {
            c.update();
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.name(), "NSInternalInconsistencyException") << c.what;
        }
    }
}

TEST_F(TableViewTest, SelectionAsksWillSelectAndProgrammaticSelectionDoesNot) {
    rows.sections = {numbered(3)};
    table->layoutIfNeeded();
    table->tapRow({0, 1});
    // Only the last entry is compared, as the layout has already logged its count request.
    EXPECT_EQ(rows.log.back(), "didSelect 1");
    EXPECT_TRUE(table->cellForRow({0, 1})->isSelected());

    rows.log.clear();
    // The typed empty optional fills the outer one, which means refusal; assigning a bare {} would
    // clear the outer one and mean no answer.
    rows.willSelectAnswer = std::optional<IndexPath>{};   // refused
    table->tapRow({0, 2});
    EXPECT_EQ(rows.log, (std::vector<std::string>{"willSelect 2"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));

    rows.log.clear();
    rows.willSelectAnswer = std::optional<IndexPath>{IndexPath{0, 0}};   // redirected
    table->tapRow({0, 2});
    // Row 2 is tapped, but the delegate's answer decides: didSelect names row 0, and row 1 loses
    // its selection.
    EXPECT_EQ(rows.log, (std::vector<std::string>{"willSelect 2", "didSelect 0"}));
    EXPECT_FALSE(table->cellForRow({0, 1})->isSelected());

    rows.log.clear();
    table->selectRow(IndexPath{0, 2}, false, ScrollPosition::None);
    table->deselectRow({0, 2}, false);
    EXPECT_TRUE(rows.log.empty());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    // A real tap reaches the table through the cell.
    rows.willSelectAnswer.reset();
    TouchInjector touches(*window, loop());
    // At y 98 the tap falls in row 2, which spans 88 to 132, and within the table's 100 visible
    // points.
    touches.tap({100, 44 * 2 + 10});
    settle();
    EXPECT_EQ(rows.log.back(), "didSelect 2");
}

TEST_F(TableViewTest, LeftSwipeShowsTheDeleteConfirmationAndItsTapCommits) {
    rows.sections = {numbered(3)};
    table->layoutIfNeeded();
    TouchInjector touches(*window, loop());
    // Starts at y 64, inside row 1 (44 to 88), and moves 150 points left with just 2 down.
    touches.swipe({300, 44 + 20}, {150, 44 + 22}, 0.2);
    settle();
    TableViewCell* cell = table->cellForRow({0, 1});
    ASSERT_NE(cell->deleteConfirmationView(), nullptr);
    auto* button = dynamic_cast<UIButton*>(cell->deleteConfirmationView());
    ASSERT_NE(button, nullptr);
    // Rows gives no title of its own, so this is the table's default.
    EXPECT_EQ(button->currentTitle(), u"Delete");

    // Fires the button's handler directly, without a touch that would have to hit its frame.
    button->sendActions(ControlEvent::TouchUpInside);
    // Searched for instead of read from the end, because commitEditing calls deleteRows after
    // logging and a count request may follow.
    EXPECT_NE(std::find(rows.log.begin(), rows.log.end(), "commit 1 1"), rows.log.end());
    table->layoutIfNeeded();
    EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{u"row 0", u"row 2"}));
    EXPECT_EQ(cell->deleteConfirmationView(), nullptr);

    // Rows of another editing style show nothing.
    rows.style = EditingStyle::None;
    // Called directly so that the editing style alone decides, not the recognition of a gesture.
    table->swipeToDelete({0, 0});
    EXPECT_EQ(table->cellForRow({0, 0})->deleteConfirmationView(), nullptr);
}

TEST_F(TableViewTest, ALeftDragAtAnySpeedOffersTheDeletionAndNoOtherDragDoes) {
    // The end points are measured from (300, 64): the short drag covers 30 points left, and the
    // last one goes 76 down against 70 left, so it counts as vertical.
    struct Case {
        const char* name;
        Point to;
        double seconds;
        bool offered;
    } cases[] = {
        {"quick left", {150, 66}, 0.2, true},
        {"slow left, as a mouse drags", {150, 66}, 3.0, true},
        {"too short", {270, 64}, 1.0, false},
        {"right", {450, 64}, 1.0, false},
        {"more down than left", {230, 140}, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.sections = {numbered(3)};
        table->reloadData();
        table->layoutIfNeeded();
        TouchInjector touches(*window, loop());
        touches.swipe({300, 44 + 20}, c.to, c.seconds);
        settle();
        EXPECT_EQ(table->cellForRow({0, 1})->isShowingDeleteConfirmation(), c.offered);
        // Closes the confirmation an accepted drag opened, so that the next case starts without
        // one.
        table->hideDeleteConfirmation();
    }
}

TEST_F(TableViewTest, GroupedSectionsShowTheirTitles) {
    auto grouped = std::make_shared<TableView>(TableStyle::Grouped, Rect(0, 0, 320, 480));
    window->addSubview(grouped);
    rows.sections = {numbered(2), numbered(1)};
    rows.header = u"Header";
    rows.footer = u"Footer";
    // No delegate is set on this table, so it shows titles and rows with the data source alone.
    grouped->dataSource = &rows;
    grouped->layoutIfNeeded();
    ASSERT_NE(grouped->headerLabel(1), nullptr);
    EXPECT_EQ(grouped->headerLabel(1)->text(), u"Header");
    EXPECT_EQ(grouped->footerLabel(0)->text(), u"Footer");
    EXPECT_EQ(grouped->headerLabel(0)->superview(), grouped.get());
    // Rows sit below their header, footers below the rows, sections in order.
    Rect header = grouped->rectForHeader(1), row = grouped->rectForRow({1, 0}), footer = grouped->rectForFooter(1);
    // Exact equality: header, rows and footer must touch, with neither gap nor overlap.
    EXPECT_EQ(row.minY(), header.maxY());
    EXPECT_EQ(footer.minY(), row.maxY());
    EXPECT_EQ(header.minY(), grouped->rectForFooter(0).maxY());
    // Both sections fit in the 480 points, so the two rows and the one row are visible together.
    EXPECT_EQ(grouped->visibleCells().size(), 3u);
}

// A footer laid out at one width and shown at a narrower one (a sheet sized after its table loaded)
// wraps at the width it is shown at: it shows whole, not cut to its first line.
TEST_F(TableViewTest, AGroupedFooterWrapsAgainWhenTheTableChangesWidth) {
    auto grouped = std::make_shared<TableView>(TableStyle::Grouped, Rect(0, 0, 1000, 480));
    window->addSubview(grouped);
    rows.sections = {numbered(1)};
    rows.footer = u"Dropbox is software that syncs your files online and across your computers. https://www.dropbox.com";
    grouped->dataSource = &rows;
    grouped->layoutIfNeeded();
    // Copies the height before the resize, and the label is fetched again afterwards, so the check
    // holds even if the table makes a new label.
    const double wide = grouped->footerLabel(0)->frame().size.height;
    grouped->setFrame(Rect(0, 0, 300, 480));
    grouped->layoutIfNeeded();
    Label& footer = *grouped->footerLabel(0);
    EXPECT_GT(footer.frame().size.height, wide);
    // Asks the label what it needs at its final width; the 10000 is a height limit large enough
    // not to cut the answer short.
    EXPECT_GE(footer.frame().size.height, footer.sizeThatFits({footer.frame().size.width, 10000}).height);
    // The space reserved for the section footer must grow with the label, staying 14 points taller
    // than it.
    EXPECT_EQ(grouped->rectForFooter(0).size.height, footer.frame().size.height + 14);
}

// A subtitle row shows its title and subtitle as a pair in the row's middle;
// without a subtitle, the title alone is in the middle.
class TableViewCellTest : public UiTestContext {};

TEST_F(TableViewCellTest, ASubtitleRowWithoutASubtitleHasItsTitleInTheMiddle) {
    for (const std::u16string subtitle : {u"", u"/home/ana/Notes"}) {
        SCOPED_TRACE(platform::utf8(subtitle));
        TableViewCell cell(CellStyle::Subtitle, "row");
        cell.setFrame(Rect(0, 0, 320, 44));
        cell.textLabel().setText(u"Notes");
        cell.detailTextLabel().setText(subtitle);
        cell.layoutIfNeeded();
        const Rect title = cell.textLabel().frame();
        const Rect below = cell.detailTextLabel().frame();
        // An empty subtitle must add nothing, otherwise the title would sit too high.
        const double pairHeight = title.size.height + (subtitle.empty() ? 0 : below.size.height);
        // The middle of a 44-point row is 22. The tolerance allows for the rounded y: heights of
        // 20 and 15 start at 5 and centre on 22.5.
        EXPECT_NEAR(title.origin.y + pairHeight / 2, 22, 1);
    }
}

}  // namespace
}  // namespace platform
