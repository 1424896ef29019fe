#include "platform/ui/table_view.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "platform/foundation/error.hpp"
#include "platform/ui/gesture_recognizer.hpp"

namespace platform {
namespace {

constexpr double kPlainSectionTitleHeight = 28;
constexpr double kGroupedEmptyHeader = 18, kGroupedEmptyFooter = 8;
constexpr double kSectionTitleMargin = 15;

[[noreturn]] void inconsistency(const std::string& reason) {
    throw Exception("NSInternalInconsistencyException", reason);
}

std::string where(IndexPath p) { return "row " + std::to_string(p.row) + " of section " + std::to_string(p.section); }

}  // namespace

TableView::TableView(TableStyle style, Rect frame) : ScrollView(frame), style_(style) {
    alwaysBounceVertical = true;
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->direction = SwipeDirection::Left;
    // A row follows a drag at any speed: a mouse drags far slower than a finger flicks.
    swipe->maximumDuration = std::numeric_limits<double>::infinity();
    swipe->action = [this](GestureRecognizer& g) {
        if (g.state() != GestureState::Ended) return;
        if (auto row = indexPathForRow(g.location(this))) swipeToDelete(*row);
    };
    addGestureRecognizer(swipe);
}

TableView::~TableView() = default;

void TableView::reloadData() {
    geometryValid_ = false;
    reloadPending_ = true;
    setNeedsLayout();
}

std::shared_ptr<Label> TableView::sectionLabel(std::optional<std::u16string> title, bool header) const {
    if (!title || title->empty()) return nullptr;
    auto label = std::make_shared<Label>();
    label->setText(std::move(*title));
    if (style_ == TableStyle::Grouped) {
        // A grouped title wraps to as many lines as it takes, as it is measured.
        label->setNumberOfLines(0);
        label->setLineBreak(LineBreak::WordWrap);
        label->setFont(Font::system(13));
        label->setTextColor(Color::white(0.43));
    } else {
        label->setFont(Font::boldSystem(header ? 17 : 15));
        label->setBackgroundColor(Color::white(0.97));
    }
    return label;
}

void TableView::buildGeometry() {
    for (auto& section : sections_) {
        if (section.header && section.header->superview() == this) section.header->removeFromSuperview();
        if (section.footer && section.footer->superview() == this) section.footer->removeFromSuperview();
    }
    sections_.clear();
    geometryValid_ = true;
    builtWidth_ = bounds().size.width;
    if (!dataSource) {
        contentSize = {bounds().size.width, 0};
        return;
    }
    double width = bounds().size.width, y = 0;
    double titleWidth = std::max(0.0, width - 2 * kSectionTitleMargin);
    int count = std::max(0, dataSource->numberOfSections(*this));
    sections_.resize(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        Section& section = sections_[static_cast<std::size_t>(s)];
        section.header = sectionLabel(dataSource->titleForHeader(*this, s), true);
        section.footer = sectionLabel(dataSource->titleForFooter(*this, s), false);
        auto titleHeight = [&](const std::shared_ptr<Label>& label) {
            return label ? label->sizeThatFits({titleWidth, 10000}).height : 0.0;
        };
        section.headerY = y;
        if (style_ == TableStyle::Grouped)
            section.headerHeight = section.header ? std::max(38.0, titleHeight(section.header) + 22) : kGroupedEmptyHeader;
        else
            section.headerHeight = section.header ? kPlainSectionTitleHeight : 0;
        y += section.headerHeight;
        int rows = std::max(0, dataSource->numberOfRows(*this, s));
        section.rowY.reserve(static_cast<std::size_t>(rows));
        section.rowHeight.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            double h = rowHeight;
            if (tableDelegate)
                if (auto answer = tableDelegate->heightForRow(*this, {s, r})) h = std::max(0.0, *answer);
            section.rowY.push_back(y);
            section.rowHeight.push_back(h);
            y += h;
        }
        section.footerY = y;
        if (style_ == TableStyle::Grouped)
            section.footerHeight = section.footer ? titleHeight(section.footer) + 14 : kGroupedEmptyFooter;
        else
            section.footerHeight = section.footer ? kPlainSectionTitleHeight : 0;
        y += section.footerHeight;
    }
    contentSize = {width, y};
}

void TableView::ensureGeometry() const {
    // Section titles wrap at the table's width: a wider or narrower table measures them again.
    if (!geometryValid_ || builtWidth_ != bounds().size.width) const_cast<TableView*>(this)->buildGeometry();
}

int TableView::numberOfSections() const {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRows(int section) const {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowY.size());
}

std::vector<int> TableView::currentCounts() const {
    ensureGeometry();
    std::vector<int> counts;
    for (const auto& section : sections_) counts.push_back(static_cast<int>(section.rowY.size()));
    return counts;
}

