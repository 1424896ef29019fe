#pragma once
// The settings the document screen owns, with their registered defaults.

#include <string_view>

namespace document {

// Done tags carry today's date as their value.
inline constexpr std::string_view AddDateToDoneTagKey = "AddDateToDoneTagKey";
// A left swipe on a row opens the reminder date picker instead of the context menu.
inline constexpr std::string_view SwipeToReminderOption = "SwipeToReminderOption";
// Alarms become reminders in the reminders list instead of local notifications.
inline constexpr std::string_view AppleRemindersOption = "AppleRemindersOption";
// The search filters at every keystroke.
inline constexpr std::string_view LiveSearchEnabledKey = "LiveSearchEnabledKey";
// The search of each document: an archived dictionary from path to search text.
inline constexpr std::string_view OpenDocumentSearchDefaultsKey = "OpenDocumentSearchDefaultsKey";

// Registers the defaults above and the default tags, once per platform context.
void registerDocumentDefaults();

}  // namespace document
