#pragma once
// One row of a TableView: a content view with the standard labels and
// image for its style, an accessory, selection and highlight backgrounds,
// and the delete confirmation a left swipe shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace platform {

class UIButton;

enum class CellStyle { Default, Value1, Value2, Subtitle };
enum class Accessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class SelectionStyle { None, Blue, Gray, Default };

namespace cell_state {
inline constexpr std::uint32_t Default = 0, ShowingEditControl = 1, ShowingDeleteConfirmation = 2;
}

class TableViewCell : public View {
public:
    static constexpr double kMargin = 15, kAccessoryWidth = 33, kDeleteButtonWidth = 82;

    TableViewCell(CellStyle style, std::string reuseIdentifier);
    ~TableViewCell() override;

    CellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    Label& textLabel() { return *textLabel_; }
    // Shown only by the styles with a detail text.
    Label& detailTextLabel() { return *detailTextLabel_; }
    ImageView& imageView() { return *imageView_; }
    View& contentView() { return *contentView_; }

    Accessory accessoryType() const { return accessoryType_; }
    void setAccessoryType(Accessory type);
    // Takes the place of the standard accessory.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // The colour of the standard accessory (the check mark); none: the default grey.
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    SelectionStyle selectionStyle = SelectionStyle::Default;
    void setBackgroundView(std::shared_ptr<View> view);
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    int indentationLevel = 0;
    double indentationWidth = 10;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted, bool animated = false);

    // Called on a dequeued cell before it is handed out again.
    virtual void prepareForReuse();
    // The cell_state bits it is about to show.
    virtual void willTransitionToState(std::uint32_t mask);
    // The delete button while the confirmation shows, else nullptr.
    View* deleteConfirmationView() const;

    // The table's side of swipe to delete.
    void showDeleteConfirmation(std::u16string title, std::function<void()> onDelete);
    void hideDeleteConfirmation();
    bool isShowingDeleteConfirmation() const;

    void layoutSubviews() override;
    std::string className() const override { return "TableViewCell"; }

private:
    void updateHighlight();
    CellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_, detailTextLabel_, accessoryLabel_;
    std::shared_ptr<ImageView> imageView_;
    Accessory accessoryType_ = Accessory::None;
    std::optional<Color> tintColor_;
    std::shared_ptr<View> accessoryView_, backgroundView_, selectedBackgroundView_;
    std::shared_ptr<UIButton> deleteButton_;
    bool selected_ = false, highlighted_ = false;
};

}  // namespace platform
