#include "document/date_picker.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace document {
namespace {

using platform::Date;
using platform::DateComponents;
using platform::Point;
using platform::Rect;
using platform::TimeZone;

Date at(int year, int month, int day, int hour, int minute, int second = 0) {
    return platform::date({year, month, day, hour, minute, second}, TimeZone::utc());
}

Point middle(Rect r) { return {r.midX(), r.midY()}; }

class DatePickerTest : public platform::UiTestContext {
protected:
    DatePickerTest() : UiTestContext("ipad-14") {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
    }

    // A picker at the window's top left, starting at 15 December 2026 10:03:27 UTC.
    std::shared_ptr<DatePicker> showPicker(DatePickerMode mode, DatePickerStyle style, Rect frame) {
        auto picker = std::make_shared<DatePicker>(frame);
        picker->setTimeZone(TimeZone::utc());
        picker->setDatePickerMode(mode);
        picker->setPreferredDatePickerStyle(style);
        picker->setMinuteInterval(5);
        picker->setDate(at(2026, 12, 15, 10, 3, 27));
        picker->addTarget(platform::ControlEvent::ValueChanged, [this](platform::Control&) { ++changes; });
        root->view()->addSubview(picker);
        settle();
        return picker;
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
    platform::TouchInjector touches{*window, loop()};
    int changes = 0;
};

const Rect kWheels{0, 0, 320, 216};      // the centre row: y 92 to 124
const Rect kCalendar{0, 0, 350, 320};

TEST_F(DatePickerTest, WheelsShowMinutesInStepsOfTheIntervalAndKeepTheDateUntilTheUserTurnsOne) {
    auto picker = showPicker(DatePickerMode::DateAndTime, DatePickerStyle::Automatic, kWheels);
    EXPECT_EQ(picker->datePickerStyle(), DatePickerStyle::Wheels);
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Minute, 0), u"00");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Minute, 1), u"05");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Minute, -1), u"55");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Hour, 0), u"10");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Date, 0), u"Tue 15 Dec");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Date, 17), u"Fri 1 Jan");
    EXPECT_EQ(picker->date(), at(2026, 12, 15, 10, 3, 27));   // what shows is rounded, the date is not
    EXPECT_EQ(changes, 0);
}

TEST_F(DatePickerTest, TapsAndDragsTurnTheWheelUnderThem) {
    auto picker = showPicker(DatePickerMode::DateAndTime, DatePickerStyle::Wheels, kWheels);
    struct Case {
        const char* what;
        std::vector<Point> path;   // one point: a tap
        Date expected;
        bool changes;
    };
    const std::vector<Case> cases = {
        {"minute row below", {{280, 140}}, at(2026, 12, 15, 10, 5), true},
        {"hour two rows above", {{200, 44}}, at(2026, 12, 15, 8, 5), true},
        {"day dragged up two rows", {{80, 108}, {80, 92}, {80, 76}, {80, 44}}, at(2026, 12, 17, 8, 5), true},
        {"minute dragged down one row", {{280, 100}, {280, 118}, {280, 132}}, at(2026, 12, 17, 8, 0), true},
        {"the selected row itself", {{280, 108}}, at(2026, 12, 17, 8, 0), false},
    };
    int expectedChanges = 0;
    for (const Case& c : cases) {
        if (c.path.size() == 1)
            touches.tap(c.path.front());
        else
            touches.drag(c.path, 0.05);
        settle();
        if (c.changes) ++expectedChanges;
        EXPECT_EQ(picker->date(), c.expected) << c.what;
        EXPECT_EQ(changes, expectedChanges) << c.what;
    }
}

TEST_F(DatePickerTest, HoursAndMinutesWrapWithinTheDayAndMonthsKeepADayTheyHave) {
    auto picker = showPicker(DatePickerMode::DateAndTime, DatePickerStyle::Wheels, kWheels);
    picker->setDate(at(2026, 12, 31, 23, 55));
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Hour, 1), u"0");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Minute, 1), u"00");
    touches.tap({200, 140});   // hour + 1: midnight of the same day
    settle();
    EXPECT_EQ(picker->date(), at(2026, 12, 31, 0, 55));

    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setDate(at(2027, 1, 31, 12, 0));
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Month, 1), u"February");
    std::vector<DatePicker::WheelColumn> columns = picker->wheelColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].component, DatePicker::Component::Month);
    touches.tap({middle(columns[0].frame).x, 140});
    settle();
    EXPECT_EQ(picker->date(), at(2027, 2, 28, 12, 0));
}

