#include "platform/services/user_notifications/user_notification_center.hpp"

#include <algorithm>
#include <limits>

#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/json.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/user_notifications/notification_trigger.hpp"

namespace platform {
namespace {

// A timer asked to wait a millisecond or less fires on the next turn, up to that much early.
constexpr double kDueTolerance = 0.001;
// The desktop loop's timers count milliseconds in an int (about 24 days), so a
// later request is waited for in steps.
constexpr double kLongestWait = 7 * 24 * 3600;

Value encode(const NotificationRequest& request) {
    const DateComponents& t = request.trigger;
    Dict trigger{{"year", t.year}, {"month", t.month}, {"day", t.day},
                 {"hour", t.hour}, {"minute", t.minute}, {"second", t.second}};
    return Dict{{"identifier", request.identifier},
                {"title", request.content.title},
                {"body", request.content.body},
                {"userInfo", request.content.userInfo},
                {"defaultSound", request.content.defaultSound},
                {"trigger", std::move(trigger)},
                {"repeats", request.repeats}};
}

bool readString(const Value& entry, std::string_view key, std::u16string& out) {
    const Value* v = entry.find(key);
    if (!v || !v->asString()) return false;
    out = *v->asString();
    return true;
}

bool readBool(const Value& entry, std::string_view key, bool& out) {
    const Value* v = entry.find(key);
    if (!v || v->type() != Value::Type::Bool) return false;
    out = *v->asBool();
    return true;
}

bool readInt(const Value& entry, std::string_view key, int& out) {
    const Value* v = entry.find(key);
    if (!v || v->type() != Value::Type::Integer) return false;
    std::int64_t i = *v->asInteger();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

std::optional<NotificationRequest> decode(const Value& entry) {
    NotificationRequest request;
    const Value* userInfo = entry.find("userInfo");
    const Value* trigger = entry.find("trigger");
    if (!readString(entry, "identifier", request.identifier) || !readString(entry, "title", request.content.title) ||
        !readString(entry, "body", request.content.body) || !userInfo || !userInfo->asDict() ||
        !readBool(entry, "defaultSound", request.content.defaultSound) || !readBool(entry, "repeats", request.repeats) ||
        !trigger)
        return std::nullopt;
    request.content.userInfo = *userInfo->asDict();
    DateComponents& t = request.trigger;
    if (!readInt(*trigger, "year", t.year) || !readInt(*trigger, "month", t.month) || !readInt(*trigger, "day", t.day) ||
        !readInt(*trigger, "hour", t.hour) || !readInt(*trigger, "minute", t.minute) ||
        !readInt(*trigger, "second", t.second) || !isValidTrigger(t, request.repeats))
        return std::nullopt;
    return request;
}

// The whole list, or nothing when any part of it is unreadable.
std::optional<std::vector<NotificationRequest>> decodeAll(const Bytes& bytes) {
    auto parsed = parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed || !parsed->asArray()) return std::nullopt;
    std::vector<NotificationRequest> requests;
    for (const Value& entry : *parsed->asArray()) {
        auto request = decode(entry);
        if (!request) return std::nullopt;
        requests.push_back(std::move(*request));
    }
    return requests;
}

Error centreError(std::int64_t code, std::u16string description) {
    return Error{std::string(UNErrorDomain), code, std::move(description), {}};
}

}  // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    if (auto* centre = context().extension<UserNotificationCenter>()) return *centre;
    std::string file = path::append(context().container().root(), "Library/Notifications.json");
    return context().setExtension(std::make_unique<UserNotificationCenter>(std::move(file)));
}

UserNotificationCenter::UserNotificationCenter(std::string filePath)
    : filePath_(std::move(filePath)), loop_(context().runLoop()) {
    load();
}

UserNotificationCenter::~UserNotificationCenter() {
    if (timer_) timer_->invalidate();
}

void UserNotificationCenter::requestAuthorization(std::uint32_t,
                                                  std::function<void(bool, std::optional<Error>)> completion) {
    bool answer = answer_;
    later([this, answer, completion = std::move(completion)] {
        granted_ = answer;
        if (completion) completion(answer, std::nullopt);
        if (granted_) deliverMissed();
    });
}

