#include "document/date_picker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/path.hpp"
#include "platform/graphics/text_layout.hpp"

namespace document {

using platform::Color;
using platform::Date;
using platform::DateComponents;
using platform::Point;
using platform::Rect;

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kTapSlop = 10;
constexpr double kSidePadding = 16;
constexpr double kStepperWidth = 32, kTimeValueWidth = 40, kColonWidth = 12;

int floorMod(int value, int modulus) { return ((value % modulus) + modulus) % modulus; }

// Calendar arithmetic on whole days, free of any zone's daylight saving.
int daysIn(int year, int month) {
    auto utc = platform::TimeZone::utc();
    Date first = platform::date({year, month, 1, 12, 0, 0}, utc);
    Date next = platform::date({year, month + 1, 1, 12, 0, 0}, utc);
    return static_cast<int>(std::lround((next.secondsSince1970 - first.secondsSince1970) / kSecondsPerDay));
}

std::u16string ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string number(int value, bool twoDigits = false) {
    char text[16];
    std::snprintf(text, sizeof text, twoDigits ? "%02d" : "%d", value);
    return ascii(text);
}

Color labelColour() { return Color::dynamic(Color::white(0), Color::white(1)); }
Color dimmedColour() { return Color::dynamic(Color::white(0.55), Color::white(0.5)); }
Color tintColour() { return Color::systemBlue(); }

void drawCentred(platform::Context& context, const std::u16string& text, Rect rect, platform::Font font,
                 Color colour, platform::Alignment alignment = platform::Alignment::Center) {
    platform::TextStyle style;
    style.font = font;
    style.color = colour;
    style.alignment = alignment;
    style.lineBreak = platform::LineBreak::TruncateTail;
    platform::TextLayout layout(text, style, rect.size.width);
    layout.draw(context, {rect.minX(), rect.midY() - layout.size().height / 2});
}

}  // namespace

DatePicker::DatePicker(Rect frame) : Control(frame), date_(platform::now()) {
    DateComponents shown = platform::gregorian(date_, zone());
    displayedMonth_ = {shown.year, shown.month, 1, 0, 0, 0};
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    setNeedsDisplay();
}

void DatePicker::setPreferredDatePickerStyle(DatePickerStyle style) {
    preferredStyle_ = style;
    setNeedsDisplay();
}

DatePickerStyle DatePicker::datePickerStyle() const {
    bool calendarMode = mode_ == DatePickerMode::Date || mode_ == DatePickerMode::DateAndTime;
    return preferredStyle_ == DatePickerStyle::Inline && calendarMode ? DatePickerStyle::Inline
                                                                      : DatePickerStyle::Wheels;
}

void DatePicker::setDate(Date date, bool) {
    date_ = clamped(date);
    DateComponents shown = platform::gregorian(date_, zone());
    displayedMonth_ = {shown.year, shown.month, 1, 0, 0, 0};
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
    minimumDate_ = date;
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
    maximumDate_ = date;
    setDate(date_);
}

void DatePicker::setMinuteInterval(int interval) {
    minuteInterval_ = interval >= 1 && interval <= 30 && 60 % interval == 0 ? interval : 1;
    setNeedsDisplay();
}

void DatePicker::setCountDownDuration(double seconds) {
    countDownDuration_ = std::clamp(std::floor(seconds / 60) * 60, 0.0, kSecondsPerDay - 60);
    setNeedsDisplay();
}

void DatePicker::setTimeZone(std::optional<platform::TimeZone> zone) {
    timeZone_ = std::move(zone);
    setDate(date_);
}

platform::TimeZone DatePicker::zone() const { return timeZone_.value_or(platform::TimeZone::device()); }

Date DatePicker::clamped(Date date) const {
    if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
    if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
    return date;
}

DateComponents DatePicker::shownComponents() const {
    DateComponents shown = platform::gregorian(date_, zone());
    if (mode_ == DatePickerMode::CountDownTimer) {
        int minutes = static_cast<int>(countDownDuration_ / 60);
        shown.hour = minutes / 60;
        shown.minute = minutes % 60;
    }
    shown.minute -= shown.minute % minuteInterval_;
    shown.second = 0;
    return shown;
}

