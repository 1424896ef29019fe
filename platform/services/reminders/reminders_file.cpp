/*
 * Keeps reminders and their lists in one libical VCALENDAR tree: lists are X- properties of the
 * root, reminders are its VTODO components, and queries read both from the tree anew. parse builds
 * the tree from text and puts it in order before it can be queried; serialize turns it back into
 * text. The put and remove methods edit the tree in place, and writing a reminder replaces the
 * properties the store owns while the rest of its VTODO stays. A Component owns the tree, and
 * copying a RemindersFile clones it.
 */
#include "platform/services/reminders/reminders_file.hpp"

#include <cstdio>
#include <cstring>
#include <random>
#include <map>
#include <set>

#include <libical/ical.h>

#include "platform/foundation/date.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
namespace {

constexpr const char* kListProperty = "X-RELLUMO-LIST";
constexpr const char* kListIdParameter = "X-RELLUMO-ID";
constexpr const char* kListSourceParameter = "X-RELLUMO-SOURCE";
constexpr const char* kReminderListProperty = "X-RELLUMO-LIST-ID";

// libical hands back null for a value that is absent, so callers here see absent and empty as the
// same empty string.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// libical keeps the position of a first/next walk inside the parent component. Collecting the
// pointers first lets callers remove components, or walk the same parent again, while they loop.
// The components still belong to the tree.
std::vector<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind) {
    std::vector<icalcomponent*> found;
    for (auto* c = icalcomponent_get_first_component(parent, kind); c; c = icalcomponent_get_next_component(parent, kind))
        found.push_back(c);
    return found;
}

// All X- properties share one libical kind, so they are told apart by name, compared exactly, case
// included. The result is a snapshot, in the order of the tree.
std::vector<icalproperty*> xProperties(icalcomponent* component, std::string_view name) {
    std::vector<icalproperty*> found;
    for (auto* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY))
        if (text(icalproperty_get_x_name(p)) == name) found.push_back(p);
    return found;
}

// The first parameter of that name wins. A missing one gives an empty string, which calendars()
// takes as a list without an id.
std::string xParameter(icalproperty* property, std::string_view name) {
    for (auto* a = icalproperty_get_first_parameter(property, ICAL_X_PARAMETER); a;
         a = icalproperty_get_next_parameter(property, ICAL_X_PARAMETER))
        if (text(icalparameter_get_xname(a)) == name) return text(icalparameter_get_xvalue(a));
    return {};
}

void removeProperties(icalcomponent* component, icalproperty_kind kind) {
    // Starts again from the first property after each removal, so no walk position outlives the
    // property it pointed to.
    while (auto* p = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, p);
        // Removing a property only detaches it; from then on it belongs to the caller and has to
        // be freed.
        icalproperty_free(p);
    }
}

void removeXProperties(icalcomponent* component, std::string_view name) {
    // Removing inside this loop works because xProperties has already finished its walk.
    for (auto* p : xProperties(component, name)) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
}

// The caller owns the result until it is added to a component. The name is copied into a
// std::string because a string_view need not end in a null.
icalproperty* newXProperty(std::string_view name, const std::string& value) {
    auto* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, std::string(name).c_str());
    return p;
}

void addXParameter(icalproperty* property, std::string_view name, const std::string& value) {
    auto* a = icalparameter_new_x(value.c_str());
    icalparameter_set_xname(a, std::string(name).c_str());
    // The property takes ownership of the parameter and frees it with itself.
    icalproperty_add_parameter(property, a);
}

// DATE-TIME values are made from their text: libical's own setters write a year after 3000 as
// 00000000T000000, and its time_t conversions stop before 1902. The text form holds the years 1 to 9999.
icalvalue* floatingValue(const DateComponents& c) {
    char text[32];
    // There is no trailing Z, so the value names a wall-clock time in no zone: 17 May 2024, 7:30
    // becomes "20240517T073000".
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return icalvalue_new_from_string(ICAL_DATETIME_VALUE, text);
}

icalvalue* utcValue(Date date) {
    std::string text = iso8601Utc(date);   // "2024-05-17T07:30:00Z" becomes "20240517T073000Z"
    // Only the separators go. The Z at the end stays, and it is what makes libical read the value
    // as UTC.
    std::erase(text, '-');
    std::erase(text, ':');
    return icalvalue_new_from_string(ICAL_DATETIME_VALUE, text.c_str());
}

