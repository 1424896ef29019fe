/*
 * Builds the cell for a row that edits one setting as text and writes the text back to the model
 * while the user types. cell() makes a fresh field each time, fills it from the model and becomes
 * its delegate; the field's EditingChanged action then leads to store(), and its delegate calls
 * handle Return and the end of editing. The row holds the field only weakly, so it must withdraw
 * as delegate before it loses track of a field.
 */
#include "settings/table/if_text_cell_controller.hpp"

#include <cmath>
#include <limits>

#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/foundation/value_conversions.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace settings {
namespace {

// What a number formatter reads: whole numbers stay integers.
std::optional<platform::Value> numberIn(std::u16string_view text) {
    std::optional<double> number = platform::parseDecimalDot(text);
    if (!number) return std::nullopt;
    // Below 9.0e15 a double holds every whole number exactly, so the cast changes nothing: a
    // parsed 12.0 is stored as the integer 12, while 1.5 or a larger number stays a double.
    if (std::trunc(*number) == *number && std::fabs(*number) < 9.0e15)
        return platform::Value(static_cast<long long>(*number));
    return platform::Value(*number);
}

}  // namespace

IFTextCellController::IFTextCellController(std::u16string label, std::u16string placeholder, std::string key,
                                           std::shared_ptr<IFCellModel> model)
    : label_(std::move(label)), placeholder_(std::move(placeholder)), key_(std::move(key)), model_(std::move(model)) {}

IFTextCellController::~IFTextCellController() {
    // The cell may keep the field alive after this row is gone, and the field's delegate would
    // then point at a destroyed object.
    if (auto field = field_.lock(); field && field->delegate == this) field->delegate = nullptr;
}

std::shared_ptr<platform::TableViewCell> IFTextCellController::cell(platform::TableView& tableView,
                                                                    platform::IndexPath) {
    auto cell = IFControlTableViewCell::reusable(tableView, "TextDataCell");
    cell->selectionStyle = platform::SelectionStyle::None;
    cell->textLabel().setText(label_);
    styleRowLabel(cell->textLabel());

    platform::TextInput::setDefaultKeyboardAppearance(
        platform::UserDefaults::standard().boolean(shell::DarkNightKeyboard) ? platform::KeyboardAppearance::Dark
                                                                             : platform::KeyboardAppearance::Default);

    auto field = std::make_shared<platform::TextField>(platform::Rect({0, 0}, kFieldSize));
    field->setAutoresizingMask(platform::autoresizing::FlexibleWidth);
    field->border = platform::BorderStyle::None;
    field->setBackgroundColor(platform::Color::clear());
    field->setOpaque(false);
    field->setText(platform::stringValue(model_->objectForKey(key_)).value_or(u""));
    field->setPlaceholder(placeholder_);
    field->setFont(shell::theme().font());
    field->setAlignment(enabled ? platform::Alignment::Left : platform::Alignment::Right);
    field->setEditable(enabled);
    platform::Color color = valueTextColor(kInkShade);
    field->setTextColor(color);
    field->setTintColor(color);
    field->returnKeyType = returnKeyType;
    field->keyboardType = keyboardType;
    field->autocapitalization = autocapitalizationType;
    field->autocorrectionType = autocorrectionType;
    field->secureTextEntry = secureTextEntry;
    field->setClearButtonMode(clearButtonMode);
    field->delegate = this;
    // The field can outlive the row, so the action locks a weak reference and does nothing once
    // the row is gone.
    field->addTarget(platform::ControlEvent::EditingChanged, [row = weakRow(this)](platform::Control& control) {
        if (auto self = row.lock()) self->store(static_cast<platform::TextField&>(control));
    });
    // field_ is the only link to the field made before, so that field must let go of this row
    // before the link is overwritten.
    if (auto previous = field_.lock(); previous && previous->delegate == this) previous->delegate = nullptr;
    field_ = field;
    cell->setView(field);
    return cell;
}

void IFTextCellController::store(platform::TextField& field) {
    if (numericValues)
        model_->setObject(numberIn(field.text()), key_);
    else
        model_->setObject(platform::Value(field.text()), key_);
    // Runs after the model was written, so the action can read the new value there.
    if (updateAction) updateAction(field);
}

bool IFTextCellController::shouldReturn(platform::TextInput& field) {
    field.resignFirstResponder();
    return true;
}

void IFTextCellController::didEndEditing(platform::TextInput& field) {
    if (endEditingAction) endEditingAction(field);
}

}  // namespace settings