DateComponents DatePicker::stepped(DateComponents shown, Component component, int steps) const {
    switch (component) {
        case Component::Date: {
            // Through the calendar, so months and years carry.
            Date noon = platform::date({shown.year, shown.month, shown.day + steps, 12, 0, 0}, zone());
            DateComponents day = platform::gregorian(noon, zone());
            shown.year = day.year;
            shown.month = day.month;
            shown.day = day.day;
            break;
        }
        case Component::Month: shown.month = floorMod(shown.month - 1 + steps, 12) + 1; break;
        case Component::Day: shown.day = floorMod(shown.day - 1 + steps, daysIn(shown.year, shown.month)) + 1; break;
        case Component::Year: shown.year += steps; break;
        case Component::Hour: shown.hour = floorMod(shown.hour + steps, 24); break;
        case Component::Minute: shown.minute = floorMod(shown.minute + steps * minuteInterval_, 60); break;
    }
    shown.day = std::min(shown.day, daysIn(shown.year, shown.month));
    return shown;
}

bool DatePicker::choose(const DateComponents& components, bool report) {
    if (mode_ == DatePickerMode::CountDownTimer) {
        double duration = components.hour * 3600.0 + components.minute * 60.0;
        if (duration == countDownDuration_) return false;
        countDownDuration_ = duration;
    } else {
        Date chosen = clamped(platform::date(components, zone()));
        if (chosen == date_) return false;
        date_ = chosen;
    }
    setNeedsDisplay();
    if (report) sendActions(platform::ControlEvent::ValueChanged);
    return true;
}

std::vector<DatePicker::WheelColumn> DatePicker::wheelColumns() const {
    std::vector<std::pair<Component, double>> shares;
    switch (mode_) {
        case DatePickerMode::DateAndTime:
            shares = {{Component::Date, 0.5}, {Component::Hour, 0.25}, {Component::Minute, 0.25}};
            break;
        case DatePickerMode::Date:
            shares = {{Component::Month, 0.4}, {Component::Day, 0.2}, {Component::Year, 0.4}};
            break;
        case DatePickerMode::Time:
        case DatePickerMode::CountDownTimer: shares = {{Component::Hour, 0.5}, {Component::Minute, 0.5}}; break;
    }
    std::vector<WheelColumn> columns;
    double x = 0, width = bounds().size.width, height = bounds().size.height;
    for (auto [component, share] : shares) {
        columns.push_back({component, Rect(x, 0, width * share, height)});
        x += width * share;
    }
    return columns;
}

std::u16string DatePicker::wheelText(Component component, int offset) const {
    DateComponents value = stepped(shownComponents(), component, offset);
    bool countDown = mode_ == DatePickerMode::CountDownTimer;
    switch (component) {
        case Component::Date:
            return platform::DateFormatter::fixed("EEE d MMM", zone()).string(platform::date(value, zone()));
        case Component::Month:
            return platform::DateFormatter::fixed("MMMM", zone()).string(platform::date(value, zone()));
        case Component::Day: return number(value.day);
        case Component::Year: return number(value.year);
        case Component::Hour: return countDown ? number(value.hour) + u" h" : number(value.hour);
        case Component::Minute: return countDown ? number(value.minute) + u" min" : number(value.minute, true);
    }
    return {};
}

bool DatePicker::stepWheel(const WheelColumn& column, int steps, bool report) {
    return steps != 0 && choose(stepped(shownComponents(), column.component, steps), report);
}

// The calendar.

Rect DatePicker::dayGridRect() const {
    double top = kInlineHeaderHeight + kInlineWeekdayHeight;
    double bottom = bounds().size.height - (mode_ == DatePickerMode::DateAndTime ? kInlineTimeRowHeight : 0);
    return Rect(0, top, bounds().size.width, std::max(0.0, bottom - top));
}

int DatePicker::firstWeekdayOfDisplayedMonth() const {
    Date first = platform::date({displayedMonth_.year, displayedMonth_.month, 1, 12, 0, 0}, platform::TimeZone::utc());
    // 1 January 1970 was a Thursday; weeks start on Sunday.
    return floorMod(static_cast<int>(std::floor(first.secondsSince1970 / kSecondsPerDay)) + 4, 7);
}

int DatePicker::daysInDisplayedMonth() const { return daysIn(displayedMonth_.year, displayedMonth_.month); }

