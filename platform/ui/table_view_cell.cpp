/*
 * Builds one table row out of ordinary views and works out where each goes. The setters for the
 * accessory and the backgrounds store their value and ask for a layout; layoutSubviews then
 * attaches, detaches and places those views, so a view just set has no place in the cell until
 * that pass. Selection and highlight are separate flags that updateHighlight merges into one lit
 * look. The delete button is attached at once when shown, and whether it has this cell as its
 * superview is the record of the confirmation being open.
 */
#include "platform/ui/table_view_cell.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_button.hpp"

namespace platform {
namespace {

Color accessoryGrey() { return Color::white(0.7); }

// A single text label draws the standard accessories, so the combined one is just two glyphs in
// one string.
const char16_t* accessoryGlyph(Accessory type) {
    switch (type) {
        case Accessory::None: return u"";
        case Accessory::DisclosureIndicator: return u"\u203A";
        case Accessory::Checkmark: return u"\u2713";
        case Accessory::DetailButton: return u"\u24D8";
        case Accessory::DetailDisclosureButton: return u"\u24D8\u203A";
    }
    // Reached only by a value cast from outside the enum; the switch handles each named one.
    return u"";
}

bool hasDetail(CellStyle style) { return style != CellStyle::Default; }

}  // namespace

// The labels and the image view are created whatever the style, because the accessors hand out
// references to them. The detail label of a Default cell exists but gets no superview, so its text
// does not show.
TableViewCell::TableViewCell(CellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect(0, 0, 320, 44))),
      textLabel_(std::make_shared<Label>()),
      detailTextLabel_(std::make_shared<Label>()),
      accessoryLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    // The background views are inserted beneath the content view, which must stay clear for them
    // to show through.
    contentView_->setBackgroundColor(std::nullopt);
    contentView_->setOpaque(false);
    addSubview(contentView_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    if (hasDetail(style)) {
        detailTextLabel_->setFont(Font::system(style == CellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(Color::white(0.56));
        if (style == CellStyle::Value1) detailTextLabel_->setAlignment(Alignment::Right);
        contentView_->addSubview(detailTextLabel_);
    }
    // Not added to the cell here: layoutSubviews attaches the label once there is an accessory to
    // show.
    accessoryLabel_->setAlignment(Alignment::Center);
    accessoryLabel_->setTextColor(accessoryGrey());
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::setAccessoryType(Accessory type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    accessoryLabel_->setText(accessoryGlyph(type));
    setNeedsLayout();
}

// Asks for no layout, since the accessory's frame does not depend on its colour.
void TableViewCell::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    accessoryLabel_->setTextColor(tintColor_.value_or(accessoryGrey()));
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (view == accessoryView_) return;
    // The old view may have been moved to another parent since it was set; only one still in this
    // cell is removed.
    if (accessoryView_ && accessoryView_->superview() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    setNeedsLayout();
}

// The animated flag is ignored here and in setHighlighted; the new look applies without a
// transition.
void TableViewCell::setSelected(bool selected, bool) {
    if (selected == selected_) return;
    selected_ = selected;
    updateHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateHighlight();
}

void TableViewCell::updateHighlight() {
    bool lit = (selected_ || highlighted_) && selectionStyle != SelectionStyle::None;
    textLabel_->setHighlighted(lit);
    detailTextLabel_->setHighlighted(lit);
    imageView_->setHighlighted(lit);
    // The selected background is attached and detached by layoutSubviews, so a change of colour
    // alone would not bring it up.
    setNeedsLayout();
    setNeedsDisplay();
}

// Resets just the confirmation, selection and highlight. Texts, image and accessory keep the
// previous row's values, so whoever fills the cell must set them again.
void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::willTransitionToState(std::uint32_t) {}

View* TableViewCell::deleteConfirmationView() const {
    // The button is kept after hiding, so a non-null pointer alone does not mean it is showing.
    return deleteButton_ && deleteButton_->superview() == this ? deleteButton_.get() : nullptr;
}

bool TableViewCell::isShowingDeleteConfirmation() const { return deleteConfirmationView() != nullptr; }

void TableViewCell::showDeleteConfirmation(std::u16string title, std::function<void()> onDelete) {
    // Runs before the button is attached, so an override that asks isShowingDeleteConfirmation
    // still gets the earlier state.
    willTransitionToState(cell_state::ShowingDeleteConfirmation);
    if (!deleteButton_) deleteButton_ = std::make_shared<UIButton>();
    // The button is reused between showings; without this a tap would also run the handlers of
    // earlier ones.
    deleteButton_->removeTargets(ControlEvent::TouchUpInside);
    deleteButton_->setTitle(std::move(title), control_state::Normal);
    deleteButton_->setTitleColor(Color::white(1), control_state::Normal);
    deleteButton_->setBackgroundColor(Color::systemRed());
    deleteButton_->addTarget(ControlEvent::TouchUpInside, [onDelete = std::move(onDelete)](Control&) {
        if (onDelete) onDelete();
    });
    addSubview(deleteButton_);
    setNeedsLayout();
}

void TableViewCell::hideDeleteConfirmation() {
    // prepareForReuse calls this for each cell, and the early return spares those without a
    // confirmation a needless transition call.
    if (!isShowingDeleteConfirmation()) return;
    willTransitionToState(cell_state::Default);
    deleteButton_->removeFromSuperview();
    setNeedsLayout();
}

// Works from the right edge inwards: the accessory or delete button sets where the content view
// ends, then the labels share what is left. With a disclosure indicator in a 320-point cell, the
// content view is 320 - 33 = 287 wide, and a Default title without image or indentation gets 287 -
// 15 - 15 = 257.
void TableViewCell::layoutSubviews() {
    Rect b(0, 0, bounds().size.width, bounds().size.height);
    bool lit = (selected_ || highlighted_) && selectionStyle != SelectionStyle::None;
    if (backgroundView_) {
        if (backgroundView_->superview() != this) insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(b);
    }
    if (selectedBackgroundView_) {
        // Index 1 puts it just above the plain background, yet still beneath the content view.
        if (lit && selectedBackgroundView_->superview() != this)
            insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
        else if (!lit && selectedBackgroundView_->superview() == this)
            selectedBackgroundView_->removeFromSuperview();
        if (lit) selectedBackgroundView_->setFrame(b);
    }

    // The accessory takes the right edge; the content view the rest.
    double right = b.size.width;
    if (accessoryView_) {
        if (accessoryView_->superview() != this) addSubview(accessoryView_);
        Size size = accessoryView_->frame().size;
        // A custom view keeps its own size: one of 50 by 30 in a 320 by 44 cell lands at x 255, y
        // 7.
        right -= size.width + kMargin;
        accessoryView_->setFrame(Rect(right, std::round((b.size.height - size.height) / 2), size.width, size.height));
    } else if (accessoryType_ != Accessory::None) {
        if (accessoryLabel_->superview() != this) addSubview(accessoryLabel_);
        right -= kAccessoryWidth;
        accessoryLabel_->setFrame(Rect(right, 0, kAccessoryWidth, b.size.height));
    }
    if (accessoryView_ || accessoryType_ == Accessory::None) {
        if (accessoryLabel_->superview() == this) accessoryLabel_->removeFromSuperview();
    }
    if (deleteButton_ && deleteButton_->superview() == this) {
        // Replaces the accessory's claim on the right edge instead of adding to it. The accessory
        // keeps its frame, so the button has to come to the front to cover it.
        right = b.size.width - kDeleteButtonWidth;
        deleteButton_->setFrame(Rect(right, 0, kDeleteButtonWidth, b.size.height));
        bringSubviewToFront(deleteButton_.get());
    }
    contentView_->setFrame(Rect(0, 0, std::max(0.0, right), b.size.height));

    // The standard layouts inside the content view.
    double x = kMargin + indentationLevel * indentationWidth;
    double w = contentView_->bounds().size.width, h = b.size.height;
    if (imageView_->image()) {
        Size size = imageView_->image()->size();
        imageView_->setFrame(Rect(x, std::round((h - size.height) / 2), size.width, size.height));
        // An image 29 points wide moves the text from x 15 to 15 + 29 + 15 = 59.
        x += size.width + kMargin;
    } else {
        imageView_->setFrame(Rect(x, 0, 0, 0));
    }
    double textWidth = std::max(0.0, w - x - kMargin);
    switch (style_) {
        case CellStyle::Default: textLabel_->setFrame(Rect(x, 0, textWidth, h)); break;
        case CellStyle::Subtitle: {
            Size top = textLabel_->sizeThatFits({textWidth, h});
            // Without a subtitle the title sits in the middle of the row.
            Size bottom = detailTextLabel_->text().empty() ? Size() : detailTextLabel_->sizeThatFits({textWidth, h});
            // Centres the two labels as one block: heights 20 and 15 in a 44-point row give y =
            // round(4.5) = 5, with the subtitle starting at 25.
            double y = std::round((h - top.height - bottom.height) / 2);
            textLabel_->setFrame(Rect(x, y, textWidth, top.height));
            detailTextLabel_->setFrame(Rect(x, y + top.height, textWidth, bottom.height));
            break;
        }
        case CellStyle::Value1:
        case CellStyle::Value2: {
            Size detail = detailTextLabel_->sizeThatFits({textWidth, h});
            // The detail text takes its width first and the title gets the remainder less a gap of
            // 8. With 290 points for text and a detail of 60, the title is 222 wide; a detail that
            // fills the width leaves the title none.
            double detailWidth = std::min(detail.width, textWidth);
            detailTextLabel_->setFrame(Rect(w - kMargin - detailWidth, 0, detailWidth, h));
            textLabel_->setFrame(Rect(x, 0, std::max(0.0, textWidth - detailWidth - 8), h));
            break;
        }
    }
}

}  // namespace platform
