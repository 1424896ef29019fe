/*
 * Presents a title, a message and actions in one view that draws its lines and turns a click into
 * a choice. A single layout walk serves drawing, hit testing and measuring, so all three agree on
 * where a line stands. Clicks, Return, Escape and outside touches end in close, which dismisses
 * first and runs the handler afterwards. A count of living alert views lets the window lookup stop
 * early.
 */
#include "platform/ui/alert_controller.hpp"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/graphics/text_layout.hpp"
#include "platform/ui/touch.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Alert views alive now: with none, no window needs its views searched for one (every key asks).
std::size_t gAlertViews = 0;

// The alert's lines from the top, each laid out `width` wide: the title,
// the message, then the actions (with their index); answers the height
// they take with their margins.
double layOutAlert(const AlertController& controller, double width,
                   const std::function<void(const TextLayout&, Point, std::optional<std::size_t>)>& each) {
    TextStyle style;
    style.color = Color::dynamic(Color::white(0), Color::white(1));
    style.alignment = Alignment::Center;
    double y = 16;
    auto line = [&](const std::u16string& text, Font font, std::optional<std::size_t> action) {
        style.font = font;
        // Leaves 16 on both sides: a 270 wide alert lays its text out 238 wide.
        TextLayout layout(text, style, width - 32);
        each(layout, {16, y}, action);
        y += layout.size().height + 8;
    };
    if (controller.alertTitle()) line(*controller.alertTitle(), Font::boldSystem(17), std::nullopt);
    if (controller.message()) line(*controller.message(), Font::system(13), std::nullopt);
    for (std::size_t i = 0; i < controller.actions().size(); ++i)
        line(controller.actions()[i].title, Font::system(17), i);
    return y + 8;
}

// Draws the alert's texts in a rounded box; the host shows it over the presenter. A click on an
// action's line chooses that action.
class AlertView : public View {
public:
    // Counted in the constructor and destructor, so the count follows the view's lifetime, whether
    // or not it is in a window.
    explicit AlertView(AlertController& controller) : controller_(controller) { ++gAlertViews; }
    ~AlertView() override { --gAlertViews; }
    void draw(Context& context, Rect) override {
        context.fillRect(bounds(), Color::dynamic(Color::white(0.97), Color::white(0.17)));
        layOut([&](const TextLayout& layout, Point origin, std::optional<std::size_t>) { layout.draw(context, origin); });
    }
    void touchesEnded(const TouchSet& touches, const Event& event) override {
        View::touchesEnded(touches, event);
        if (touches.empty()) return;
        const Point point = touches.front()->location(this);
        std::optional<std::size_t> chosen;
        layOut([&](const TextLayout& layout, Point origin, std::optional<std::size_t> action) {
            // The line and half the gap around it.
            Rect line(0, origin.y - 4, bounds().size.width, layout.size().height + 8);
            if (action && contains(line, point)) chosen = action;
        });
        // Waits until the walk over the actions has ended before the controller acts on the
        // choice.
        if (chosen) controller_.chooseAction(*chosen);
    }
    std::string className() const override { return "AlertView"; }
    AlertController& controller() const { return controller_; }

private:
    void layOut(const std::function<void(const TextLayout&, Point, std::optional<std::size_t>)>& each) const {
        layOutAlert(controller_, bounds().size.width, each);
    }

    AlertController& controller_;
};

// The alert in front among those `view` shows; the controller that presented it may be any of the
// window's, so the views tell.
AlertView* frontmostAlertView(View& view) {
    const auto& children = view.subviews();
    // Later subviews lie in front, so the search runs backwards. A hidden view is skipped with all
    // it contains.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        View& child = **it;
        if (child.hidden()) continue;
        if (auto* alert = dynamic_cast<AlertView*>(&child)) return alert;
        if (AlertView* inside = frontmostAlertView(child)) return inside;
    }
    return nullptr;
}

}  // namespace

AlertController::AlertController(std::optional<std::u16string> title, std::optional<std::u16string> message,
                                 AlertStyle style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
    // The style decides how it is presented: a sheet as a popover, an alert as a form sheet.
    modalPresentationStyle = style == AlertStyle::ActionSheet ? PresentationStyle::Popover : PresentationStyle::FormSheet;
    modalTransitionStyle = TransitionStyle::CrossDissolve;
    // A provisional height; loading the view replaces it with the measured one.
    preferredContentSize = {kWidth, kShortHeight};
}

double AlertController::topOver(double middle, double height) {
    // With the middle at 400, a box 120 high counts as 200 and starts at 300, while one 300 high
    // starts at 250. One 900 high would start at -50 and is held at 0.
    return std::max(0.0, middle - std::max(height, kShortHeight) / 2);
}

