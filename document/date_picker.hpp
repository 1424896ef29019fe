#pragma once
// A date and time picker in the platform's manner: spinning wheels, or an
// inline month calendar with a time row. Programmatic changes send nothing;
// each change the user makes sends ValueChanged.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date.hpp"
#include "platform/ui/control.hpp"

namespace document {

// The platform's numbering.
enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };
// Automatic shows wheels. The calendar serves the date modes only; the
// time and count-down modes keep their wheels.
enum class DatePickerStyle { Automatic, Wheels, Inline };

class DatePicker : public platform::Control {
public:
    static constexpr double kWheelRowHeight = 32;
    static constexpr double kInlineHeaderHeight = 44, kInlineWeekdayHeight = 20, kInlineTimeRowHeight = 44;

    // Date: a whole day of the date-and-time wheels; Day: the day of the month.
    enum class Component { Date, Month, Day, Year, Hour, Minute };
    struct WheelColumn {
        Component component;
        platform::Rect frame;
    };

    explicit DatePicker(platform::Rect frame = {});

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    DatePickerStyle preferredDatePickerStyle() const { return preferredStyle_; }
    void setPreferredDatePickerStyle(DatePickerStyle style);
    // What shows: wheels or the calendar.
    DatePickerStyle datePickerStyle() const;

    platform::Date date() const { return date_; }
    // Kept within the limits; the calendar turns to the date's month.
    void setDate(platform::Date date, bool animated = false);
    const std::optional<platform::Date>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<platform::Date> date);
    const std::optional<platform::Date>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<platform::Date> date);
    int minuteInterval() const { return minuteInterval_; }
    // 1 to 30 and a divisor of 60; any other value gives 1.
    void setMinuteInterval(int interval);
    // Seconds, whole minutes below a day.
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds);
    // Unset: the device's zone.
    const std::optional<platform::TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<platform::TimeZone> zone);

    // Wheels: the columns, and the text `offset` rows from the selected one.
    std::vector<WheelColumn> wheelColumns() const;
    std::u16string wheelText(Component component, int offset) const;

    // Calendar: the month shown (day 1 of it), the cell of one of its days,
    // the arrows that turn the month (-1 back, +1 on) and the time row's
    // steppers (-1 down, +1 up).
    platform::DateComponents displayedMonth() const { return displayedMonth_; }
    platform::Rect dayCellRect(int day) const;
    platform::Rect monthArrowRect(int direction) const;
    platform::Rect timeStepperRect(Component component, int direction) const;

    void draw(platform::Context& context, platform::Rect dirty) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    std::string className() const override { return "DatePicker"; }

private:
    platform::TimeZone zone() const;
    platform::Date clamped(platform::Date date) const;
    // The components as the picker shows them: seconds dropped, minutes
    // down to the interval (the count-down mode: its duration).
    platform::DateComponents shownComponents() const;
    platform::DateComponents stepped(platform::DateComponents shown, Component component, int steps) const;
    // A user's change, kept within the limits; whether it changed anything.
    // A tap reports it at once; a dragged wheel when it comes to rest.
    bool choose(const platform::DateComponents& components, bool report = true);
    bool stepWheel(const WheelColumn& column, int steps, bool report = true);
    void tapCalendar(platform::Point point);
    platform::Rect dayGridRect() const;
    int firstWeekdayOfDisplayedMonth() const;
    int daysInDisplayedMonth() const;
    void drawWheels(platform::Context& context);
    void drawCalendar(platform::Context& context);

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    DatePickerStyle preferredStyle_ = DatePickerStyle::Automatic;
    platform::Date date_;
    std::optional<platform::Date> minimumDate_, maximumDate_;
    int minuteInterval_ = 1;
    double countDownDuration_ = 0;
    std::optional<platform::TimeZone> timeZone_;
    platform::DateComponents displayedMonth_;

    // The touch being followed: where it went down and the wheel it turns.
    std::optional<platform::Point> touchStart_;
    std::optional<WheelColumn> draggedColumn_;
    int stepsDragged_ = 0;
    bool changedByDrag_ = false;
};

}  // namespace document
