#pragma once
// The date kind of picker sheet: a date picker whose last date (or, counting
// down, duration) goes to the done block or the target's action.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "document/abstract_quillon.hpp"
#include "document/date_picker.hpp"
#include "platform/foundation/date.hpp"

namespace document {

class ActionSheetDatePicker : public AbstractQuillon {
public:
    using DoneBlock =
        std::function<void(ActionSheetDatePicker& picker, platform::Date selectedDate, const QuillonOrigin& origin)>;
    using CancelBlock = std::function<void(ActionSheetDatePicker& picker)>;

    // Made, with minutes in steps of 5, and shown in its own popover.
    static std::shared_ptr<ActionSheetDatePicker> showPickerWithTitle(std::optional<std::u16string> title,
                                                                      DatePickerMode mode,
                                                                      std::optional<platform::Date> selectedDate,
                                                                      DoneBlock doneBlock, CancelBlock cancelBlock,
                                                                      QuillonOrigin origin);
    // Made, with minutes in steps of 5, for the caller to present (bringActionSheetMasterView).
    static std::shared_ptr<ActionSheetDatePicker> showNewPickerWithTitle(
        std::optional<std::u16string> title, DatePickerMode mode, std::optional<platform::Date> selectedDate,
        std::u16string rightButtonTitle, std::u16string leftButtonTitle, DoneBlock doneBlock, CancelBlock cancelBlock,
        QuillonOrigin origin);

    // With no date the picker starts at the current time.
    static std::shared_ptr<ActionSheetDatePicker> withTitle(std::optional<std::u16string> title, DatePickerMode mode,
                                                            std::optional<platform::Date> selectedDate,
                                                            DoneBlock doneBlock, CancelBlock cancelBlock,
                                                            QuillonOrigin origin);
    static std::shared_ptr<ActionSheetDatePicker> withNewTitle(std::optional<std::u16string> title,
                                                               DatePickerMode mode,
                                                               std::optional<platform::Date> selectedDate,
                                                               std::u16string rightButtonTitle,
                                                               std::u16string leftButtonTitle, DoneBlock doneBlock,
                                                               CancelBlock cancelBlock, QuillonOrigin origin);
    static std::shared_ptr<ActionSheetDatePicker> withTitle(std::optional<std::u16string> title, DatePickerMode mode,
                                                            std::optional<platform::Date> selectedDate,
                                                            SuccessAction action, QuillonOrigin origin,
                                                            CancelAction cancelAction);
    static std::shared_ptr<ActionSheetDatePicker> withNewTitle(std::optional<std::u16string> title,
                                                               DatePickerMode mode,
                                                               std::optional<platform::Date> selectedDate,
                                                               std::u16string rightButtonTitle,
                                                               std::u16string leftButtonTitle, SuccessAction action,
                                                               QuillonOrigin origin, CancelAction cancelAction);

    platform::Date selectedDate() const { return selectedDate_; }
    DatePickerMode datePickerMode() const { return datePickerMode_; }
    double duration() const { return duration_; }
    const std::optional<platform::Date>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<platform::Date> date) { minimumDate_ = date; }
    const std::optional<platform::Date>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<platform::Date> date) { maximumDate_ = date; }
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int interval) { minuteInterval_ = interval; }
    const std::optional<platform::TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<platform::TimeZone> zone) { timeZone_ = std::move(zone); }

    DoneBlock onActionSheetDone;
    CancelBlock onActionSheetCancel;

    // The picker as configured, once the sheet was built.
    DatePicker* datePicker() const { return static_cast<DatePicker*>(pickerView()); }

protected:
    std::shared_ptr<platform::View> configuredPickerView() override;
    void notifySuccess(const QuillonOrigin& origin) override;
    void notifyCancel(const QuillonOrigin& origin) override;

private:
    struct Passkey {};

public:
    ActionSheetDatePicker(Passkey, std::optional<std::u16string> title, DatePickerMode mode,
                          std::optional<platform::Date> selectedDate, std::u16string rightButtonTitle,
                          std::u16string leftButtonTitle, SuccessAction action, QuillonOrigin origin,
                          CancelAction cancelAction);

private:
    void eventForDatePicker(DatePicker& picker);

    platform::Date selectedDate_;
    DatePickerMode datePickerMode_;
    double duration_ = 60;
    std::optional<platform::Date> minimumDate_, maximumDate_;
    int minuteInterval_ = 1;
    std::optional<platform::TimeZone> timeZone_;
};

}  // namespace document
