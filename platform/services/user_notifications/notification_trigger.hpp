#pragma once
// When a notification's calendar trigger fires.
//
// A one-shot trigger fires once, at its full date (year to second) in the
// zone. A repeating trigger fires every day at its hour, minute and second
// in the zone, from the first such moment on; its year, month and day are
// not read. A time of day that a daylight-saving change skips or repeats
// fires where the zone's conversion puts it (once a day either way).

#include <optional>

#include "platform/foundation/date.hpp"

namespace platform {

// Whether the components name a real date (one-shot) or time of day (repeating).
bool isValidTrigger(const DateComponents& trigger, bool repeats);

// The first moment at or after `notBefore` at which the trigger fires;
// nullopt for a one-shot trigger that lies before it.
std::optional<Date> nextTriggerDate(const DateComponents& trigger, bool repeats, Date notBefore, const TimeZone& zone);

}  // namespace platform