icalproperty* dateTimeProperty(icalproperty_kind kind, icalvalue* value) {
    auto* p = icalproperty_new(kind);
    // The property takes over the value, so callers free neither on its own.
    icalproperty_set_value(p, value);
    return p;
}

// libical notes each property it cannot read as an X-LIC-ERROR, again at every parse: keep each
// note once, so that reading and writing a file does not make it grow.
void dropRepeatedErrors(icalcomponent* root) {
    // An explicit stack visits the root and all components below it.
    std::vector<icalcomponent*> pending{root};
    while (!pending.empty()) {
        icalcomponent* component = pending.back();
        pending.pop_back();
        // Starts empty for each component, so the same note in two different reminders is kept in
        // both.
        std::set<std::string> seen;
        std::vector<icalproperty*> repeated;
        for (auto* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
             p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
            // The _r form returns a buffer that the caller must free, so the text is copied out
            // before that.
            char* line = icalproperty_as_ical_string_r(p);
            std::string text = line ? line : "";
            icalmemory_free_buffer(line);
            // insert reports false for a line already seen. The repeat is only noted here and
            // removed after the walk, which would otherwise lose its place.
            if (!seen.insert(std::move(text)).second) repeated.push_back(p);
        }
        for (auto* p : repeated) {
            icalcomponent_remove_property(component, p);
            icalproperty_free(p);
        }
        for (auto* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
            pending.push_back(c);
    }
}

DateComponents componentsOf(const icaltimetype& t) {
    // A DATE value has no time of day and counts as midnight: 20240517 becomes 2024-05-17
    // 00:00:00.
    return DateComponents{t.year, t.month, t.day, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
                          t.is_date ? 0 : t.second};
}

// The instant a property's time names: UTC as written, a TZID in that zone,
// floating (or an unknown zone) in the device's.
Date instantOf(const icaltimetype& t, icalproperty* property) {
    if (icaltime_is_utc(t)) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        // libical's own conversion, for what the exact form does not take (a leap second).
        return parseIso8601Utc(text).value_or(Date{static_cast<double>(icaltime_as_timet(t))});
    }
    TimeZone zone = TimeZone::device();
    if (auto* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER))
        if (auto named = TimeZone::named(text(icalparameter_get_tzid(tzid)))) zone = *named;
    return date(componentsOf(t), zone);
}

// A relative trigger such as -PT15M carries a duration and a null time, so it does not count as
// absolute. readTodo passes over such alarms and writeTodo leaves them in place.
bool isAbsoluteAlarm(icalcomponent* alarm) {
    auto* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    return trigger && !icaltime_is_null_time(icalproperty_get_trigger(trigger).time);
}

// Gives the first match. parse gives reminders distinct ids, so for a parsed file the first match
// is the only one.
icalcomponent* findTodo(icalcomponent* root, std::string_view id) {
    for (auto* todo : children(root, ICAL_VTODO_COMPONENT))
        if (text(icalcomponent_get_uid(todo)) == id) return todo;
    return nullptr;
}

icalproperty* findList(icalcomponent* root, std::string_view id) {
    for (auto* p : xProperties(root, kListProperty))
        if (xParameter(p, kListIdParameter) == id) return p;
    return nullptr;
}

void ensureHeader(icalcomponent* root) {
    // Adds only what is missing, so a file written by another program keeps its own PRODID.
    // iCalendar requires both properties.
    if (!icalcomponent_get_first_property(root, ICAL_VERSION_PROPERTY))
        icalcomponent_add_property(root, icalproperty_new_version("2.0"));
    if (!icalcomponent_get_first_property(root, ICAL_PRODID_PROPERTY))
        icalcomponent_add_property(root, icalproperty_new_prodid("-//Rellumo//Reminders//EN"));
}

// A text as the file will hold it once written: libical writes no carriage return, so a bare
// one read from another program's file stands for the line break it is taken for on writing.
// Byte by byte, so that bytes that are not UTF-8 stay as they are.
std::optional<std::string> withoutCarriageReturns(const char* value) {
    // No value means there is nothing to change, and the callers then leave the property
    // untouched.
    if (!value || !std::strchr(value, '\r')) return std::nullopt;
    std::string kept;
    for (const char* c = value; *c; ++c) {
        // In "a\r\nb" the return is dropped and the line feed that follows is kept; "a\rb" becomes
        // "a\nb". For a return at the very end, c[1] is the terminating null, so it becomes a line
        // break too.
        if (*c != '\r') kept += *c;
        else if (c[1] != '\n') kept += '\n';
    }
    return kept;
}

