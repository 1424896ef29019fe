// The outline view's own reading of touches: touch down, taps by count,
// sideways swipes that start on a row, and the press-and-hold drag of a
// row with its drop indicator and the autoscroll near the edges.

#include <algorithm>
#include <cmath>

#include "model/section.hpp"
#include "outline_view/task_view.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/touch.hpp"
#include "platform/ui/window.hpp"

namespace outline_view {

namespace {

// Names the delayed call. Queueing and cancelling must use the same target and name, or a move
// could not stop the pending drag start.
constexpr std::string_view kHandleStartDrag = "handleStartDrag";
constexpr double kDragStartDelay = 0.01;
constexpr double kSwipeDistance = 12;
// Used both for the finger's travel and for the indicator's indent, so one level means the same
// distance in each.
constexpr double kPointsPerLevel = 20;
constexpr double kAutoscrollZone = 120;
constexpr float kAutoscrollSlowdown = 5;
constexpr double kAutoscrollInterval = 1.0 / 60;
constexpr double kSpaceBelowContent = 30;

platform::Point locationOf(const platform::TouchSet& touches, const platform::View* view) {
    return touches.empty() ? platform::Point{} : touches.front()->location(view);
}

double bottom(const platform::Rect& rect) { return rect.origin.y + rect.size.height; }

}  // namespace

// A click into the outline gives it the keys, as desktop programs do, unless
// they are already inside it (the row editor).
void TaskView::takeKeysFromOutside() {
    platform::Window* shown = window();
    if (!shown) return;
    // The cast gives null when there is no first responder or it is not a view, and then the
    // outline takes the keys.
    auto* first = dynamic_cast<platform::View*>(shown->firstResponder());
    if (first && (first == this || first->isDescendant(*this))) return;
    becomeFirstResponder();
}

void TaskView::cancelPendingDragStart() { platform::RunLoop::main().cancelPerforms(this, kHandleStartDrag); }

// Records where the touch starts and queues the drag start. A move, a lift or a cancel removes
// that call again, so a drag needs a finger that rests. The base class gets the touch in either
// case.
void TaskView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    if (platform::EditMenu* menu = platform::EditMenu::ifMade()) menu->setVisible(false, true);
    takeKeysFromOutside();
    startTouchPosition_ = lastTouchPosition_ = locationOf(touches, this);
    // A touch beside the rows that only stops a fling starts nothing.
    if (!(isDecelerating() && rowAtPoint(startTouchPosition_) == kRowNotFound)) {
        swipedRow_ = draggedRow_ = droppedRow_ = kRowNotFound;
        platform::RunLoop::main().performAfter(kDragStartDelay, {this, kHandleStartDrag}, [this] { handleStartDrag(); },
                                               weak_from_this());
        if (taskDelegate_) taskDelegate_->touchAtPoint(*this, startTouchPosition_);
    }
    ScrollView::touchesBegan(touches, event);
}

bool TaskView::contextMenuRequested(const platform::ContextMenuRequest& request) {
    return taskDelegate_ && taskDelegate_->contextMenuRequested(*this, request.location(*this));
}

// Turns a resting touch into a drag of the row under it. The dragged row and the first drop
// position are set before the delegate is told, because it may read them and take the row out of
// the outline at once.
void TaskView::handleStartDrag() {
    const std::uint64_t row = rowAtPoint(lastTouchPosition_);
    if (row == kRowNotFound) return;
    draggedRow_ = row;
    model::Section* section = sectionForRow(row);
    dragStartLevel_ = section ? section->level() : 0;
    // The first drop position is the row's own place, at its own level.
    lastTouchPosition_.y = rectForRow(row).origin.y;
    // Makes the indicator on first use, so that the pointer added on the next line is not null.
    dragIndicatorView();
    addSubview(dragIndicatorView_);
    // The point now lies on the row's top edge, which rowAtPoint gives to the row above: dragging
    // row 4 starts as a drop below row 3. Row 0 has no row above it and starts as a drop above
    // itself.
    processDrag();
    scrollEnabled = false;
    setEditedRow(kRowNotFound);
    if (taskDelegate_) taskDelegate_->documentViewStartedDrag(*this);
}