void UserNotificationCenter::add(NotificationRequest request, std::function<void(std::optional<Error>)> completion) {
    auto finish = [this, &completion](std::optional<Error> error) {
        if (completion) later([completion = std::move(completion), error = std::move(error)] { completion(error); });
    };
    if (!granted_)
        return finish(centreError(un_error::NotificationsNotAllowed, u"Notifications are not allowed for this application."));
    if (!isValidTrigger(request.trigger, request.repeats))
        return finish(centreError(un_error::InvalidTrigger, u"The notification's trigger is not a valid date and time."));

    auto previous = scheduled_;
    auto same = std::find_if(scheduled_.begin(), scheduled_.end(),
                             [&](const Scheduled& s) { return s.request.identifier == request.identifier; });
    auto fireDate = nextTriggerDate(request.trigger, request.repeats, Date{loop_.now()}, TimeZone::device());
    if (!fireDate) {
        // Already past: nothing fires, and the request it replaces goes too.
        if (same != scheduled_.end()) scheduled_.erase(same);
    } else if (same != scheduled_.end()) {
        *same = Scheduled{std::move(request), *fireDate};
    } else {
        scheduled_.push_back(Scheduled{std::move(request), *fireDate});
    }
    if (auto saved = save(); !saved) {
        scheduled_ = std::move(previous);
        return finish(saved.error());
    }
    rearm();
    finish(std::nullopt);
}

void UserNotificationCenter::removePending(const std::vector<std::u16string>& identifiers) {
    auto removed = std::erase_if(scheduled_, [&](const Scheduled& s) {
        return std::find(identifiers.begin(), identifiers.end(), s.request.identifier) != identifiers.end();
    });
    if (removed == 0) return;
    if (auto saved = save(); !saved) systemLog(u"Cannot save the pending notifications: " + saved.error().localizedDescription);
    rearm();
}

void UserNotificationCenter::removeAllPending() {
    if (scheduled_.empty()) return;
    scheduled_.clear();
    if (auto saved = save(); !saved) systemLog(u"Cannot save the pending notifications: " + saved.error().localizedDescription);
    rearm();
}

std::vector<NotificationRequest> UserNotificationCenter::pending() const {
    std::vector<NotificationRequest> requests;
    for (const auto& s : scheduled_) requests.push_back(s.request);
    return requests;
}

void UserNotificationCenter::userTapped(const DeliveredNotification& notification) {
    if (!delegate) return;
    delegate->didReceive(NotificationResponse{notification, std::string(UNNotificationDefaultActionIdentifier)}, [] {});
}

void UserNotificationCenter::simulateTap(std::u16string identifier) {
    auto delivered = std::find_if(delivered_.rbegin(), delivered_.rend(),
                                  [&](const DeliveredNotification& d) { return d.request.identifier == identifier; });
    if (delivered != delivered_.rend()) return userTapped(DeliveredNotification(*delivered));
    auto pending = std::find_if(scheduled_.begin(), scheduled_.end(),
                                [&](const Scheduled& s) { return s.request.identifier == identifier; });
    if (pending != scheduled_.end()) userTapped(DeliveredNotification{pending->request, Date{loop_.now()}});
}

void UserNotificationCenter::load() {
    FileManager files;
    if (!files.stat(filePath_, true).exists) return;
    auto bytes = files.read(filePath_);
    auto requests = bytes ? decodeAll(*bytes) : std::nullopt;
    if (!requests) {
        // Keep what cannot be read for the user instead of saving over it.
        std::string aside = filePath_ + ".unreadable";
        (void)files.remove(aside);
        auto moved = files.move(filePath_, aside);
        systemLog(u16("The notifications file " + filePath_ + " cannot be read" +
                      (moved ? "; it was moved to " + aside : "") + ". Starting with no pending notifications."));
        return;
    }
    Date now{loop_.now()};
    TimeZone zone = TimeZone::device();
    bool dropped = false;
    for (auto& request : *requests) {
        auto fireDate = nextTriggerDate(request.trigger, request.repeats, now, zone);
        auto same = std::find_if(scheduled_.begin(), scheduled_.end(),
                                 [&](const Scheduled& s) { return s.request.identifier == request.identifier; });
        if (same != scheduled_.end()) {
            scheduled_.erase(same);   // a later entry replaces an earlier one, as add does
            dropped = true;
        }
        if (fireDate) {
            scheduled_.push_back(Scheduled{std::move(request), *fireDate});
        } else {
            // Due while the app was not running: shown once permission is there, dated when it fell due.
            if (auto due = nextTriggerDate(request.trigger, false, Date{-1e12}, zone))
                missed_.push_back(DeliveredNotification{std::move(request), *due});
            dropped = true;
        }
    }
    if (dropped)
        if (auto saved = save(); !saved)
            systemLog(u"Cannot save the pending notifications: " + saved.error().localizedDescription);
    rearm();
}