constexpr icalproperty_kind kTodoTexts[] = {ICAL_UID_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY};

// Changes ASCII letters only, whatever the locale. iCalendar names are case-insensitive, so
// "begin" has to match "BEGIN".
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A TEXT value's escapes read as libical reads them.
std::string unescapedText(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // A lone backslash at the end of the value is dropped.
        if (++i >= raw.size()) break;
        switch (raw[i]) {
            case 'n': case 'N': out += '\n'; break;
            case 't': case 'T': out += '\t'; break;
            case 'r': case 'R': out += '\r'; break;
            case 'b': case 'B': out += '\b'; break;
            case 'f': case 'F': out += '\f'; break;
            case ';': case ',': case '"': case '\\': out += raw[i]; break;
            // An unknown escape becomes one space and its letter is lost: "a\,b\q" reads as "a,b
            // ".
            default: out += ' ';
        }
    }
    return out;
}

// The texts of each reminder (VTODO) of the calendar, read from the file's own lines: libical
// drops the blanks that end a line, which end a text that ends in a blank.
using TodoTexts = std::map<icalproperty_kind, std::string>;
// Gives one entry for each VTODO directly inside a VCALENDAR, in file order, which lets
// keepTextsAsWritten pair entries with components by position.
std::vector<TodoTexts> todoTextsOf(std::string_view source) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= source.size();) {
        std::size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Undoes line folding: a line that starts with a blank continues the one before it,
        // without that first blank. "SUMMARY:Buy mi" followed by " lk" gives "SUMMARY:Buy milk".
        // Blanks at the end of a line are kept, since they are what this pass is for.
        if (!lines.empty() && !line.empty() && (line.front() == ' ' || line.front() == '\t'))
            lines.back().append(line.substr(1));
        else
            lines.emplace_back(line);
        at = end + 1;
    }
    std::vector<TodoTexts> todos;
    std::vector<std::string> open;
    for (const std::string& line : lines) {
        const std::size_t nameEnd = line.find_first_of(";:");
        if (nameEnd == std::string::npos) continue;
        const std::string name = upper(std::string_view(line).substr(0, nameEnd));
        // A colon inside a quoted parameter does not start the value: in
        // SUMMARY;ALTREP="cid:1":Milk the value is "Milk".
        bool quoted = false;
        std::size_t colon = std::string::npos;
        for (std::size_t i = nameEnd; i < line.size() && colon == std::string::npos; ++i) {
            if (line[i] == '"') quoted = !quoted;
            else if (line[i] == ':' && !quoted) colon = i;
        }
        if (colon == std::string::npos) continue;
        const std::string_view value = std::string_view(line).substr(colon + 1);
        if (name == "BEGIN") {
            // Blanks after the component's name are ignored. If the value is all blanks, npos + 1
            // wraps to 0 and the name is empty.
            open.push_back(upper(value.substr(0, value.find_last_not_of(" \t") + 1)));
            // The depth must be exactly two. An alarm inside a reminder sits at depth three, so
            // its DESCRIPTION is not taken for the reminder's notes.
            if (open.size() == 2 && open[0] == "VCALENDAR" && open[1] == "VTODO") todos.emplace_back();
        } else if (name == "END") {
            if (!open.empty()) open.pop_back();
        } else if (open.size() == 2 && open[0] == "VCALENDAR" && open[1] == "VTODO") {
            // try_emplace keeps the first text of a kind when a property is repeated, matching the
            // first property that keepTextsAsWritten looks up.
            for (icalproperty_kind kind : kTodoTexts)
                if (name == icalproperty_kind_to_string(kind)) todos.back().try_emplace(kind, unescapedText(value));
        }
    }
    return todos;
}

