#pragma once
// The "alarm" tag of an item: its value is the alarm's date and time as
// "yyyy-MM-dd HH:mm" in the device's time zone. The value is written into a
// synced file that other devices read, so it is always written and read in
// the POSIX locale on the Gregorian calendar, whatever the device's own.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/date.hpp"

namespace document {

inline constexpr std::u16string_view AlarmTagName = u"alarm";

const platform::DateFormatter& alarmDateFormatter();
// The 12-hour form ("yyyy-MM-dd, hh:mm:ss a") older alarms and reminders were written in.
const platform::DateFormatter& olderAlarmDateFormatter();

std::u16string alarmTagValue(platform::Date date);
// The date a value names: the current form, else the older one; an empty
// value means now. Nullopt for a value in neither form.
std::optional<platform::Date> alarmDateFromTagValue(std::u16string_view value);

}  // namespace document
