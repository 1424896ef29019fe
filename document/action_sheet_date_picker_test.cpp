#include "document/action_sheet_date_picker.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/error.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_toolbar.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"

namespace document {
namespace {

using platform::Date;
using platform::Rect;

const Date kStart = platform::date({2026, 12, 15, 10, 3, 27}, platform::TimeZone::utc());

struct Outcome {
    std::vector<Date> done;
    std::vector<const platform::View*> doneOrigins;
    int cancels = 0;
};

// The tool bar's items as text: a button's title, "|" for a flexible space, "[label]" for the title label.
std::vector<std::u16string> itemTexts(const platform::UIToolbar& bar) {
    std::vector<std::u16string> texts;
    for (const auto& item : bar.items()) {
        if (item->systemItem == platform::SystemItem::FlexibleSpace)
            texts.push_back(u"|");
        else if (auto* label = dynamic_cast<platform::Label*>(item->customView.get()))
            texts.push_back(u"[" + label->text() + u"]");
        else
            texts.push_back(item->title);
    }
    return texts;
}

platform::Label* titleLabel(const platform::UIToolbar& bar) {
    for (const auto& item : bar.items())
        if (auto* label = dynamic_cast<platform::Label*>(item->customView.get())) return label;
    return nullptr;
}

class SheetTest : public platform::UiTestContext {
protected:
    explicit SheetTest(const char* preset) : UiTestContext(preset) {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        origin->setFrame(Rect(300, 20, 200, 30));
        root->view()->addSubview(origin);
        settle();
    }

    ActionSheetDatePicker::DoneBlock doneBlock() {
        return [this](ActionSheetDatePicker&, Date date, const QuillonOrigin& from) {
            outcome.done.push_back(date);
            auto* view = std::get_if<std::shared_ptr<platform::View>>(&from);
            outcome.doneOrigins.push_back(view ? view->get() : nullptr);
        };
    }
    ActionSheetDatePicker::CancelBlock cancelBlock() {
        return [this](ActionSheetDatePicker&) { ++outcome.cancels; };
    }
    void tapItem(const std::shared_ptr<platform::BarButtonItem>& item) {
        auto view = item->view();
        Rect frame = view->convert(view->bounds(), nullptr);
        touches.tap({frame.midX(), frame.midY()});
        settle();
        advanceBy(0.5);
        settle();
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
    std::shared_ptr<platform::View> origin = std::make_shared<platform::View>();
    platform::TouchInjector touches{*window, loop()};
    Outcome outcome;
};

class OldSheetTest : public SheetTest {
protected:
    OldSheetTest() : SheetTest("ipad-12") {}
    std::shared_ptr<ActionSheetDatePicker> show() {
        auto picker = ActionSheetDatePicker::showPickerWithTitle(u"Notification", DatePickerMode::DateAndTime, kStart,
                                                                 doneBlock(), cancelBlock(), origin);
        settle();
        return picker;
    }
};

TEST_F(OldSheetTest, ShowsRemoveTheTitleAndSetInItsOwnPopover) {
    auto picker = show();
    ASSERT_NE(picker->popOverController(), nullptr);
    EXPECT_TRUE(picker->popOverController()->isPopoverVisible());
    EXPECT_EQ(picker->presentFromRect(), Rect(0, 0, 320, 260));
    EXPECT_EQ(picker->popOverController()->contentViewController().preferredContentSize, (platform::Size{320, 260}));
    EXPECT_EQ(itemTexts(*picker->toolbar()),
              (std::vector<std::u16string>{u"Remove", u"|", u"[Notification]", u"|", u"Set"}));
    EXPECT_EQ(picker->toolbar()->frame(), Rect(0, 0, 320, 44));
    platform::Label* label = titleLabel(*picker->toolbar());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font(), platform::Font::boldSystem(16));
    EXPECT_EQ(label->alignment(), platform::Alignment::Center);
    EXPECT_LT(label->frame().size.width, 180);   // fitted to its text
    auto* set = dynamic_cast<platform::UIButton*>(picker->doneBarButtonItem()->view().get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->titleColor(platform::control_state::Normal), platform::Color::systemBlue());