// Gives each reminder's texts as its lines hold them, where libical read them shortened.
void keepTextsAsWritten(icalcomponent* root, std::string_view source) {
    std::vector<icalcomponent*> todos = children(root, ICAL_VTODO_COMPONENT);
    std::vector<TodoTexts> texts = todoTextsOf(source);
    // If the two readings disagree on the number of reminders, positions no longer pair up, and
    // the texts stay as libical read them.
    if (texts.size() != todos.size()) return;
    for (std::size_t i = 0; i < todos.size(); ++i)
        for (const auto& [kind, written] : texts[i]) {
            icalproperty* p = icalcomponent_get_first_property(todos[i], kind);
            icalvalue* value = p ? icalproperty_get_value(p) : nullptr;
            if (!value || icalvalue_isa(value) != ICAL_TEXT_VALUE) continue;
            // For example, read "Milk" and written "Milk  " restores the two spaces, while written
            // "Milk x" changes nothing.
            const std::string read = text(icalvalue_get_text(value));
            // Only the blanks libical cut off are put back.
            if (written.size() > read.size() && written.starts_with(read) &&
                written.find_first_not_of(" \t", read.size()) == std::string::npos)
                icalvalue_set_text(value, written.c_str());
        }
}

// The texts the store reads (ids, titles, notes, lists) read as they will be written back, so
// that writing the file changes no reminder's text or id.
void keepWrittenTexts(icalcomponent* root) {
    for (auto* list : xProperties(root, kListProperty))
        if (auto kept = withoutCarriageReturns(icalproperty_get_x(list))) icalproperty_set_x(list, kept->c_str());
    for (auto* todo : children(root, ICAL_VTODO_COMPONENT)) {
        for (auto kind : {ICAL_UID_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY})
            for (auto* p = icalcomponent_get_first_property(todo, kind); p; p = icalcomponent_get_next_property(todo, kind)) {
                icalvalue* value = icalproperty_get_value(p);
                if (!value || icalvalue_isa(value) != ICAL_TEXT_VALUE) continue;
                if (auto kept = withoutCarriageReturns(icalvalue_get_text(value))) icalvalue_set_text(value, kept->c_str());
            }
        for (auto* list : xProperties(todo, kReminderListProperty))
            if (auto kept = withoutCarriageReturns(icalproperty_get_x(list))) icalproperty_set_x(list, kept->c_str());
    }
}

Reminder readTodo(icalcomponent* todo, const std::vector<ReminderCalendar>& lists) {
    Reminder r;
    r.id = text(icalcomponent_get_uid(todo));
    r.title = u16(text(icalcomponent_get_summary(todo)));
    auto listIds = xProperties(todo, kReminderListProperty);
    std::string listId = listIds.empty() ? std::string() : text(icalproperty_get_x(listIds.front()));
    // A reminder whose list id is missing or unknown is shown in the first list, or with an empty
    // id when there are no lists. The tree itself is not changed by this.
    bool known = false;
    for (const auto& list : lists) known = known || list.id == listId;
    r.calendarId = known ? listId : (lists.empty() ? std::string() : lists.front().id);

    if (auto* due = icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) {
        icaltimetype t = icalproperty_get_due(due);
        // A date or a time without a zone is taken as the wall-clock time it states. A UTC or
        // zoned time is converted to the device's zone: with the device at UTC+2, 07:30Z becomes
        // 09:30.
        bool floating = t.is_date || (!icaltime_is_utc(t) && !icalproperty_get_first_parameter(due, ICAL_TZID_PARAMETER));
        if (!icaltime_is_null_time(t))
            r.due = floating ? componentsOf(t) : gregorian(instantOf(t, due), TimeZone::device());
    }
    for (auto* alarm : children(todo, ICAL_VALARM_COMPONENT)) {
        if (!isAbsoluteAlarm(alarm)) continue;
        auto* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        r.alarms.push_back(instantOf(icalproperty_get_trigger(trigger).time, trigger));
    }
    if (auto* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY)) {
        int value = icalproperty_get_priority(priority);
        // iCalendar priorities run from 0 to 9, where 0 means undefined; a value outside that
        // range is read as 0. writeTodo writes no PRIORITY for 0.
        r.priority = value >= 0 && value <= 9 ? value : 0;
    }
    if (auto* description = icalcomponent_get_first_property(todo, ICAL_DESCRIPTION_PROPERTY))
        r.notes = u16(text(icalproperty_get_description(description)));
    if (auto* status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY))
        r.completed = icalproperty_get_status(status) == ICAL_STATUS_COMPLETED;
    // Comes after STATUS so that a COMPLETED time marks the reminder as done even when the status
    // is missing or says otherwise.
    if (auto* completed = icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY)) {
        r.completed = true;
        r.completionDate = instantOf(icalproperty_get_completed(completed), completed);
    }
    return r;
}

