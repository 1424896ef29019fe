#pragma once
// The stand-in for the system keyboard. It follows the first responder: a
// text input becoming first shows it (software, or only the accessory strip
// with a hardware keyboard), and no text input being first at the end of a
// turn hides it. It spans the foot of the input's window. Each change is posted as the platform's will/did
// notifications with the begin and end frames in screen coordinates.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/value.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class TextInput;
class View;
class Window;
struct Notification;

inline constexpr std::string_view UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr std::string_view UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr std::string_view UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr std::string_view UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr std::string_view UIKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr std::string_view UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";

// User-info keys: the frames as arrays [x, y, width, height], the duration
// in seconds and the animation curve as an integer.
inline constexpr std::string_view UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr std::string_view UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr std::string_view UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr std::string_view UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// What a keyboard notification carries (also its payload).
struct KeyboardNotificationInfo {
    Rect beginFrame, endFrame;
    double duration = 0.25;
    int curve = 7;
    // From a notification's payload; nullopt for any other notification.
    static std::optional<KeyboardNotificationInfo> of(const Notification& notification);
    // Reads the user-info keys.
    static std::optional<KeyboardNotificationInfo> fromUserInfo(const Dict& userInfo);
};

class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;
    // The height a hardware keyboard's frame reaches below the screen when the
    // device has no software keyboard (the desktop), so that still only the
    // accessory strip is on screen.
    static constexpr double kNominalHardwareKeyboardHeight = 216;

    // The installed context's, made on first use.
    static Keyboard& shared();
    // The installed context's if it was made (for teardown paths).
    static Keyboard* ifMade();

    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool isShown() const { return shown_; }
    // Screen coordinates; below the screen while hidden.
    Rect frame() const { return frame_; }
    // Holds the accessory view of the input being served, at its top.
    Window* hostWindow() const { return hostWindow_.get(); }
    // Default: the device profile's.
    bool isHardware() const;
    void setHardware(bool hardware);
    // The text input being served.
    TextInput* input() const { return input_; }
    View* accessoryView() const { return accessory_.get(); }

    // The text inputs' side of the first-responder change.
    void inputDidBecomeFirst(TextInput& input);
    void inputDidResign(TextInput& input);

private:
    double keyboardHeight() const;
    Rect screenBounds() const;
    // Where the keyboard rises from the foot of: the window `input` types
    // into, which a desktop user may have grown past the device's screen.
    Rect areaFor(const TextInput& input) const;
    void show(TextInput& input);
    void hide();
    void post(std::string_view name, Rect begin, Rect end);
    void installAccessory(std::shared_ptr<View> accessory, Rect frame);
    void endOfTurn();

    bool shown_ = false;
    Rect frame_;
    std::optional<bool> hardware_;
    TextInput* input_ = nullptr;
    std::shared_ptr<View> accessory_;
    std::shared_ptr<Window> hostWindow_;
    Orientation shownOrientation_ = Orientation::Portrait;
    Rect shownArea_;
    bool checkPending_ = false;
    ObserverToken turnObserver_;
};

}  // namespace platform
