#include "platform/services/user_notifications/notification_trigger.hpp"

namespace platform {

bool isValidTrigger(const DateComponents& trigger, bool repeats) {
    bool time = trigger.hour >= 0 && trigger.hour <= 23 && trigger.minute >= 0 && trigger.minute <= 59 &&
                trigger.second >= 0 && trigger.second <= 59;
    if (!time || repeats) return time;
    if (trigger.month < 1 || trigger.month > 12 || trigger.day < 1) return false;
    // date() carries an overflowing day into the next month; a real day comes back unchanged.
    DateComponents noon{trigger.year, trigger.month, trigger.day, 12, 0, 0};
    return gregorian(date(noon, TimeZone::utc()), TimeZone::utc()) == noon;
}

std::optional<Date> nextTriggerDate(const DateComponents& trigger, bool repeats, Date notBefore, const TimeZone& zone) {
    if (!repeats) {
        Date at = date(trigger, zone);
        if (at < notBefore) return std::nullopt;
        return at;
    }
    DateComponents today = gregorian(notBefore, zone);
    DateComponents at{today.year, today.month, today.day, trigger.hour, trigger.minute, trigger.second};
    Date candidate = date(at, zone);
    if (candidate < notBefore) {
        ++at.day;   // carried into the next month or year by date()
        candidate = date(at, zone);
    }
    return candidate;
}

}  // namespace platform
