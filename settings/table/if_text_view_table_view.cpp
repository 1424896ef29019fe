/*
 * Routes touches either to the view being edited or to the table's own handling. touchesBegan
 * picks the target and remembers it weakly in tracked_; the later phases go through forward(), and
 * whatever it declines falls back to TableView.
 */
#include "settings/table/if_text_view_table_view.hpp"

#include "platform/ui/touch.hpp"

namespace settings {

using platform::Event;
using platform::Phase;
using platform::TouchSet;

platform::View* IFTextViewTableView::viewUnder(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return nullptr;
    // Only the first touch decides, and the first subview that reports a hit wins.
    for (const auto& subview : subviews()) {
        platform::Point point = touches.front()->location(subview.get());
        if (platform::View* hit = subview->hitTest(point, &event)) return hit;
    }
    return nullptr;
}

void IFTextViewTableView::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!tracked_.expired()) return;
    platform::View* hit = viewUnder(touches, event);
    if (hit && hit->isFirstResponder()) {
        tracked_ = hit->weak_from_this();
        forward(touches, event, Phase::Began);
        return;
    }
    TableView::touchesBegan(touches, event);
}

bool IFTextViewTableView::forward(const TouchSet& touches, const Event& event, Phase phase) {
    // If the target passes an event on to this table while handling it, this guard keeps forward()
    // from sending it back in an endless loop.
    if (forwarding_) return false;
    std::shared_ptr<platform::View> target = tracked_.lock();
    if (!target) return false;
    // Cleared before the call, so tracking is already over while the target handles the last
    // phase; the local shared_ptr keeps the target alive meanwhile.
    if (phase == Phase::Ended || phase == Phase::Cancelled) tracked_.reset();
    forwarding_ = true;
    switch (phase) {
        case Phase::Began: target->touchesBegan(touches, event); break;
        case Phase::Moved: target->touchesMoved(touches, event); break;
        case Phase::Ended: target->touchesEnded(touches, event); break;
        default: target->touchesCancelled(touches, event); break;
    }
    forwarding_ = false;
    return true;
}

void IFTextViewTableView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!forward(touches, event, Phase::Moved)) TableView::touchesMoved(touches, event);
}

void IFTextViewTableView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!forward(touches, event, Phase::Ended)) TableView::touchesEnded(touches, event);
}

void IFTextViewTableView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!forward(touches, event, Phase::Cancelled)) TableView::touchesCancelled(touches, event);
}

}  // namespace settings
