#pragma once
// The base of the lock component's two code screens. The digits go into
// an invisible field; the code view's marks follow them. The fourth digit
// empties the field at once and hands the code on 0.3 s later, so that all
// four marks are seen filled; keystrokes meanwhile are refused.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/view_controller.hpp"
#include "settings/lock/latchkeep.hpp"
#include "settings/lock/latchkeep_passcode_view.hpp"

namespace platform {
struct Notification;
}

namespace settings {

class LatchkeepPasscodeViewController : public platform::UIViewController, private platform::TextInputDelegate {
public:
    static constexpr std::size_t kPasscodeLength = 4;
    static constexpr double kEnteredPasscodeDelay = 0.3;

    // Takes the shared lock object.
    LatchkeepPasscodeViewController();
    ~LatchkeepPasscodeViewController() override;

    // Called with the result instead of the screen dismissing itself (may be empty).
    std::function<void(bool result)> willFinishWithResult;
    Latchkeep& touchLock() const { return *touchLock_; }
    // Made with the view.
    const std::shared_ptr<LatchkeepPasscodeView>& passcodeView() const { return passcodeView_; }
    platform::TextField& invisiblePasscodeField() const { return *invisiblePasscodeField_; }
    bool shouldIgnoreTextFieldDelegateCalls() const { return shouldIgnoreTextFieldDelegateCalls_; }

    // Four digits were typed. Subclasses call the base first.
    virtual void enteredPasscode(std::u16string passcode);
    void clearPasscode();
    void finishWithResult(bool result, bool animated);
    std::shared_ptr<platform::NavigationController> embeddedInNavigationController();
    void userTappedCancel();
    void keyboardWillShow(const platform::Notification& notification);
    void textFieldDidChange();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    // Whether the field keeps the keys until the screen finishes (a lock asking for its code).
    virtual bool holdsKeys() const { return false; }
    void setPasscodeView(std::shared_ptr<LatchkeepPasscodeView> view) { passcodeView_ = std::move(view); }
    // A new code view in the appearance's colours.
    std::shared_ptr<LatchkeepPasscodeView> makePasscodeView(std::u16string title, platform::Rect frame) const;

private:
    bool shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view replacement) override;
    bool shouldEndEditing(platform::TextInput&) override { return finishing_ || !holdsKeys(); }
    void becomeFirstResponderUnlessAlready();

    Latchkeep* touchLock_;
    std::shared_ptr<LatchkeepPasscodeView> passcodeView_;
    std::shared_ptr<platform::TextField> invisiblePasscodeField_;
    bool shouldIgnoreTextFieldDelegateCalls_ = false;
    // Finished or going: the keys are free to go.
    bool finishing_ = false;
    platform::ObserverToken keyboardToken_;
};

}  // namespace settings
