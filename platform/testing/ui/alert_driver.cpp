/*
 * Finds the alert by following presentations from the key window's root, then reads or chooses its
 * actions by title. A tap calls the same chooseAction as the alert's own view, so the handler runs
 * later, when the dismissal ends.
 */
#include "platform/testing/ui/alert_driver.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"

namespace platform {

UIViewController* AlertDriver::topPresented() {
    Window* key = Application::shared().keyWindow();
    if (!key || !key->rootViewController()) return nullptr;
    UIViewController* top = nullptr;
    // Starts one step past the root, which is not itself presented: if the root presents A and A
    // presents B, the answer is B.
    for (UIViewController* c = key->rootViewController()->presentedViewController(); c; c = c->presentedViewController())
        top = c;
    return top;
}

AlertController* AlertDriver::alert() { return dynamic_cast<AlertController*>(topPresented()); }

std::vector<std::u16string> AlertDriver::actionTitles() {
    std::vector<std::u16string> titles;
    if (AlertController* a = alert())
        for (const AlertAction& action : a->actions()) titles.push_back(action.title);
    return titles;
}

bool AlertDriver::tap(const std::u16string& title) {
    AlertController* a = alert();
    if (!a) {
        ADD_FAILURE() << "no alert is on screen to tap \"" << utf8(title) << "\"";
        return false;
    }
    const auto& actions = a->actions();
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].title == title) {
            // With duplicate titles the first match is chosen.
            a->chooseAction(i);
            return true;
        }
    ADD_FAILURE() << "the alert has no action \"" << utf8(title) << "\"";
    return false;
}

}  // namespace platform