Result<void> UserNotificationCenter::save() const {
    Array entries;
    for (const auto& s : scheduled_) entries.push_back(encode(s.request));
    std::string text = toJson(Value(std::move(entries)), true);
    FileManager files;
    if (auto made = files.createDirectory(path::deletingLastComponent(filePath_), true); !made) return made.error();
    return files.writeAtomically(filePath_, BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void UserNotificationCenter::rearm() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (scheduled_.empty()) return;
    auto earliest = std::min_element(scheduled_.begin(), scheduled_.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.fireDate < b.fireDate;
    });
    double delay = std::clamp(earliest->fireDate.secondsSince1970 - loop_.now(), 0.0, kLongestWait);
    auto alive = alive_.watch();
    timer_ = loop_.scheduleTimer(delay, false, [this, alive](Timer&) {
        if (!alive.expired()) fireDue();
    });
}

void UserNotificationCenter::fireDue() {
    double now = loop_.now();
    TimeZone zone = TimeZone::device();
    std::vector<DeliveredNotification> due;
    bool removed = false;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->fireDate.secondsSince1970 > now + kDueTolerance) {
            ++it;
            continue;
        }
        due.push_back(DeliveredNotification{it->request, it->fireDate});
        if (it->request.repeats) {
            // The next day's time; a fire the clock has already passed by a day or more is skipped.
            Date after{std::max(it->fireDate.secondsSince1970 + 1, now)};
            it->fireDate = *nextTriggerDate(it->request.trigger, true, after, zone);
            ++it;
        } else {
            it = scheduled_.erase(it);
            removed = true;
        }
    }
    if (removed)
        if (auto saved = save(); !saved)
            systemLog(u"Cannot save the pending notifications: " + saved.error().localizedDescription);
    rearm();

    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    // The delegate may add or remove requests, or drop the centre, while it is told.
    auto alive = alive_.watch();
    for (const auto& notification : due) {
        if (alive.expired()) return;
        if (granted_) deliver(notification);
    }
}

void UserNotificationCenter::deliverMissed() {
    std::vector<DeliveredNotification> missed = std::move(missed_);
    missed_.clear();
    std::stable_sort(missed.begin(), missed.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    auto alive = alive_.watch();
    for (const auto& notification : missed) {
        if (alive.expired()) return;
        deliver(notification);
    }
}

void UserNotificationCenter::deliver(const DeliveredNotification& notification) {
    remember(notification);
    if (presenter && !presenter->appIsActive()) return presenter->showBanner(notification);
    if (!delegate) return;
    auto alive = alive_.watch();
    delegate->willPresent(notification, [this, alive, notification](PresentationOptions options) {
        if (alive.expired()) return;
        if ((options & presentation_option::Alert) && presenter) presenter->showBanner(notification);
    });
}

void UserNotificationCenter::remember(const DeliveredNotification& notification) {
    std::erase_if(delivered_, [&](const DeliveredNotification& d) {
        return d.request.identifier == notification.request.identifier;
    });
    if (delivered_.size() >= kDeliveredLimit) delivered_.erase(delivered_.begin());
    delivered_.push_back(notification);
}

void UserNotificationCenter::later(std::function<void()> work) {
    auto alive = alive_.watch();
    loop_.post([alive, work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

}  // namespace platform