Rect TableView::rectForRow(IndexPath p) const {
    ensureGeometry();
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return Rect::zero();
    const Section& section = sections_[static_cast<std::size_t>(p.section)];
    if (p.row < 0 || p.row >= static_cast<int>(section.rowY.size())) return Rect::zero();
    auto r = static_cast<std::size_t>(p.row);
    return Rect(0, section.rowY[r], bounds().size.width, section.rowHeight[r]);
}

Rect TableView::rectForHeader(int s) const {
    ensureGeometry();
    if (s < 0 || s >= static_cast<int>(sections_.size())) return Rect::zero();
    const Section& section = sections_[static_cast<std::size_t>(s)];
    return Rect(0, section.headerY, bounds().size.width, section.headerHeight);
}

Rect TableView::rectForFooter(int s) const {
    ensureGeometry();
    if (s < 0 || s >= static_cast<int>(sections_.size())) return Rect::zero();
    const Section& section = sections_[static_cast<std::size_t>(s)];
    return Rect(0, section.footerY, bounds().size.width, section.footerHeight);
}

std::optional<IndexPath> TableView::indexPathForRow(Point point) const {
    ensureGeometry();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (section.rowY.empty() || point.y < section.rowY.front()) continue;
        auto it = std::upper_bound(section.rowY.begin(), section.rowY.end(), point.y);
        auto r = static_cast<std::size_t>(it - section.rowY.begin()) - 1;
        if (point.y < section.rowY[r] + section.rowHeight[r]) return IndexPath{static_cast<int>(s), static_cast<int>(r)};
    }
    return std::nullopt;
}

Label* TableView::headerLabel(int s) const {
    ensureGeometry();
    return s >= 0 && s < static_cast<int>(sections_.size()) ? sections_[static_cast<std::size_t>(s)].header.get() : nullptr;
}

Label* TableView::footerLabel(int s) const {
    ensureGeometry();
    return s >= 0 && s < static_cast<int>(sections_.size()) ? sections_[static_cast<std::size_t>(s)].footer.get() : nullptr;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    if (cell->superview() == this) cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::registerCell(std::string identifier, std::function<std::shared_ptr<TableViewCell>()> factory) {
    factories_[std::move(identifier)] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(std::string_view identifier) {
    if (auto it = reusePool_.find(identifier); it != reusePool_.end() && !it->second.empty()) {
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto it = factories_.find(identifier); it != factories_.end() && it->second) return it->second();
    return nullptr;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (std::exchange(reloadPending_, false)) {
        // Every cell is asked for again: the visible ones wait for reuse.
        hideDeleteConfirmation();
        for (auto& [path, cell] : visible_) recycle(cell);
        visible_.clear();
    }
    ensureGeometry();
    double width = bounds().size.width;
    double top = bounds().origin.y, bottom = top + bounds().size.height;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        double titleWidth = std::max(0.0, width - 2 * kSectionTitleMargin);
        if (section.header) {
            if (section.header->superview() != this) addSubview(section.header);
            double h = style_ == TableStyle::Grouped ? section.header->sizeThatFits({titleWidth, 10000}).height
                                                     : section.headerHeight;
            double y = style_ == TableStyle::Grouped ? section.headerY + section.headerHeight - h - 6 : section.headerY;
            section.header->setFrame(Rect(kSectionTitleMargin, y, titleWidth, h));
        }
        if (section.footer) {
            if (section.footer->superview() != this) addSubview(section.footer);
            double h = style_ == TableStyle::Grouped ? section.footerHeight - 14 : section.footerHeight;
            section.footer->setFrame(Rect(kSectionTitleMargin, section.footerY + (style_ == TableStyle::Grouped ? 6 : 0),
                                          titleWidth, h));
        }
    }
    // The rows in view; cells that left go back for reuse before any new one is asked for.
    std::vector<IndexPath> inView;
    if (dataSource) {
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const Section& section = sections_[s];
            if (section.rowY.empty()) continue;
            auto first = std::upper_bound(section.rowY.begin(), section.rowY.end(), top);
            std::size_t r = first == section.rowY.begin() ? 0 : static_cast<std::size_t>(first - section.rowY.begin()) - 1;
            for (; r < section.rowY.size() && section.rowY[r] < bottom; ++r)
                if (section.rowY[r] + section.rowHeight[r] > top) inView.push_back({static_cast<int>(s), static_cast<int>(r)});
        }
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::binary_search(inView.begin(), inView.end(), it->first)) {
            ++it;
        } else {
            recycle(it->second);
            it = visible_.erase(it);
        }
    }
    for (IndexPath path : inView) {
        auto& slot = visible_[path];
        if (!slot) slot = dataSource->cell(*this, path);
        if (!slot) {
            visible_.erase(path);
            continue;
        }
        const Section& section = sections_[static_cast<std::size_t>(path.section)];
        auto r = static_cast<std::size_t>(path.row);
        if (slot->superview() != this) insertSubview(slot, 0);
        slot->setFrame(Rect(0, section.rowY[r], width, section.rowHeight[r]));
        slot->setSelected(selected_ == path);
    }
}

