/*
 * Builds both text fields once with the cell and gives them their frames only in layoutSubviews,
 * so they follow the content view whenever its size changes.
 */
#include "settings/screens/to_do_cell.hpp"

namespace settings {
namespace {

constexpr double kInset = 8, kNameHeight = 30, kQueryHeight = 24;

// The field draws no border or background of its own, so the cell shows through and the pair reads
// as plain text until it is edited.
std::shared_ptr<ToDoCell::Field> makeField(int tag, double fontSize, platform::Color color) {
    auto field = std::make_shared<ToDoCell::Field>();
    field->setTag(tag);
    field->border = platform::BorderStyle::None;
    field->setBackgroundColor(platform::Color::clear());
    field->setOpaque(false);
    field->setFont(platform::Font::system(fontSize));
    field->setTextColor(color);
    field->autocapitalization = platform::Autocapitalization::None;
    field->autocorrectionType = 1;   // off: queries are not prose
    field->setClearButtonMode(platform::ViewMode::WhileEditing);
    return field;
}

}  // namespace

ToDoCell::ToDoCell(std::string reuseIdentifier)
    : TableViewCell(platform::CellStyle::Default, std::move(reuseIdentifier)),
      toDoTextField_(makeField(kNameTag, 17, platform::Color::dynamic(platform::Color::white(0), platform::Color::white(1)))),
      toDoTextField1_(makeField(kQueryTag, 14, platform::Color::white(0.5))) {
    selectionStyle = platform::SelectionStyle::None;
    contentView().addSubview(toDoTextField_);
    contentView().addSubview(toDoTextField1_);
}

void ToDoCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Measured after the base layout, so a content view resized there is read at its new size.
    platform::Rect content = contentView().bounds();
    double width = content.size.width - kMargin - kInset;
    toDoTextField_->setFrame(platform::Rect(kMargin, kInset, width, kNameHeight));
    // The query runs from 8 + 30 + 2 = 40 to 64, which leaves 8 of the 72 in kRowHeight below it,
    // equal to the inset above.
    toDoTextField1_->setFrame(platform::Rect(kMargin, kInset + kNameHeight + 2, width, kQueryHeight));
}

}  // namespace settings