// The bytes to write for a text: what the file holds already when the text is the one read from
// it, so that bytes that are not UTF-8 stay as they were.
std::string bytesFor(icalcomponent* todo, icalproperty_kind kind, std::u16string_view text) {
    std::string wanted = utf8(RemindersFile::keptText(text));
    icalproperty* p = icalcomponent_get_first_property(todo, kind);
    icalvalue* value = p ? icalproperty_get_value(p) : nullptr;
    if (!value || icalvalue_isa(value) != ICAL_TEXT_VALUE) return wanted;
    std::string held = platform::text(icalvalue_get_text(value));
    // If the bytes differ but decode to the same UTF-16, the text was not edited, so the held
    // bytes go back. If they decode differently, the new text wins.
    return held != wanted && u16(held) == u16(wanted) ? held : wanted;
}

// Replaces the properties the store owns; everything else in the VTODO stays.
void writeTodo(icalcomponent* todo, const Reminder& r, Date stamp) {
    // Title and notes are worked out first, because bytesFor compares them with the old
    // properties, which the loop below frees.
    const std::string title = bytesFor(todo, ICAL_SUMMARY_PROPERTY, r.title);
    const std::optional<std::string> notes =
        r.notes ? std::optional(bytesFor(todo, ICAL_DESCRIPTION_PROPERTY, *r.notes)) : std::nullopt;
    for (auto kind : {ICAL_UID_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_DUE_PROPERTY, ICAL_PRIORITY_PROPERTY,
                      ICAL_DESCRIPTION_PROPERTY, ICAL_STATUS_PROPERTY, ICAL_COMPLETED_PROPERTY, ICAL_DTSTAMP_PROPERTY})
        removeProperties(todo, kind);
    removeXProperties(todo, kReminderListProperty);
    for (auto* alarm : children(todo, ICAL_VALARM_COMPONENT))
        if (isAbsoluteAlarm(alarm)) {
            icalcomponent_remove_component(todo, alarm);
            icalcomponent_free(alarm);
        }

    icalcomponent_add_property(todo, icalproperty_new_uid(r.id.c_str()));
    icalcomponent_add_property(todo, dateTimeProperty(ICAL_DTSTAMP_PROPERTY, utcValue(stamp)));
    icalcomponent_add_property(todo, icalproperty_new_summary(title.c_str()));
    icalcomponent_add_property(todo, newXProperty(kReminderListProperty, r.calendarId));
    // Written without a zone, so a due time that was read from UTC or a named zone is stored from
    // here on as the device's wall-clock time.
    if (r.due) icalcomponent_add_property(todo, dateTimeProperty(ICAL_DUE_PROPERTY, floatingValue(*r.due)));
    if (r.priority != 0) icalcomponent_add_property(todo, icalproperty_new_priority(r.priority));
    if (notes) icalcomponent_add_property(todo, icalproperty_new_description(notes->c_str()));
    icalcomponent_add_property(todo, icalproperty_new_status(r.completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    // The date is written only for a completed reminder: readTodo takes any COMPLETED property as
    // done, so a leftover date would complete an open reminder at the next read.
    if (r.completed && r.completionDate)
        icalcomponent_add_property(todo, dateTimeProperty(ICAL_COMPLETED_PROPERTY, utcValue(*r.completionDate)));
    for (Date at : r.alarms) {
        auto* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        auto* property = dateTimeProperty(ICAL_TRIGGER_PROPERTY, utcValue(at));
        // A TRIGGER is a duration by default, so an absolute time has to be declared with
        // VALUE=DATE-TIME.
        icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATETIME));
        icalcomponent_add_property(alarm, property);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // iCalendar requires a DISPLAY alarm to have a description, and the reminder's title
        // serves as that.
        icalcomponent_add_property(alarm, icalproperty_new_description(title.c_str()));
        icalcomponent_add_component(todo, alarm);
    }
}

}  // namespace

// Sole owner of a component tree: freeing the root frees everything below it. Copying is disabled
// so that no tree is freed twice.
struct RemindersFile::Component {
    icalcomponent* c;
    explicit Component(icalcomponent* component) : c(component) {}
    ~Component() { icalcomponent_free(c); }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
};

RemindersFile::RemindersFile() : root_(std::make_unique<Component>(icalcomponent_new(ICAL_VCALENDAR_COMPONENT))) {
    ensureHeader(root_->c);
}

RemindersFile::RemindersFile(std::unique_ptr<Component> root) : root_(std::move(root)) {}