Rect DatePicker::dayCellRect(int day) const {
    Rect grid = dayGridRect();
    int index = firstWeekdayOfDisplayedMonth() + day - 1;
    double width = grid.size.width / 7, height = grid.size.height / 6;
    return Rect(grid.minX() + (index % 7) * width, grid.minY() + (index / 7) * height, width, height);
}

Rect DatePicker::monthArrowRect(int direction) const {
    double width = bounds().size.width;
    return Rect(width - (direction < 0 ? 2 : 1) * kInlineHeaderHeight, 0, kInlineHeaderHeight, kInlineHeaderHeight);
}

Rect DatePicker::timeStepperRect(Component component, int direction) const {
    double unit = kStepperWidth * 2 + kTimeValueWidth;
    double x = bounds().size.width - kSidePadding - 2 * unit - kColonWidth;
    if (component == Component::Minute) x += unit + kColonWidth;
    if (direction > 0) x += kStepperWidth + kTimeValueWidth;
    return Rect(x, bounds().size.height - kInlineTimeRowHeight, kStepperWidth, kInlineTimeRowHeight);
}

void DatePicker::tapCalendar(Point p) {
    for (int direction : {-1, 1}) {
        if (platform::contains(monthArrowRect(direction), p)) {
            displayedMonth_.month += direction;
            displayedMonth_ = platform::gregorian(
                platform::date({displayedMonth_.year, displayedMonth_.month, 1, 12, 0, 0}, platform::TimeZone::utc()),
                platform::TimeZone::utc());
            displayedMonth_ = {displayedMonth_.year, displayedMonth_.month, 1, 0, 0, 0};
            setNeedsDisplay();
            return;
        }
    }
    if (mode_ == DatePickerMode::DateAndTime) {
        for (Component component : {Component::Hour, Component::Minute})
            for (int direction : {-1, 1})
                if (platform::contains(timeStepperRect(component, direction), p)) {
                    choose(stepped(shownComponents(), component, direction));
                    return;
                }
    }
    for (int day = 1; day <= daysInDisplayedMonth(); ++day) {
        if (platform::contains(dayCellRect(day), p)) {
            DateComponents shown = shownComponents();
            choose({displayedMonth_.year, displayedMonth_.month, day, shown.hour, shown.minute, 0});
            return;
        }
    }
}

// Touches: a tap picks, a vertical drag turns the wheel under it.

void DatePicker::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    Control::touchesBegan(touches, event);
    if (touches.empty() || !enabled()) return;
    Point p = touches.front()->location(this);
    touchStart_ = p;
    draggedColumn_.reset();
    stepsDragged_ = 0;
    changedByDrag_ = false;
    if (datePickerStyle() == DatePickerStyle::Wheels)
        for (const WheelColumn& column : wheelColumns())
            if (platform::contains(column.frame, p)) draggedColumn_ = column;
}

void DatePicker::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    Control::touchesMoved(touches, event);
    if (touches.empty() || !touchStart_ || !draggedColumn_) return;
    double dragged = touchStart_->y - touches.front()->location(this).y;
    int steps = static_cast<int>(std::lround(dragged / kWheelRowHeight));
    if (steps != stepsDragged_) {
        changedByDrag_ |= stepWheel(*draggedColumn_, steps - stepsDragged_, false);
        stepsDragged_ = steps;
    }
}

void DatePicker::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    Control::touchesEnded(touches, event);
    if (touches.empty() || !touchStart_) return;
    Point p = touches.front()->location(this);
    bool tap = stepsDragged_ == 0 && std::hypot(p.x - touchStart_->x, p.y - touchStart_->y) < kTapSlop;
    touchStart_.reset();
    if (std::exchange(changedByDrag_, false)) sendActions(platform::ControlEvent::ValueChanged);
    if (!tap) return;
    if (datePickerStyle() == DatePickerStyle::Inline) return tapCalendar(p);
    if (draggedColumn_) {
        double centre = bounds().size.height / 2;
        stepWheel(*draggedColumn_, static_cast<int>(std::lround((p.y - centre) / kWheelRowHeight)));
    }
}

