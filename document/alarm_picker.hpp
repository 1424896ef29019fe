#pragma once
// The alarms of an open document's selected items: the date picker sheet for
// the first one, the alarm tag, reminder or notification a chosen date
// gives, and their removal.

#include <memory>
#include <string>
#include <vector>

#include "model/section_ref.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/lifetime_token.hpp"

namespace model {
class Section;
}

namespace platform {
class NavigationController;
class UIViewController;
}  // namespace platform

namespace document {

class ActionSheetDatePicker;
class ItemCommands;
class OpenDocument;

class AlarmPicker {
public:
    AlarmPicker(OpenDocument& document, ItemCommands& commands);
    ~AlarmPicker();

    // The date picker sheet for the first selected item's alarm.
    void reminder();
    // The selected items get an alarm at the date: the first a reminder or
    // a notification, each the alarm tag in place of its old alarm. When the
    // reminder or notification cannot be made nothing changes, and an alert says why.
    void dateIsSelected(platform::Date date);
    // The selected items' alarms go; a done item loses its reminder or notification.
    void cancelNotification();
    // The sheet shown last, kept until the next one.
    const std::shared_ptr<ActionSheetDatePicker>& quillon() const { return quillon_; }

private:
    platform::UIViewController* datePickerPresenter() const;
    void dismissDatePicker();
    // The items (the first one first) get the date's alarm tag in one undo step, each old alarm
    // cancelled; the first item's new notification replaced its old one already.
    void tagWithAlarm(const std::vector<model::WeakSectionPtr>& items, platform::Date date,
                      bool firstHasNewNotification);
    // Shown once the sheet has gone.
    void presentAlarmAlert(std::u16string title, std::u16string message);

    OpenDocument& document_;
    ItemCommands& commands_;
    std::shared_ptr<ActionSheetDatePicker> quillon_;
    // From system 14: the sheet's host and the popover it is shown in.
    std::shared_ptr<platform::UIViewController> pickerVC_;
    std::shared_ptr<platform::NavigationController> pickerHost_;
    platform::LifetimeToken alive_;
};

}  // namespace document
