#pragma once
// An alert or action sheet: a title, a message and actions. Choosing an
// action dismisses the alert (animated) and runs the handler when the
// dismissal has ended, so the handler may present again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view_controller.hpp"

namespace platform {

class Window;

enum class AlertStyle { Alert, ActionSheet };
enum class ActionStyle { Default, Cancel, Destructive };

struct AlertAction {
    std::u16string title;
    ActionStyle style = ActionStyle::Default;
    std::function<void()> handler;
};

class AlertController : public UIViewController {
public:
    static std::shared_ptr<AlertController> make(std::optional<std::u16string> title,
                                                 std::optional<std::u16string> message, AlertStyle style);

    void addAction(std::u16string title, ActionStyle style, std::function<void()> handler = {});
    const std::vector<AlertAction>& actions() const { return actions_; }
    const std::optional<std::u16string>& alertTitle() const { return title_; }
    const std::optional<std::u16string>& message() const { return message_; }
    // Changes the shown message at once.
    void setMessage(std::u16string message);
    AlertStyle preferredStyle() const { return style_; }

    // What a tap on the action's button does (the view and the test driver call it).
    void chooseAction(std::size_t index);
    // An action sheet closed by a touch outside runs its cancel-style action's handler, if any.
    void dismissForTouchOutside() override;
    // Escape chooses the cancel-style action, or the only action an alert
    // has (its OK), and otherwise only closes it.
    bool closesOnEscape() const override { return true; }
    void dismissForEscape() override;
    // Return chooses the alert's default action: its only one, else its
    // first of the default style (never a destructive one by a key).
    // False when it has none.
    bool chooseForReturn();
    // The desktop's Return while `window` shows an alert on top: that alert
    // chooses. False when the window shows none, or it has no default action.
    static bool chooseForReturn(Window& window);
    // The alert or action sheet `window` shows in front, if any: while it
    // shows, the window's keys are its own.
    static AlertController* shownIn(Window& window);

    void loadView() override;
    // Presenting centres the alert; a short one moves up to its place.
    void viewWillAppear(bool animated) override;
    // An alert floats over its presenter, which stays on screen.
    bool coversScreen() const override { return false; }

    AlertController(std::optional<std::u16string> title, std::optional<std::u16string> message, AlertStyle style);

private:
    // A short alert's top stands where that of a box this high centred over the
    // window would, so its lines keep their places; a taller one is centred.
    static constexpr double kWidth = 270, kShortHeight = 200;

    // As high as its lines, which a shown alert takes at once.
    void fitToContent();
    // Where the alert's top stands over a window whose middle is `middle`.
    static double topOver(double middle, double height);
    // Dismisses, animated; `then` runs once the alert is gone.
    void close(std::function<void()> then);

    std::optional<std::u16string> title_, message_;
    AlertStyle style_;
    std::vector<AlertAction> actions_;
    bool choosing_ = false;
};

}  // namespace platform