void DatePicker::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    Control::touchesCancelled(touches, event);
    touchStart_.reset();
    draggedColumn_.reset();
    if (std::exchange(changedByDrag_, false)) sendActions(platform::ControlEvent::ValueChanged);
}

// Drawing.

void DatePicker::draw(platform::Context& context, Rect dirty) {
    Control::draw(context, dirty);
    if (datePickerStyle() == DatePickerStyle::Inline)
        drawCalendar(context);
    else
        drawWheels(context);
}

void DatePicker::drawWheels(platform::Context& context) {
    double height = bounds().size.height;
    double centreTop = (height - kWheelRowHeight) / 2;
    context.fillRect(Rect(8, centreTop, bounds().size.width - 16, kWheelRowHeight),
                     Color::dynamic(Color::white(0.93), Color::white(0.2)));
    int rowsEachSide = static_cast<int>(std::floor(centreTop / kWheelRowHeight));
    for (const WheelColumn& column : wheelColumns()) {
        for (int offset = -rowsEachSide; offset <= rowsEachSide; ++offset) {
            Rect row(column.frame.minX(), centreTop + offset * kWheelRowHeight, column.frame.size.width,
                     kWheelRowHeight);
            drawCentred(context, wheelText(column.component, offset), row, platform::Font::system(offset ? 17 : 20),
                        offset ? dimmedColour() : labelColour());
        }
    }
}

void DatePicker::drawCalendar(platform::Context& context) {
    double width = bounds().size.width;
    Date monthDate = platform::date({displayedMonth_.year, displayedMonth_.month, 1, 12, 0, 0}, zone());
    drawCentred(context, platform::DateFormatter::fixed("MMMM yyyy", zone()).string(monthDate),
                Rect(kSidePadding, 0, width - 2 * kSidePadding - 2 * kInlineHeaderHeight, kInlineHeaderHeight),
                platform::Font::boldSystem(17), labelColour(), platform::Alignment::Left);
    drawCentred(context, u"\u2039", monthArrowRect(-1), platform::Font::boldSystem(24), tintColour());
    drawCentred(context, u"\u203A", monthArrowRect(1), platform::Font::boldSystem(24), tintColour());

    static const char16_t* const kWeekdays[] = {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"};
    for (int i = 0; i < 7; ++i)
        drawCentred(context, kWeekdays[i], Rect(i * width / 7, kInlineHeaderHeight, width / 7, kInlineWeekdayHeight),
                    platform::Font::system(12), dimmedColour());

    DateComponents shown = shownComponents();
    bool shownMonth = shown.year == displayedMonth_.year && shown.month == displayedMonth_.month;
    for (int day = 1; day <= daysInDisplayedMonth(); ++day) {
        Rect cell = dayCellRect(day);
        bool selected = shownMonth && shown.day == day;
        if (selected) {
            double side = std::min(cell.size.width, cell.size.height) - 4;
            platform::Path circle;
            circle.addEllipse(Rect(cell.midX() - side / 2, cell.midY() - side / 2, side, side));
            context.fillPath(circle, tintColour());
        }
        drawCentred(context, number(day), cell, selected ? platform::Font::boldSystem(18) : platform::Font::system(18),
                    selected ? Color::white(1) : labelColour());
    }

    if (mode_ != DatePickerMode::DateAndTime) return;
    double rowTop = bounds().size.height - kInlineTimeRowHeight;
    drawCentred(context, u"Time", Rect(kSidePadding, rowTop, width / 3, kInlineTimeRowHeight),
                platform::Font::system(17), labelColour(), platform::Alignment::Left);
    for (Component component : {Component::Hour, Component::Minute}) {
        Rect minus = timeStepperRect(component, -1);
        drawCentred(context, u"\u2212", minus, platform::Font::system(20), tintColour());
        drawCentred(context, u"+", timeStepperRect(component, 1), platform::Font::system(20), tintColour());
        drawCentred(context, wheelText(component, 0), Rect(minus.maxX(), rowTop, kTimeValueWidth, kInlineTimeRowHeight),
                    platform::Font::system(17), labelColour());
    }
    Rect hourPlus = timeStepperRect(Component::Hour, 1);
    drawCentred(context, u":", Rect(hourPlus.maxX(), rowTop, kColonWidth, kInlineTimeRowHeight),
                platform::Font::system(17), labelColour());
}

}  // namespace document