// The clone is deep, so edits to one file do not show in the other.
RemindersFile::RemindersFile(const RemindersFile& other)
    : root_(std::make_unique<Component>(icalcomponent_new_clone(other.root_->c))) {}

RemindersFile& RemindersFile::operator=(const RemindersFile& other) {
    if (this != &other) root_ = std::make_unique<Component>(icalcomponent_new_clone(other.root_->c));
    return *this;
}

// The moves and the destructor are defaulted here because unique_ptr needs the complete Component
// type to delete it. A moved-from file has no root, so it may only be assigned to or destroyed.
RemindersFile::RemindersFile(RemindersFile&&) noexcept = default;
RemindersFile& RemindersFile::operator=(RemindersFile&&) noexcept = default;
RemindersFile::~RemindersFile() = default;

std::optional<RemindersFile> RemindersFile::parse(std::string_view source) {
    // A blank source counts as a new, empty calendar and not as a failure.
    if (source.find_first_not_of(" \t\r\n") == std::string_view::npos) return RemindersFile();
    // libical reads up to a null, which a string_view does not promise to have.
    std::string terminated(source);
    icalcomponent* parsed = icalparser_parse_string(terminated.c_str());
    if (!parsed) return std::nullopt;
    // Wrapped before the kind is checked, so the early return below frees the tree. Text with
    // several calendars fails that check, as libical gathers them under a root of another kind.
    auto root = std::make_unique<Component>(parsed);
    if (icalcomponent_isa(parsed) != ICAL_VCALENDAR_COMPONENT) return std::nullopt;
    ensureHeader(parsed);
    dropRepeatedErrors(parsed);
    // This has to come before keepWrittenTexts: it compares libical's reading with the source, and
    // a return already turned into a line break would no longer match.
    keepTextsAsWritten(parsed, source);
    keepWrittenTexts(parsed);
    // Every reminder needs an id of its own: saving one of two that share a UID would overwrite the other.
    std::set<std::string> ids;
    for (auto* todo : children(parsed, ICAL_VTODO_COMPONENT)) {
        std::string id = text(icalcomponent_get_uid(todo));
        // The first reminder with an id keeps it and later ones get a new one: A, A, B becomes A,
        // a new id, B. Ids are compared after keepWrittenTexts, since two that differ only in
        // their carriage returns are the same once written.
        if (id.empty() || ids.contains(id)) {
            removeProperties(todo, ICAL_UID_PROPERTY);
            id = makeIdentifier();
            icalcomponent_add_property(todo, icalproperty_new_uid(id.c_str()));
        }
        ids.insert(std::move(id));
    }
    return RemindersFile(std::move(root));
}

namespace {

std::string written(icalcomponent* root) {
    char* s = icalcomponent_as_ical_string_r(root);
    std::string result = text(s);
    icalmemory_free_buffer(s);
    return result;
}

// The TEXT values below the component that hold a backspace or a form feed, which libical
// leaves out when it writes them.
std::vector<icalvalue*> textsWithDroppedControls(icalcomponent* component) {
    std::vector<icalvalue*> found;
    for (auto* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        icalvalue* value = icalproperty_get_value(p);
        if (value && icalvalue_isa(value) == ICAL_TEXT_VALUE && std::strpbrk(text(icalvalue_get_text(value)).c_str(), "\b\f"))
            found.push_back(value);
    }
    for (auto* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        // Recurses, so texts at any depth are found, such as an alarm's description inside a
        // reminder.
        auto below = textsWithDroppedControls(c);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

void replaceAll(std::string& in, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement is never itself replaced. The
    // text to look for must not be empty.
    for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + with.size()))
        in.replace(at, what.size(), with);
}

}  // namespace

std::string RemindersFile::serialize() const {
    std::string plain = written(root_->c);
    if (textsWithDroppedControls(root_->c).empty()) return plain;
    // Each goes out as a stand-in character the text does not hold (a noncharacter, which
    // folding keeps whole), then becomes its escape: libical reads "\b" and "\f" back.
    std::vector<std::string> standIns;
    for (char32_t c = 0xFDD0; c <= 0xFDEF && standIns.size() < 2; ++c) {
        std::string standIn = utf8(std::u16string(1, static_cast<char16_t>(c)));
        if (plain.find(standIn) == std::string::npos) standIns.push_back(std::move(standIn));
    }
    // Without two unused characters the plain form is returned, which leaves those control
    // characters out.
    if (standIns.size() < 2) return plain;
    Component copy(icalcomponent_new_clone(root_->c));
    for (icalvalue* value : textsWithDroppedControls(copy.c)) {
        std::string held = text(icalvalue_get_text(value));
        replaceAll(held, "\b", standIns[0]);
        replaceAll(held, "\f", standIns[1]);
        icalvalue_set_text(value, held.c_str());
    }
    std::string result = written(copy.c);
    // The escapes are put in after writing because libical would escape a backslash set in the
    // value, and the text would read back as a backslash and a letter.
    replaceAll(result, standIns[0], "\\b");
    replaceAll(result, standIns[1], "\\f");
    return result;
}