// The touch is either swiping, undecided or dragging. The move cancels a queued drag start, so a
// touch that moves early can become a swipe but no longer a drag.
void TaskView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    cancelPendingDragStart();
    lastTouchPosition_ = locationOf(touches, this);
    if (swipedRow_ != kRowNotFound) {
        // The rest of a swiping touch is no scroll.
        scrollEnabled = false;
    } else if (draggedRow_ == kRowNotFound) {
        if (std::abs(lastTouchPosition_.x - startTouchPosition_.x) >= kSwipeDistance) {
            // The row comes from where the touch began. Once it is set, later moves take the first
            // branch, so a touch reports at most one swipe.
            swipedRow_ = rowAtPoint(startTouchPosition_);
            if (swipedRow_ != kRowNotFound && taskDelegate_) {
                if (startTouchPosition_.x < lastTouchPosition_.x)
                    taskDelegate_->swipeRightFromPoint(*this, startTouchPosition_);
                else
                    taskDelegate_->swipeLeftFromPoint(*this, startTouchPosition_);
            }
        }
    } else {
        maybeStartAutoscroll();
        processDrag();
    }
    ScrollView::touchesMoved(touches, event);
}

// Works out the drop row, side and level from the last touch position and places the indicator. It
// runs at the drag start, on dragging moves and after an autoscroll step, and counts the rows
// afresh because the delegate may have removed the dragged one.
void TaskView::processDrag() {
    const double x = lastTouchPosition_.x, y = lastTouchPosition_.y;
    const std::uint64_t n = numberOfRows();
    const std::uint64_t under = rowAtPoint(lastTouchPosition_);
    if (under != kRowNotFound)
        droppedRow_ = under;
    else
        droppedRow_ = n == 0 || y < 0 ? 0 : n - 1;
    const platform::Rect rowRect = n == 0 ? rectForStartOfRows() : rectForRow(droppedRow_);
    const double mid = rowRect.midY();
    droppedAbove_ = y <= mid;
    // Truncation goes toward zero, so 19 points either way keep the level and 20 change it by one.
    dropLevel_ = std::max<std::int64_t>(
        dragStartLevel_ + static_cast<std::int64_t>(std::trunc((x - startTouchPosition_.x) / kPointsPerLevel)), 0);
    // Off the rows the side depends on the last row's bottom instead of a row's middle, and an
    // empty outline takes level 0.
    if (under == kRowNotFound) {
        if (n == 0)
            dropLevel_ = 0;
        else
            droppedAbove_ = y < bottom(rectForRow(n - 1));
    }
    // False for an empty outline, where droppedRow_ is 0 but there is no row 0.
    if (droppedRow_ < n) {
        // No deeper than one below the line before, no shallower than the line after.
        model::Section* section = sectionForRow(droppedRow_);
        // A drop above lies between the row's predecessor and the row, a drop below between the
        // row and its successor.
        model::Section* previous = section && droppedAbove_ ? section->treeOrderPrevious() : section;
        model::Section* next = section && !droppedAbove_ ? section->treeOrderNext() : section;
        const std::int64_t previousLevel = previous ? previous->level() : 0;
        const std::int64_t nextLevel = next ? next->level() : 0;
        dropLevel_ = std::min(dropLevel_, previousLevel + 1);
        // Applied last, so the line after wins if the two limits disagree.
        dropLevel_ = std::max(dropLevel_, nextLevel);
    }
    const double indent = kPointsPerLevel * static_cast<double>(dropLevel_);
    const double half = DragIndicatorView::kHeight / 2;
    // Centres the indicator on the row's upper or lower edge. At level 2 it starts 40 points
    // further in and is 40 narrower.
    dragIndicatorView().setFrame(platform::Rect(rowRect.origin.x + indent,
                                                y <= mid ? rowRect.origin.y - half : bottom(rowRect) - half,
                                                rowRect.size.width - indent, DragIndicatorView::kHeight));
}

// Sets the speed from the finger's distance to the edges of the visible area. At 10 points from
// the top it is -ceil(110 / 5) = -22; at exactly 120 there is none. The upper edge is tested first
// and wins where both zones overlap.
void TaskView::maybeStartAutoscroll() {
    autoscrollDistance_ = 0;
    const platform::Rect visible = bounds();
    const double y = lastTouchPosition_.y;
    const double fromTop = y - visible.origin.y;
    const double fromBottom = bottom(visible) - y;
    if (fromTop < kAutoscrollZone)
        autoscrollDistance_ = -std::ceil(static_cast<float>(kAutoscrollZone - fromTop) / kAutoscrollSlowdown);
    else if (fromBottom < kAutoscrollZone)
        autoscrollDistance_ = std::ceil(static_cast<float>(kAutoscrollZone - fromBottom) / kAutoscrollSlowdown);
    if (autoscrollDistance_ == 0) {
        stopAutoscroll();
        return;
    }
    if (!autoscrollTimer_)
        autoscrollTimer_ = platform::RunLoop::main().scheduleTimer(kAutoscrollInterval, true,
                                                                   [this](platform::Timer&) { autoscrollTimerFired(); });
}