TableViewCell* TableView::cellForRow(IndexPath row) const {
    auto it = visible_.find(row);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> cells;
    for (const auto& [path, cell] : visible_) cells.push_back(cell.get());
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> rows;
    for (const auto& [path, cell] : visible_) rows.push_back(path);
    return rows;
}

void TableView::selectRow(std::optional<IndexPath> row, bool animated, ScrollPosition position) {
    if (selected_ && selected_ != row)
        if (TableViewCell* old = cellForRow(*selected_)) old->setSelected(false, animated);
    selected_ = row;
    if (!row) return;
    if (TableViewCell* cell = cellForRow(*row)) cell->setSelected(true, animated);
    if (position != ScrollPosition::None) scrollToRow(*row, position, animated);
}

void TableView::deselectRow(IndexPath row, bool animated) {
    if (selected_ != row) return;
    selected_.reset();
    if (TableViewCell* cell = cellForRow(row)) cell->setSelected(false, animated);
}

void TableView::scrollToRow(IndexPath row, ScrollPosition position, bool animated) {
    Rect rect = rectForRow(row);
    if (rect.isEmpty()) return;
    double height = bounds().size.height;
    double y = bounds().origin.y;
    switch (position) {
        case ScrollPosition::None: scrollRectToVisible(rect, animated); return;
        case ScrollPosition::Top: y = rect.minY(); break;
        case ScrollPosition::Middle: y = rect.midY() - height / 2; break;
        case ScrollPosition::Bottom: y = rect.maxY() - height; break;
    }
    y = std::clamp(y, minimumOffset().y, std::max(minimumOffset().y, maximumOffset().y));
    setContentOffset({bounds().origin.x, y}, animated);
}

void TableView::tapRow(IndexPath row) {
    std::optional<IndexPath> target = row;
    if (tableDelegate)
        if (auto answer = tableDelegate->willSelect(*this, row)) target = *answer;
    if (!target) return;
    selectRow(target, false, ScrollPosition::None);
    if (tableDelegate) tableDelegate->didSelect(*this, *target);
}

bool TableView::deletable(IndexPath row) {
    if (!dataSource || !dataSource->canEdit(*this, row).value_or(true)) return false;
    EditingStyle editing = EditingStyle::Delete;
    if (tableDelegate)
        if (auto answer = tableDelegate->editingStyle(*this, row)) editing = *answer;
    return editing == EditingStyle::Delete;
}

bool TableView::commitDeletion(IndexPath row) {
    if (row.section < 0 || row.section >= numberOfSections() || row.row < 0 || row.row >= numberOfRows(row.section))
        return false;
    if (!deletable(row)) return false;
    hideDeleteConfirmation();
    dataSource->commitEditing(*this, EditingStyle::Delete, row);
    return true;
}

void TableView::swipeToDelete(IndexPath row) {
    if (!deletable(row)) return;
    TableViewCell* cell = cellForRow(row);
    if (!cell) return;
    hideDeleteConfirmation();
    std::u16string title = u"Delete";
    if (tableDelegate)
        if (auto answer = tableDelegate->titleForDeleteConfirmation(*this, row)) title = *answer;
    deleteConfirmationRow_ = row;
    cell->showDeleteConfirmation(std::move(title), [this, row] {
        hideDeleteConfirmation();
        if (dataSource) dataSource->commitEditing(*this, EditingStyle::Delete, row);
    });
}

void TableView::hideDeleteConfirmation() {
    if (!deleteConfirmationRow_) return;
    if (TableViewCell* cell = cellForRow(*deleteConfirmationRow_)) cell->hideDeleteConfirmation();
    deleteConfirmationRow_.reset();
}

void TableView::clearHighlight() {
    if (highlighted_)
        if (TableViewCell* cell = cellForRow(*highlighted_)) cell->setHighlighted(false);
    highlighted_.reset();
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
    clearHighlight();
    if (touches.size() != 1 || deleteConfirmationRow_) return;
    highlighted_ = indexPathForRow(touches.front()->location(this));
    if (highlighted_)
        if (TableViewCell* cell = cellForRow(*highlighted_)) cell->setHighlighted(true);
}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
    auto pressed = highlighted_;
    clearHighlight();
    if (deleteConfirmationRow_) {   // a tap elsewhere only takes the confirmation away
        hideDeleteConfirmation();
        return;
    }
    if (touches.size() != 1 || !pressed) return;
    if (indexPathForRow(touches.front()->location(this)) == pressed) tapRow(*pressed);
}

