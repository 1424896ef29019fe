#include "document/alarm_picker.hpp"

#include <algorithm>
#include <utility>

#include "browser/path_view_controller.hpp"
#include "browser/path_view_wrapper.hpp"
#include "document/action_sheet_date_picker.hpp"
#include "document/alarm_tag.hpp"
#include "document/document_defaults.hpp"
#include "document/progress_alert.hpp"
#include "document/item_alarms.hpp"
#include "document/item_commands.hpp"
#include "document/open_document.hpp"
#include "model/tag.hpp"
#include "model/tree.hpp"
#include "outline_view/default_tags.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/window.hpp"
#include "support/window_modes.hpp"

namespace document {
namespace {

bool remindersMode() { return platform::UserDefaults::standard().boolean(AppleRemindersOption); }

struct SheetButtons {
    std::u16string done, cancel;
};

// From system 14 the sheet's buttons say what they do to this item.
SheetButtons sheetButtons(bool hasAlarm, bool reminders) {
    if (hasAlarm)
        return reminders ? SheetButtons{u"Change Reminder", u"Remove Reminder"}
                         : SheetButtons{u"Change Alarm", u"Remove Alarm"};
    return {reminders ? u"Add Reminder" : u"Add Alarm", u"Cancel"};
}

}  // namespace

AlarmPicker::AlarmPicker(OpenDocument& document, ItemCommands& commands) : document_(document), commands_(commands) {}

AlarmPicker::~AlarmPicker() = default;

void AlarmPicker::reminder() {
    const std::vector<model::Section*> selected = commands_.selectedSections();
    if (selected.empty()) return;
    std::shared_ptr<browser::PathViewWrapper> wrapper = document_.pathViewController()->pathViewWrapper();
    if (!wrapper) return;
    std::shared_ptr<platform::View> title = wrapper->pathView().shared_from_this();

    const std::optional<model::Tag> alarm = selected.front()->tagWithOnlyName(AlarmTagName);
    // A value in neither form gives no date: the picker then starts now.
    const std::optional<platform::Date> start =
        alarm ? alarmDateFromTagValue(alarm->value().value_or(u"")) : std::optional(platform::now());
    auto alive = alive_.watch();

    if (!platform::Application::shared().device().systemAtLeast(14)) {
        // The sheet presents and closes itself; a tap outside it changes nothing.
        quillon_ = ActionSheetDatePicker::showPickerWithTitle(
            platform::localized(u"Notification"), DatePickerMode::DateAndTime, start,
            [this, alive](ActionSheetDatePicker&, platform::Date date, const QuillonOrigin&) {
                if (!alive.expired()) dateIsSelected(date);
            },
            [this, alive](ActionSheetDatePicker&) {
                if (!alive.expired()) cancelNotification();
            },
            title);
        return;
    }

    const SheetButtons buttons = sheetButtons(alarm.has_value(), remindersMode());
    quillon_ = ActionSheetDatePicker::showNewPickerWithTitle(
        u"", DatePickerMode::DateAndTime, start, buttons.done, buttons.cancel,
        [this, alive](ActionSheetDatePicker&, platform::Date date, const QuillonOrigin&) {
            if (alive.expired()) return;
            dateIsSelected(date);
            dismissDatePicker();
        },
        [this, alive](ActionSheetDatePicker&) {
            if (alive.expired()) return;
            cancelNotification();
            dismissDatePicker();
        },
        title);
    platform::UIViewController* presenter = datePickerPresenter();
    if (!presenter) return;
    pickerVC_ = std::make_shared<platform::UIViewController>();
    std::shared_ptr<platform::View> sheet = quillon_->bringActionSheetMasterView();
    pickerVC_->setView(sheet);
    pickerVC_->preferredContentSize = sheet->frame().size;
    pickerHost_ = std::make_shared<platform::NavigationController>(pickerVC_);
    pickerHost_->setNavigationBarHidden(true, false);
    // The popover takes its size from the controller it shows.
    pickerHost_->preferredContentSize = pickerVC_->preferredContentSize;
    pickerHost_->modalPresentationStyle = platform::PresentationStyle::Popover;
    pickerHost_->popover().sourceView = title.get();
    pickerHost_->popover().sourceRect = title->bounds();
    presenter->present(pickerHost_, true);
}

platform::UIViewController* AlarmPicker::datePickerPresenter() const {
    platform::Window* shown = document_.window();
    platform::UIViewController* root = shown ? shown->rootViewController().get() : nullptr;
    if (!root || document_.windowMode() == shell::WindowModeLocalDoc) return root;
    // A single document's screen is itself presented over the system document browser.
    return root->presentedViewController() ? root->presentedViewController() : root;
}

void AlarmPicker::dismissDatePicker() {
    if (!pickerHost_) return;
    if (platform::UIViewController* presenter = pickerHost_->presentingViewController()) presenter->dismiss(true);
}

void AlarmPicker::dateIsSelected(platform::Date date) {
    const std::vector<model::Section*> selected = commands_.selectedSections();
    if (selected.empty() || !document_.tree()) return;
    std::vector<model::WeakSectionPtr> items;
    for (model::Section* item : selected) items.push_back(item->shared_from_this());

    if (remindersMode()) {
        // Without the reminder the item keeps the alarm it had.
        if (!document_.alarms().isAccessToEventStoreGranted()) {
            presentAlarmAlert(platform::localized(u"No Access to Reminders"),
                              platform::localized(u"The alarm was not set: this app may not use your reminders. "
                                                  u"Allow it access to reminders, or turn off reminders in the "
                                                  u"advanced settings to get alarms as notifications."));
            return;
        }
        if (platform::Result<void> saved = document_.alarms().addReminder(*selected.front(), date); !saved) {
            presentAlarmAlert(platform::localized(u"The Reminder Was Not Made"), saved.error().localizedDescription);
            return;
        }
        tagWithAlarm(items, date, false);
        return;
    }
    document_.alarms().addNotification(
        *selected.front(), date, [this, alive = alive_.watch(), items, date](std::optional<platform::Error> error) {
            if (alive.expired()) return;
            if (error) {
                presentAlarmAlert(platform::localized(u"The Alarm Was Not Set"), error->localizedDescription);
                return;
            }
            tagWithAlarm(items, date, true);
        });
}

void AlarmPicker::tagWithAlarm(const std::vector<model::WeakSectionPtr>& items, platform::Date date,
                                      bool firstHasNewNotification) {
    const std::u16string tagText = std::u16string(AlarmTagName) + u"(" + alarmTagValue(date) + u")";
    commands_.runItemCommand(platform::localized(u"Alarm"), false, [&] {
        bool first = true;
        for (const model::WeakSectionPtr& weak : items) {
            const bool isFirst = std::exchange(first, false);
            model::SectionPtr item = weak.lock();
            // Gone from the outline while the notification was being scheduled.
            if (!item || item->tree() != document_.tree()) continue;
            if (std::optional<model::Tag> old = item->tagWithOnlyName(AlarmTagName)) {
                if (isFirst && firstHasNewNotification)
                    item->removeTag(*old);
                else
                    document_.alarms().cancelAlarm(*item);
            }
            item->tagWithName(tagText, true);
        }
    });
}

void AlarmPicker::cancelNotification() {
    const std::vector<model::Section*> selected = commands_.selectedSections();
    const bool anyAlarm = std::any_of(selected.begin(), selected.end(), [](const model::Section* item) {
        return item->tagWithOnlyName(AlarmTagName) || item->tagWithOnlyName(u"done");
    });
    if (!anyAlarm) return;
    commands_.runItemCommand(platform::localized(u"Remove Alarm"), false, [&] {
        for (model::Section* item : selected) document_.alarms().cancelAlarm(*item);
    });
}

void AlarmPicker::presentAlarmAlert(std::u16string title, std::u16string message) {
    // The next turn, once the sheet has begun to close: the alert waits for it to go.
    platform::RunLoop::main().post([this, alive = alive_.watch(), title = std::move(title),
                                    message = std::move(message)]() mutable {
        if (alive.expired()) return;
        platform::UIViewController* presenter = datePickerPresenter();
        if (!presenter) return;
        auto alert = platform::AlertController::make(std::move(title), std::move(message), platform::AlertStyle::Alert);
        alert->addAction(u"OK", platform::ActionStyle::Default);
        topPresented(*presenter).present(alert, true);
    });
}

}  // namespace document
