#include "document/alarm_tag.hpp"

#include "platform/foundation/run_loop.hpp"

namespace document {

const platform::DateFormatter& alarmDateFormatter() {
    static const platform::DateFormatter formatter = platform::DateFormatter::fixed("yyyy-MM-dd HH:mm");
    return formatter;
}

const platform::DateFormatter& olderAlarmDateFormatter() {
    static const platform::DateFormatter formatter = platform::DateFormatter::fixed("yyyy-MM-dd, hh:mm:ss a");
    return formatter;
}

std::u16string alarmTagValue(platform::Date date) { return alarmDateFormatter().string(date); }

std::optional<platform::Date> alarmDateFromTagValue(std::u16string_view value) {
    if (value.empty()) return platform::now();
    if (std::optional<platform::Date> date = alarmDateFormatter().parse(value)) return date;
    return olderAlarmDateFormatter().parse(value);
}

}  // namespace document