std::vector<ReminderCalendar> RemindersFile::calendars() const {
    std::vector<ReminderCalendar> lists;
    for (auto* p : xProperties(root_->c, kListProperty)) {
        ReminderCalendar list{xParameter(p, kListIdParameter), u16(text(icalproperty_get_x(p))),
                              xParameter(p, kListSourceParameter)};
        // A list without an id is left out here but stays in the tree and is written back.
        if (!list.id.empty()) lists.push_back(std::move(list));
    }
    return lists;
}

std::vector<Reminder> RemindersFile::reminders() const {
    // Read once for all reminders. Their order matters, as the first list takes in reminders whose
    // own list is unknown.
    auto lists = calendars();
    std::vector<Reminder> found;
    for (auto* todo : children(root_->c, ICAL_VTODO_COMPONENT)) found.push_back(readTodo(todo, lists));
    return found;
}

bool RemindersFile::hasCalendar(std::string_view id) const { return findList(root_->c, id) != nullptr; }

bool RemindersFile::hasReminder(std::string_view id) const { return findTodo(root_->c, id) != nullptr; }

void RemindersFile::putCalendar(const ReminderCalendar& calendar) {
    auto* replacement = newXProperty(kListProperty, utf8(calendar.title));
    addXParameter(replacement, kListIdParameter, calendar.id);
    addXParameter(replacement, kListSourceParameter, calendar.source);
    // A replaced list goes to the end of the root's properties: with lists A and B, putting A
    // again gives B, A. That can change which list is first and so takes in reminders of unknown
    // lists.
    if (auto* old = findList(root_->c, calendar.id)) {
        icalcomponent_remove_property(root_->c, old);
        icalproperty_free(old);
    }
    icalcomponent_add_property(root_->c, replacement);
}

void RemindersFile::putReminder(const Reminder& reminder, Date stamp) {
    // An existing VTODO is updated in place, which keeps the properties and relative alarms the
    // store does not own.
    icalcomponent* todo = findTodo(root_->c, reminder.id);
    if (!todo) {
        todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_component(root_->c, todo);
    }
    writeTodo(todo, reminder, stamp);
}

bool RemindersFile::removeReminder(std::string_view id) {
    icalcomponent* todo = findTodo(root_->c, id);
    if (!todo) return false;
    // Detaching hands the component over to this method, which then has to free it.
    icalcomponent_remove_component(root_->c, todo);
    icalcomponent_free(todo);
    return true;
}

std::u16string RemindersFile::keptText(std::u16string_view text) {
    std::u16string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The same rule as withoutCarriageReturns, for UTF-16: "a\r\nb\r" becomes "a\nb\n".
        // bytesFor applies it before comparing a text with the one held.
        if (text[i] != u'\r') {
            kept += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != u'\n') {
            kept += u'\n';
        }
    }
    return kept;
}

// The upper bound is 10000-01-01T00:00:00Z and is excluded, so fractions of the last second of
// 9999 still fit. NaN fails both comparisons.
bool RemindersFile::canHold(Date date) {
    // 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z: four digits of year.
    return date.secondsSince1970 >= -62135596800.0 && date.secondsSince1970 < 253402300800.0;
}

std::string RemindersFile::makeIdentifier() {
    std::random_device random;
    unsigned char b[16];
    for (auto& byte : b) byte = static_cast<unsigned char>(random());
    // Marks a random (version 4) UUID: the high half of this byte becomes 4, so 0xAB turns into
    // 0x4B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    // Sets the top two bits to the standard UUID variant, so 0xFF turns into 0xBF and this group
    // starts with 8, 9, A or B.
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating null.
    char out[37];
    std::snprintf(out, sizeof out, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

}  // namespace platform
