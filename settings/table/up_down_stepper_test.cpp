/*
 * Checks stepping, clamping and the shown text of the stepper. The fixture puts one in a window
 * and records its value at each ValueChanged, so a test can tell changes by tap, which are sent,
 * from those by code, which are not.
 */
#include "settings/table/up_down_stepper.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"

namespace settings {
namespace {

class UpDownStepperTest : public platform::UiTestContext {
protected:
    UpDownStepperTest()
        : window(std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480))), touches(*window, loop()) {
        window->makeKeyAndVisible();
        window->addSubview(stepper);
        stepper->addTarget(platform::ControlEvent::ValueChanged,
                           [this](platform::Control&) { values.push_back(stepper->value()); });
    }
    std::shared_ptr<platform::Window> window;
    platform::TouchInjector touches;
    std::shared_ptr<UpDownStepper> stepper = std::make_shared<UpDownStepper>();
    std::vector<float> values;
};

TEST_F(UpDownStepperTest, TapsInTheUpperAndLowerHalvesStepWithinTheRange) {
    stepper->step = 2;
    stepper->minimum = 0;
    stepper->maximum = 5;
    stepper->setValue(3);
    EXPECT_TRUE(values.empty());
    // The stepper is 70 high, so y = 10 is in the upper half and y = 60 in the lower; this tap
    // takes 3 to 5.
    touches.tap({50, 10});
    touches.tap({50, 10});   // 5 is the maximum
    touches.tap({50, 60});
    EXPECT_EQ(values, (std::vector<float>{5, 3}));
    stepper->setValue(-4);
    EXPECT_EQ(stepper->value(), 0);
    touches.tap({50, 60});
    EXPECT_EQ(values.size(), 2u);

    // From 0 an enabled stepper would go up to 2, so a value still at 0 shows the tap was ignored.
    stepper->setEnabled(false);
    touches.tap({50, 10});
    EXPECT_EQ(stepper->value(), 0);
}

TEST_F(UpDownStepperTest, TheTextIsTheFormattedValueWithItsUnits) {
    stepper->setValue(1.5f);
    EXPECT_EQ(stepper->text(), u"1.5");
    stepper->units = u"pt";
    stepper->valueFormatter = [](float value) { return value == 1.5f ? std::u16string(u"one and a half") : u"?"; };
    EXPECT_EQ(stepper->text(), u"one and a half pt");
}

}  // namespace
}  // namespace settings
