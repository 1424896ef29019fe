#include "document/action_sheet_date_picker.hpp"

#include "platform/foundation/run_loop.hpp"
#include "platform/geometry/geometry.hpp"

namespace document {

using platform::Rect;

namespace {

constexpr int kSheetMinuteInterval = 5;

}  // namespace

ActionSheetDatePicker::ActionSheetDatePicker(Passkey, std::optional<std::u16string> title, DatePickerMode mode,
                                             std::optional<platform::Date> selectedDate,
                                             std::u16string rightButtonTitle, std::u16string leftButtonTitle,
                                             SuccessAction action, QuillonOrigin origin, CancelAction cancelAction)
    : AbstractQuillon(std::move(action), std::move(cancelAction), std::move(origin), std::move(rightButtonTitle),
                      std::move(leftButtonTitle)),
      selectedDate_(selectedDate.value_or(platform::now())),
      datePickerMode_(mode) {
    setTitle(std::move(title));
}

std::shared_ptr<ActionSheetDatePicker> ActionSheetDatePicker::withNewTitle(
    std::optional<std::u16string> title, DatePickerMode mode, std::optional<platform::Date> selectedDate,
    std::u16string rightButtonTitle, std::u16string leftButtonTitle, SuccessAction action, QuillonOrigin origin,
    CancelAction cancelAction) {
    auto picker = std::make_shared<ActionSheetDatePicker>(Passkey{}, std::move(title), mode, selectedDate,
                                                          std::move(rightButtonTitle), std::move(leftButtonTitle),
                                                          std::move(action), std::move(origin), std::move(cancelAction));
    picker->didInitialise();
    return picker;
}

std::shared_ptr<ActionSheetDatePicker> ActionSheetDatePicker::withTitle(std::optional<std::u16string> title,
                                                                        DatePickerMode mode,
                                                                        std::optional<platform::Date> selectedDate,
                                                                        SuccessAction action, QuillonOrigin origin,
                                                                        CancelAction cancelAction) {
    return withNewTitle(std::move(title), mode, selectedDate, {}, {}, std::move(action), std::move(origin),
                        std::move(cancelAction));
}

std::shared_ptr<ActionSheetDatePicker> ActionSheetDatePicker::withTitle(std::optional<std::u16string> title,
                                                                        DatePickerMode mode,
                                                                        std::optional<platform::Date> selectedDate,
                                                                        DoneBlock doneBlock, CancelBlock cancelBlock,
                                                                        QuillonOrigin origin) {
    auto picker = withTitle(std::move(title), mode, selectedDate, SuccessAction{}, std::move(origin), CancelAction{});
    picker->onActionSheetDone = std::move(doneBlock);
    picker->onActionSheetCancel = std::move(cancelBlock);
    return picker;
}

std::shared_ptr<ActionSheetDatePicker> ActionSheetDatePicker::withNewTitle(
    std::optional<std::u16string> title, DatePickerMode mode, std::optional<platform::Date> selectedDate,
    std::u16string rightButtonTitle, std::u16string leftButtonTitle, DoneBlock doneBlock, CancelBlock cancelBlock,
    QuillonOrigin origin) {
    auto picker = withNewTitle(std::move(title), mode, selectedDate, std::move(rightButtonTitle),
                               std::move(leftButtonTitle), SuccessAction{}, std::move(origin), CancelAction{});
    picker->onActionSheetDone = std::move(doneBlock);
    picker->onActionSheetCancel = std::move(cancelBlock);
    return picker;
}

std::shared_ptr<ActionSheetDatePicker> ActionSheetDatePicker::showPickerWithTitle(
    std::optional<std::u16string> title, DatePickerMode mode, std::optional<platform::Date> selectedDate,
    DoneBlock doneBlock, CancelBlock cancelBlock, QuillonOrigin origin) {
    auto picker = withTitle(std::move(title), mode, selectedDate, std::move(doneBlock), std::move(cancelBlock),
                            std::move(origin));
    picker->setMinuteInterval(kSheetMinuteInterval);
    picker->showQuillon();
    return picker;
}

std::shared_ptr<ActionSheetDatePicker> ActionSheetDatePicker::showNewPickerWithTitle(
    std::optional<std::u16string> title, DatePickerMode mode, std::optional<platform::Date> selectedDate,
    std::u16string rightButtonTitle, std::u16string leftButtonTitle, DoneBlock doneBlock, CancelBlock cancelBlock,
    QuillonOrigin origin) {
    auto picker = withNewTitle(std::move(title), mode, selectedDate, std::move(rightButtonTitle),
                               std::move(leftButtonTitle), std::move(doneBlock), std::move(cancelBlock),
                               std::move(origin));
    picker->setMinuteInterval(kSheetMinuteInterval);
    return picker;
}

std::shared_ptr<platform::View> ActionSheetDatePicker::configuredPickerView() {
    auto picker = std::make_shared<DatePicker>(systemAtLeast14() ? Rect(0, 65, 350, 320) : Rect(0, 40, 320, 216));
    picker->setDatePickerMode(datePickerMode_);
    picker->setMaximumDate(maximumDate_);
    picker->setMinimumDate(minimumDate_);
    picker->setMinuteInterval(minuteInterval_);
    picker->setTimeZone(timeZone_);
    if (systemAtLeast14()) picker->setPreferredDatePickerStyle(DatePickerStyle::Inline);
    picker->setDate(selectedDate_, false);
    std::weak_ptr<AbstractQuillon> weak = weak_from_this();
    picker->addTarget(platform::ControlEvent::ValueChanged, [weak](platform::Control& control) {
        if (auto self = weak.lock())
            static_cast<ActionSheetDatePicker&>(*self).eventForDatePicker(static_cast<DatePicker&>(control));
    });
    setPickerView(picker);
    return picker;
}

void ActionSheetDatePicker::eventForDatePicker(DatePicker& picker) {
    selectedDate_ = picker.date();
    duration_ = picker.countDownDuration();
}

void ActionSheetDatePicker::notifySuccess(const QuillonOrigin& origin) {
    if (onActionSheetDone) {
        onActionSheetDone(*this, selectedDate_, origin);
    } else if (successAction()) {
        if (datePickerMode_ == DatePickerMode::CountDownTimer)
            successAction()(platform::Value(duration_), origin);
        else
            successAction()(platform::Value(selectedDate_), origin);
    } else {
        failAssertion("Invalid target/action ( (null) / (null) ) combination used for Quillon");
    }
}

void ActionSheetDatePicker::notifyCancel(const QuillonOrigin& origin) {
    if (onActionSheetCancel)
        onActionSheetCancel(*this);
    else
        AbstractQuillon::notifyCancel(origin);
}

}  // namespace document