    DatePicker* date = picker->datePicker();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->frame(), Rect(0, 40, 320, 216));
    EXPECT_EQ(date->datePickerStyle(), DatePickerStyle::Wheels);
    EXPECT_EQ(date->minuteInterval(), 5);
    EXPECT_EQ(date->datePickerMode(), DatePickerMode::DateAndTime);
    EXPECT_EQ(date->date(), kStart);
    // The popover hangs from the origin view.
    Rect sheet = date->superview()->convert(date->superview()->bounds(), nullptr);
    EXPECT_EQ(sheet.minY(), origin->frame().maxY());

    picker->dismissPicker();
    settle();
    advanceBy(0.5);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(OldSheetTest, SetUntouchedGivesExactlyTheStartingDateAndLetsTheSheetGo) {
    auto picker = show();
    std::weak_ptr<ActionSheetDatePicker> weak = picker;
    auto done = picker->doneBarButtonItem();
    picker.reset();   // the sheet keeps itself while it shows
    ASSERT_FALSE(weak.expired());
    tapItem(done);
    EXPECT_EQ(outcome.done, std::vector<Date>{kStart});
    EXPECT_EQ(outcome.doneOrigins, std::vector<const platform::View*>{origin.get()});
    EXPECT_EQ(outcome.cancels, 0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(weak.expired());
}

TEST_F(OldSheetTest, SetAfterTurningAWheelGivesTheDateShown) {
    auto picker = show();
    DatePicker* date = picker->datePicker();
    date->setTimeZone(platform::TimeZone::utc());
    Rect wheels = date->convert(date->bounds(), nullptr);
    touches.tap({wheels.maxX() - 40, wheels.midY() + DatePicker::kWheelRowHeight});   // minute + 5
    settle();
    tapItem(picker->doneBarButtonItem());
    EXPECT_EQ(outcome.done, std::vector<Date>{platform::date({2026, 12, 15, 10, 5, 0}, platform::TimeZone::utc())});
}

TEST_F(OldSheetTest, RemoveCancelsButATapOutsideOnlyClosesTheSheet) {
    auto picker = show();
    tapItem(picker->cancelBarButtonItem());
    EXPECT_EQ(outcome.cancels, 1);
    EXPECT_EQ(picker->popOverController(), nullptr);

    picker = show();
    std::weak_ptr<ActionSheetDatePicker> weak = picker;
    picker.reset();
    touches.tap({700, 900});
    settle();
    advanceBy(0.5);
    settle();
    EXPECT_EQ(outcome.cancels, 1);
    EXPECT_TRUE(outcome.done.empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(weak.expired());   // closed from outside, it no longer keeps itself
}

class OldSheetPhoneTest : public SheetTest {
protected:
    OldSheetPhoneTest() : SheetTest("iphone8-12") {}
};

TEST_F(OldSheetPhoneTest, FromABarButtonItemItStaysAPopoverOnAPhone) {
    auto bar = std::make_shared<platform::UIToolbar>(Rect(0, 600, 375, 44));
    auto item = platform::BarButtonItem::titled(u"Alarm", platform::ItemStyle::Plain);
    bar->setItems({item});
    root->view()->addSubview(bar);
    settle();
    auto picker = ActionSheetDatePicker::showPickerWithTitle(u"Notification", DatePickerMode::DateAndTime, kStart,
                                                             doneBlock(), cancelBlock(), item);
    settle();
    ASSERT_NE(picker->popOverController(), nullptr);
    auto& content = picker->popOverController()->contentViewController();
    EXPECT_FALSE(content.coversScreen());
    auto button = item->view();
    EXPECT_EQ(content.view()->frame().maxY(), button->convert(button->bounds(), nullptr).minY());   // above it
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<platform::BarButtonItem>>(picker->storedOrigin()));
    tapItem(picker->doneBarButtonItem());
    EXPECT_EQ(outcome.done.size(), 1u);
}

class NewSheetTest : public SheetTest {
protected:
    NewSheetTest() : SheetTest("ipad-14") {}
    std::shared_ptr<ActionSheetDatePicker> make() {
        return ActionSheetDatePicker::showNewPickerWithTitle(u"", DatePickerMode::DateAndTime, kStart,
                                                             u"Change Alarm", u"Remove Alarm", doneBlock(),
                                                             cancelBlock(), origin);
    }
};

TEST_F(NewSheetTest, MakesAMasterViewWithTheCallersTitlesAndAnInlineCalendar) {
    auto picker = make();
    EXPECT_EQ(picker->popOverController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);   // the caller presents it
    auto master = picker->bringActionSheetMasterView();
    EXPECT_EQ(master->frame(), Rect(0, 0, 350, 390));
    EXPECT_EQ(master->backgroundColor(), shell::applicationHub().paperColor());
    EXPECT_EQ(picker->toolbar()->frame(), Rect(0, 0, 350, 60));
    EXPECT_EQ(picker->toolbar()->barTint, platform::Color::clear());
    EXPECT_EQ(itemTexts(*picker->toolbar()),
              (std::vector<std::u16string>{u"Remove Alarm", u"|", u"[]", u"|", u"Change Alarm"}));
    platform::Label* label = titleLabel(*picker->toolbar());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->frame().size.width, 0);
    EXPECT_EQ(label->font(), platform::Font::boldSystem(18));
    // No "SF-UI-Display" here: the buttons keep the bar's own look.
    EXPECT_EQ(picker->doneBarButtonItem()->titleAttributes, platform::TextAttributes{});

    DatePicker* date = picker->datePicker();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->frame(), Rect(0, 65, 350, 320));
    EXPECT_EQ(date->datePickerStyle(), DatePickerStyle::Inline);
    EXPECT_EQ(date->minuteInterval(), 5);
    EXPECT_EQ(date->date(), kStart);
    picker->dismissPicker();   // nothing presented: only lets the sheet go
}

TEST_F(NewSheetTest, TheButtonsCallTheBlocksAndTheCallerClosesItsOwnPopover) {
    auto picker = make();
    std::weak_ptr<ActionSheetDatePicker> weak = picker;
    auto host = std::make_shared<platform::UIViewController>();
    host->setView(picker->bringActionSheetMasterView());
    host->preferredContentSize = {350, 390};
    host->modalPresentationStyle = platform::PresentationStyle::Popover;
    host->popover().sourceView = origin.get();
    host->popover().sourceRect = origin->bounds();
    picker->onActionSheetDone = [&, done = picker->onActionSheetDone](ActionSheetDatePicker& p, Date d,
                                                                       const QuillonOrigin& o) {
        done(p, d, o);
        host->dismiss(true);
    };
    ASSERT_TRUE(root->present(host, false));
    settle();
    tapItem(picker->doneBarButtonItem());
    EXPECT_EQ(outcome.done, std::vector<Date>{kStart});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    picker.reset();
    settle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(NewSheetTest, TargetActionsGetTheDateOrTheDuration) {
    std::vector<platform::Value> selections;
    int cancels = 0;
    auto action = [&](const platform::Value& selection, const QuillonOrigin&) { selections.push_back(selection); };
    auto cancel = [&](const QuillonOrigin&) { ++cancels; };
    auto dated = ActionSheetDatePicker::withTitle(u"", DatePickerMode::DateAndTime, kStart, action, origin, cancel);
    auto counting = ActionSheetDatePicker::withTitle(u"", DatePickerMode::CountDownTimer, kStart, action, origin, cancel);
    EXPECT_EQ(counting->duration(), 60);
    dated->actionPickerDone();
    counting->actionPickerDone();
    dated->actionPickerCancel();
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[0].asDate(), kStart);
    EXPECT_EQ(selections[1], platform::Value(60.0));
    EXPECT_EQ(cancels, 1);
}

TEST_F(NewSheetTest, ProgrammingErrorsRaise) {
    auto raises = [](auto make, const std::string& text) {
        try {
            make();
            ADD_FAILURE() << "no exception: " << text;
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
            EXPECT_NE(std::string(e.reason()).find(text), std::string::npos) << e.reason();
        }
    };
    raises([] { ActionSheetDatePicker::withTitle(u"", DatePickerMode::DateAndTime, kStart, {}, {},
                                                 std::shared_ptr<platform::View>()); },
           "Invalid origin provided to Quillon");
    auto silent = ActionSheetDatePicker::withTitle(u"", DatePickerMode::DateAndTime, kStart,
                                                   ActionSheetDatePicker::SuccessAction{}, origin,
                                                   ActionSheetDatePicker::CancelAction{});
    raises([&] { silent->actionPickerDone(); }, "Invalid target/action");
    silent->actionPickerCancel();   // no cancel action: nothing happens
}

}  // namespace
}  // namespace document