// Scrolls by one tick, cut to the room left. With no initial offset, going up from 200 at 22 a
// tick reaches 2, then 0, and the next tick finds no room and stops.
void TaskView::autoscrollTimerFired() {
    const double oy = contentOffset().y;
    const double contentHeight = contentSize.height, frameHeight = frame().size.height;
    const double initial = std::abs(static_cast<double>(initialContentOffset()));
    const double up = oy + initial;
    const double lowest = up < 0 ? 0 : -up;
    const double room = contentHeight - (frameHeight + oy + initial) + kSpaceBelowContent;
    const double highest = std::max(room < 0 ? room + initial : room, 0.0);
    const double step = std::min(std::max(autoscrollDistance_, lowest), highest);
    // The cut distance is stored, so later ticks start from it until the finger moves again.
    autoscrollDistance_ = step;
    if (step == 0) {
        stopAutoscroll();
        return;
    }
    double target = oy + step + std::abs(initial / 6) * (step < 0 ? -1 : 1);
    // The extra push of the initial offset never carries the view past the
    // content's top or 30 points beyond its bottom.
    const double top = -initial, lowestBottom = contentHeight - frameHeight - initial + kSpaceBelowContent;
    // Comparing with the current offset as well keeps a view that is already past a limit from
    // being thrown back against the scroll direction.
    if (step < 0)
        target = std::max(target, std::min(oy, top));
    else
        target = std::min(target, std::max(oy, lowestBottom));
    if (target == oy) {
        stopAutoscroll();
        return;
    }
    setContentOffset({contentOffset().x, target}, false);
    // The finger stays where it is on the screen, so it moves through the content.
    lastTouchPosition_.y += target - oy;
    processDrag();
}

void TaskView::stopAutoscroll() {
    autoscrollDistance_ = 0;
    if (autoscrollTimer_) autoscrollTimer_->invalidate();
    autoscrollTimer_.reset();
}

void TaskView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    cancelPendingDragStart();
    // A drag ends as a drop and not as a tap. A swipe leaves draggedRow_ unset, so it reports its
    // tap too; four taps or more report nothing.
    if (draggedRow_ == kRowNotFound) {
        touchesEndedLocation_ = locationOf(touches, this);
        const int taps = touches.empty() ? 0 : touches.front()->tapCount;
        if (taskDelegate_) {
            if (taps == 1)
                taskDelegate_->tapAtPoint(*this, touchesEndedLocation_);
            else if (taps == 2)
                taskDelegate_->doubleTapAtPoint(*this, touchesEndedLocation_);
            else if (taps == 3)
                taskDelegate_->tripleTapAtPoint(*this, touchesEndedLocation_);
        }
    } else if (taskDelegate_) {
        taskDelegate_->documentViewEndedDrag(*this);
    }
    // Comes after the delegate calls, because it clears the drop row that the delegate reads.
    endTouchSequence();
    ScrollView::touchesEnded(touches, event);
}

void TaskView::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    cancelPendingDragStart();
    // The dragged rows are out of the outline until the drop: they land where the indicator was.
    if (draggedRow_ != kRowNotFound && taskDelegate_) taskDelegate_->documentViewEndedDrag(*this);
    endTouchSequence();
    ScrollView::touchesCancelled(touches, event);
}

// Shared by lifted and cancelled touches. Swipes and drags turn scrolling off, and this is where
// it comes back on. The indicator leaves the view but is kept for the next drag.
void TaskView::endTouchSequence() {
    stopAutoscroll();
    scrollEnabled = true;
    startTouchPosition_ = lastTouchPosition_ = {};
    swipedRow_ = draggedRow_ = droppedRow_ = kRowNotFound;
    if (dragIndicatorView_) dragIndicatorView_->removeFromSuperview();
}

DragIndicatorView& TaskView::dragIndicatorView() {
    if (!dragIndicatorView_) dragIndicatorView_ = std::make_shared<DragIndicatorView>();
    return *dragIndicatorView_;
}

}  // namespace outline_view