void AlertController::fitToContent() {
    // No band under the last button: the box ends with its lines.
    preferredContentSize.height = layOutAlert(*this, kWidth, [](const TextLayout&, Point, std::optional<std::size_t>) {});
    std::shared_ptr<View> shown = viewIfLoaded();
    // Before it is in a window only the preferred size changes; presenting places the view from
    // that.
    if (!shown || !shown->window()) return;
    // Shown already: it grows or shrinks in its place, within its window.
    const Rect frame = shown->frame();
    const Rect window = shown->window()->bounds();
    // Limits the shown frame only; the preferred height keeps the full measure.
    const double height = std::min(preferredContentSize.height, window.size.height);
    shown->setFrame(Rect(frame.origin.x, topOver(window.midY(), height), frame.size.width, height));
}

void AlertController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    std::shared_ptr<View> shown = viewIfLoaded();
    if (style_ != AlertStyle::Alert || !shown) return;
    Rect frame = shown->frame();
    // Takes the frame's middle for the window's, so it relies on the frame still being centred
    // here. A box 120 high centred on 400 moves from 340 up to 300.
    frame.origin.y = topOver(frame.midY(), frame.size.height);
    shown->setFrame(frame);
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::u16string> title,
                                                       std::optional<std::u16string> message, AlertStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(std::u16string title, ActionStyle style, std::function<void()> handler) {
    actions_.push_back({std::move(title), style, std::move(handler)});
    // Without a loaded view there is nothing to measure yet; loadView fits all actions added so
    // far.
    if (auto v = viewIfLoaded()) {
        fitToContent();
        v->setNeedsDisplay();
    }
}

void AlertController::setMessage(std::u16string message) {
    message_ = std::move(message);
    if (auto v = viewIfLoaded()) {
        fitToContent();
        v->setNeedsDisplay();
    }
}

void AlertController::chooseAction(std::size_t index) {
    if (index >= actions_.size()) return;
    // Passes a copy of the handler, so it stays valid if the list of actions changes during the
    // dismissal. An index past the end was ignored above.
    close(actions_[index].handler);
}

void AlertController::dismissForTouchOutside() {
    std::function<void()> cancel;
    for (const AlertAction& action : actions_)
        if (action.style == ActionStyle::Cancel) {
            cancel = action.handler;
            break;
        }
    // The callback holds the alert alive until it has told the delegate, which comes before the
    // cancel handler.
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    close([self, cancel] {
        self->tellPopoverDelegateDismissed();
        if (cancel) cancel();
    });
}

// Tries the first cancel-style action, then a lone action of whatever style. With two default
// actions and no cancel it closes and runs no handler.
void AlertController::dismissForEscape() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].style == ActionStyle::Cancel) return chooseAction(i);
    if (actions_.size() == 1) return chooseAction(0);
    close({});
}

bool AlertController::chooseForReturn() {
    // An alert already closing still claims the key, so a second Return does not reach what lies
    // behind it.
    if (choosing_) return true;
    // A lone cancel-style action counts as the default here. Cancel beside a destructive action
    // gives false, as neither has the default style.
    if (actions_.size() == 1 && actions_[0].style != ActionStyle::Destructive) {
        chooseAction(0);
        return true;
    }
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].style == ActionStyle::Default) {
            chooseAction(i);
            return true;
        }
    return false;
}

bool AlertController::chooseForReturn(Window& window) {
    AlertController* shown = shownIn(window);
    // An action sheet in front answers false, so Return chooses nothing in it.
    return shown && shown->preferredStyle() == AlertStyle::Alert && shown->chooseForReturn();
}

AlertController* AlertController::shownIn(Window& window) {
    if (gAlertViews == 0) return nullptr;
    AlertView* shown = frontmostAlertView(window);
    return shown ? &shown->controller() : nullptr;
}

void AlertController::close(std::function<void()> then) {
    // The first choice wins: further clicks or keys during the animated dismissal are dropped, so
    // one handler runs.
    if (choosing_) return;
    choosing_ = true;
    // Needs the controller to be owned by a shared_ptr, as make ensures. The captured pointer
    // keeps it alive until the dismissal ends.
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    dismiss(true, [self, then] {
        // Cleared before the handler runs, so a handler that presents this same alert again gets
        // one that accepts choices.
        self->choosing_ = false;
        if (then) then();
    });
}

void AlertController::loadView() {
    // The view holds a plain reference to this controller, not a share in it.
    auto v = std::make_shared<AlertView>(*this);
    v->layer().cornerRadius = 13;
    setView(v);
    // Presenting loads the view and then places it: as tall as its lines.
    fitToContent();
}

}  // namespace platform
