#pragma once
// Finds the alert on screen and taps its actions, as a user would.

#include <string>
#include <vector>

namespace platform {

class AlertController;
class UIViewController;

class AlertDriver {
public:
    // The top-most controller presented over the key window's root; nullptr when none.
    static UIViewController* topPresented();
    // The top-most presented controller when it is an alert.
    static AlertController* alert();
    // The action titles of the alert on screen (empty when none).
    static std::vector<std::u16string> actionTitles();
    // Taps the action with this title; false (and a test failure) when no alert shows it.
    static bool tap(const std::u16string& title);
};

}  // namespace platform