void TableView::touchesCancelled(const TouchSet&, const Event&) { clearHighlight(); }

void TableView::beginUpdates() {
    if (batchDepth_++ == 0) batch_ = Batch{currentCounts(), {}, {}, {}};
}

void TableView::insertRows(std::vector<IndexPath> rows, RowAnimation) {
    beginUpdates();
    batch_->inserted.insert(batch_->inserted.end(), rows.begin(), rows.end());
    endUpdates();
}

void TableView::deleteRows(std::vector<IndexPath> rows, RowAnimation) {
    beginUpdates();
    batch_->deleted.insert(batch_->deleted.end(), rows.begin(), rows.end());
    endUpdates();
}

void TableView::reloadRows(std::vector<IndexPath> rows, RowAnimation) {
    beginUpdates();
    batch_->reloaded.insert(batch_->reloaded.end(), rows.begin(), rows.end());
    endUpdates();
}

void TableView::endUpdates() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    Batch batch = std::move(*batch_);
    batch_.reset();
    std::vector<int> newCounts;
    if (dataSource) {
        int sections = std::max(0, dataSource->numberOfSections(*this));
        for (int s = 0; s < sections; ++s) newCounts.push_back(std::max(0, dataSource->numberOfRows(*this, s)));
    }
    const auto& old = batch.oldCounts;
    if (newCounts.size() != old.size())
        inconsistency("Invalid update: the number of sections changed from " + std::to_string(old.size()) + " to " +
                      std::to_string(newCounts.size()) + " without inserting or deleting sections");
    auto inRange = [](const std::vector<int>& counts, IndexPath p) {
        return p.section >= 0 && p.section < static_cast<int>(counts.size()) && p.row >= 0 &&
               p.row < counts[static_cast<std::size_t>(p.section)];
    };
    for (IndexPath p : batch.deleted)
        if (!inRange(old, p)) inconsistency("attempt to delete " + where(p) + ", which does not exist before the update");
    for (IndexPath p : batch.reloaded)
        if (!inRange(old, p)) inconsistency("attempt to reload " + where(p) + ", which does not exist before the update");
    for (IndexPath p : batch.inserted)
        if (!inRange(newCounts, p)) inconsistency("attempt to insert " + where(p) + ", which does not exist after the update");
    std::set<IndexPath> deleted(batch.deleted.begin(), batch.deleted.end());
    std::set<IndexPath> inserted(batch.inserted.begin(), batch.inserted.end());
    for (std::size_t s = 0; s < old.size(); ++s) {
        auto count = [&](const std::set<IndexPath>& set) {
            return static_cast<int>(std::count_if(set.begin(), set.end(), [&](IndexPath p) { return p.section == static_cast<int>(s); }));
        };
        int d = count(deleted), i = count(inserted);
        if (newCounts[s] != old[s] - d + i)
            inconsistency("Invalid update: invalid number of rows in section " + std::to_string(s) +
                          ". The number of rows after the update (" + std::to_string(newCounts[s]) +
                          ") must equal the number before it (" + std::to_string(old[s]) + "), plus or minus the rows inserted or deleted (" +
                          std::to_string(i) + " inserted, " + std::to_string(d) + " deleted)");
    }
    applyBatch(batch, newCounts);
}

void TableView::applyBatch(const Batch& batch, const std::vector<int>& newCounts) {
    std::set<IndexPath> deleted(batch.deleted.begin(), batch.deleted.end());
    std::set<IndexPath> inserted(batch.inserted.begin(), batch.inserted.end());
    std::set<IndexPath> reloaded(batch.reloaded.begin(), batch.reloaded.end());
    // Old row → new row for the rows that stay.
    std::map<IndexPath, IndexPath> moves;
    for (std::size_t s = 0; s < newCounts.size(); ++s) {
        int section = static_cast<int>(s);
        int next = 0;
        for (int r = 0; r < batch.oldCounts[s]; ++r) {
            if (deleted.count({section, r})) continue;
            while (inserted.count({section, next})) ++next;
            moves[{section, r}] = {section, next++};
        }
    }
    hideDeleteConfirmation();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    for (auto& [path, cell] : visible_) {
        auto it = moves.find(path);
        if (it == moves.end() || reloaded.count(path)) recycle(cell);
        else kept[it->second] = cell;
    }
    visible_ = std::move(kept);
    if (selected_) {
        auto it = moves.find(*selected_);
        if (it == moves.end() || reloaded.count(*selected_)) selected_.reset();
        else selected_ = it->second;
    }
    geometryValid_ = false;
    setNeedsLayout();
}

}  // namespace platform
