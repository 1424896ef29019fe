/*
 * Fits one line of text between a border padding, two optional side views and a clear button. The
 * same visibility test, fed by the view modes and the editing state, decides which subviews are
 * placed and how much room the text keeps. A change of text, mode or first responder status asks
 * for a layout; layoutSubviews then adds, moves or removes the subviews and asks for a redraw,
 * because the text's rectangle may have moved with them. Editing, undo and caret drawing come from
 * the base class, which finds the line through textOrigin and layoutWidth.
 */
#include "platform/ui/text_field.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/notification_center.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/ui_button.hpp"

namespace platform {
namespace {

double borderPadding(BorderStyle border) { return border == BorderStyle::None ? 0 : 7; }

}  // namespace

TextField::TextField(Rect frame) : TextInput(frame) {
    setContentMode(ContentMode::Redraw);
    // The clear button follows the text (empty text shows none).
    textToken_ = observeText([this] { setNeedsLayout(); });
}

TextField::~TextField() = default;

void TextField::setPlaceholder(std::u16string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setClearButtonMode(ClearButtonMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> view, ViewMode mode) {
    // The old view is detached only while it is still this field's child, so one that has moved to
    // another parent stays there. The new view is not added here; layoutSubviews does that if its
    // mode shows it.
    if (leftView_ && leftView_ != view && leftView_->superview() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view, ViewMode mode) {
    if (rightView_ && rightView_ != view && rightView_->superview() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    rightViewMode_ = mode;
    setNeedsLayout();
}

bool TextField::shows(ViewMode mode) const {
    switch (mode) {
        case ViewMode::Never: return false;
        case ViewMode::WhileEditing: return isEditing();
        case ViewMode::UnlessEditing: return !isEditing();
        case ViewMode::Always: return true;
    }
    // Reached only by a value outside the four modes, which counts as hidden.
    return false;
}

bool TextField::showsClearButton() const { return !text().empty() && shows(clearButtonMode_); }

Rect TextField::rightViewRect(Rect b) const {
    // Without a right view the size is zero. A 20 by 20 view in 200 by 44 bounds lands at x 180, y
    // 12.
    Size size = rightView_ ? rightView_->frame().size : Size{};
    return Rect(b.size.width - size.width, (b.size.height - size.height) / 2, size.width, size.height);
}

Rect TextField::leftViewRect(Rect b) const {
    Size size = leftView_ ? leftView_->frame().size : Size{};
    return Rect(0, (b.size.height - size.height) / 2, size.width, size.height);
}

Rect TextField::clearButtonRect(Rect b) const {
    // Keeps 5 points from the edge without a border and 7 with one, unless a shown right view
    // pushes the button further in. In a 200 wide field the button starts at 176, 174, or 161
    // beside a 20 wide right view.
    double right = b.size.width - std::max(borderPadding(border), 5.0);
    if (rightView_ && shows(rightViewMode_)) right = rightViewRect(b).minX();
    return Rect(right - kClearButtonSize, (b.size.height - kClearButtonSize) / 2, kClearButtonSize, kClearButtonSize);
}

// Padding and side views overlap rather than add up: with a border and a 30 wide left view the
// text starts at 30, not 37. When the insets meet, the width stops at zero instead of going
// negative.
Rect TextField::textRect(Rect b) const {
    double padding = borderPadding(border);
    double left = padding, right = b.size.width - padding;
    if (leftView_ && shows(leftViewMode_)) left = std::max(left, leftViewRect(b).maxX());
    if (rightView_ && shows(rightViewMode_)) right = std::min(right, rightViewRect(b).minX());
    if (showsClearButton()) right = std::min(right, clearButtonRect(b).minX());
    return Rect(left, 0, std::max(0.0, right - left), b.size.height);
}

// One line of the text (or of the placeholder) with the shown side views
// beside it: a field sized to fit can be hit where its text shows.
Size TextField::sizeThatFits(Size) const {
    // The offered size is ignored. With a border, a line measuring 50.2 by 20 and no side views
    // gives 65 by 34.
    const double padding = borderPadding(border);
    const std::u16string& shown = text().empty() ? placeholder_ : text();
    double width = measureLine(shown, font()).width + 2 * padding;
    double height = std::ceil(font().lineHeight());
    for (const auto& [side, mode] : {std::pair{leftView_, leftViewMode_}, std::pair{rightView_, rightViewMode_}}) {
        if (!side || !shows(mode)) continue;
        width += side->frame().size.width;
        height = std::max(height, side->frame().size.height);
    }
    return {std::ceil(width), height + 2 * padding};
}

Point TextField::textOrigin() const {
    Rect r = textRect(Rect(0, 0, bounds().size.width, bounds().size.height));
    double lineHeight = font().lineHeight();
    // Rounding down keeps the line on a whole point: a 21 point line in a 44 point field starts at
    // 11, not 11.5.
    return {r.minX(), std::floor((r.size.height - lineHeight) / 2)};
}

// The base lays text out with word wrap, so an unbounded width keeps long text from wrapping at
// the field's edge.
double TextField::layoutWidth() const { return INFINITY; }

void TextField::placeSideView(const std::shared_ptr<View>& view, bool show, Rect frame) {
    if (!view) return;
    if (show) {
        if (view->superview() != this) addSubview(view);
        view->setFrame(frame);
    } else if (view->superview() == this) {
        view->removeFromSuperview();
    }
}

void TextField::layoutSubviews() {
    Rect b(0, 0, bounds().size.width, bounds().size.height);
    placeSideView(leftView_, shows(leftViewMode_), leftViewRect(b));
    placeSideView(rightView_, shows(rightViewMode_), rightViewRect(b));
    bool clearShown = showsClearButton();
    // The button is made on first need and kept while hidden, so its title and target are set
    // once.
    if (clearShown && !clearButton_) {
        clearButton_ = std::make_shared<UIButton>();
        clearButton_->setTitle(u"\u2715", control_state::Normal);
        clearButton_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { clear(); });
    }
    placeSideView(clearButton_, clearShown, clearButtonRect(b));
    setNeedsDisplay();
}

void TextField::clear() {
    if (!editable() || text().empty()) return;
    if (delegate && !delegate->shouldClear(*this)) return;
    // applyUserEdit does not ask shouldChange, so shouldClear is the one question put to the
    // delegate. The edit is still recorded and can be undone.
    applyUserEdit({0, static_cast<std::int64_t>(text().size())}, u"");
}

// Runs from applyUserEdit after the delegate's didChange. setText does not come here, so text set
// by code sends neither the action nor the notification.
void TextField::announceChange() {
    sendActions(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, this);
}

void TextField::returnPressed() {
    // Replaces the base's newline insertion; without a delegate Return does nothing.
    if (delegate) delegate->shouldReturn(*this);
}

void TextField::didBecomeFirstResponder() {
    // The base call flips the editing state, on which the WhileEditing and UnlessEditing modes
    // depend.
    setNeedsLayout();
    TextInput::didBecomeFirstResponder();
}

void TextField::didResignFirstResponder() {
    setNeedsLayout();
    TextInput::didResignFirstResponder();
}

void TextField::draw(Context& context, Rect dirty) {
    // Returning before the base draw leaves the selection and the caret to the owner as well.
    if (!rendersText) return;
    if (text().empty() && !placeholder_.empty() && markedText().empty()) {
        TextStyle style;
        style.font = font();
        style.color = placeholderColor.value_or(Color::white(0.7));
        style.alignment = alignment();
        style.lineBreak = LineBreak::TruncateTail;
        Rect r = textRect(Rect(0, 0, bounds().size.width, bounds().size.height));
        // Unlike the text, the placeholder is laid out in the visible width, so a long one is cut
        // with an ellipsis.
        TextLayout layout(placeholder_, style, r.size.width);
        context.drawText(layout, textOrigin());
    }
    TextInput::draw(context, dirty);
}

}  // namespace platform