TEST_F(DatePickerTest, TheCalendarPicksADayKeepsTheTimeAndTurnsMonthsWithoutChoosing) {
    auto picker = showPicker(DatePickerMode::DateAndTime, DatePickerStyle::Inline, kCalendar);
    EXPECT_EQ(picker->datePickerStyle(), DatePickerStyle::Inline);
    EXPECT_EQ(picker->dayCellRect(1).minX(), 2 * 350.0 / 7);   // 1 December 2026 is a Tuesday
    EXPECT_EQ(picker->dayCellRect(6).minX(), 0);                // a Sunday starts the next week
    EXPECT_GT(picker->dayCellRect(6).minY(), picker->dayCellRect(5).minY());

    touches.tap(middle(picker->dayCellRect(20)));
    settle();
    EXPECT_EQ(picker->date(), at(2026, 12, 20, 10, 0));
    EXPECT_EQ(changes, 1);

    touches.tap(middle(picker->monthArrowRect(1)));
    settle();
    EXPECT_EQ(picker->displayedMonth(), (DateComponents{2027, 1, 1, 0, 0, 0}));
    EXPECT_EQ(picker->date(), at(2026, 12, 20, 10, 0));
    EXPECT_EQ(changes, 1);
    touches.tap(middle(picker->dayCellRect(5)));
    touches.tap(middle(picker->timeStepperRect(DatePicker::Component::Minute, 1)));
    touches.tap(middle(picker->timeStepperRect(DatePicker::Component::Hour, -1)));
    settle();
    EXPECT_EQ(picker->date(), at(2027, 1, 5, 9, 5));
    EXPECT_EQ(changes, 4);

    touches.tap(middle(picker->monthArrowRect(-1)));
    touches.tap(middle(picker->monthArrowRect(-1)));
    settle();
    EXPECT_EQ(picker->displayedMonth(), (DateComponents{2026, 11, 1, 0, 0, 0}));
}

TEST_F(DatePickerTest, LimitsHoldForTheUserAndForTheCaller) {
    auto picker = showPicker(DatePickerMode::DateAndTime, DatePickerStyle::Inline, kCalendar);
    picker->setMaximumDate(at(2026, 12, 16, 0, 0));
    picker->setMinimumDate(at(2026, 12, 10, 0, 0));
    touches.tap(middle(picker->dayCellRect(20)));
    settle();
    EXPECT_EQ(picker->date(), at(2026, 12, 16, 0, 0));
    picker->setDate(at(2026, 1, 1, 0, 0));
    EXPECT_EQ(picker->date(), at(2026, 12, 10, 0, 0));
    EXPECT_EQ(changes, 1);   // the caller's changes send nothing
}

TEST_F(DatePickerTest, OnlyTheDateModesTakeTheCalendarAndOddIntervalsFallBackToOneMinute) {
    DatePicker picker;
    picker.setPreferredDatePickerStyle(DatePickerStyle::Inline);
    for (auto [mode, style] : {std::pair{DatePickerMode::Date, DatePickerStyle::Inline},
                               std::pair{DatePickerMode::DateAndTime, DatePickerStyle::Inline},
                               std::pair{DatePickerMode::Time, DatePickerStyle::Wheels},
                               std::pair{DatePickerMode::CountDownTimer, DatePickerStyle::Wheels}}) {
        picker.setDatePickerMode(mode);
        EXPECT_EQ(picker.datePickerStyle(), style) << static_cast<int>(mode);
    }
    for (auto [asked, kept] : {std::pair{5, 5}, {30, 30}, {7, 1}, {0, 1}, {60, 1}}) {
        picker.setMinuteInterval(asked);
        EXPECT_EQ(picker.minuteInterval(), kept) << asked;
    }
}

TEST_F(DatePickerTest, TheCountDownWheelsSetTheDurationNotTheDate) {
    auto picker = showPicker(DatePickerMode::CountDownTimer, DatePickerStyle::Wheels, kWheels);
    picker->setCountDownDuration(3600 + 10 * 60 + 20);
    EXPECT_EQ(picker->countDownDuration(), 4200);
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Hour, 0), u"1 h");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Minute, 1), u"15 min");
    touches.tap({240, 140});
    settle();
    EXPECT_EQ(picker->countDownDuration(), 4500);
    EXPECT_EQ(picker->date(), at(2026, 12, 15, 10, 3, 27));
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace document
