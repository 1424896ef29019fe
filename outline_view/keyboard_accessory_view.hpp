#pragma once
// The row of extra keys on top of the software keyboard while a row is
// edited: a "tab" key that indents the row, one key for each character
// chosen for quick entry, and, on a pad or in a window that is not full
// screen, two keys that move the caret. Every key types its text into the
// target as typed, so the editor and the typing rules see it like a keystroke;
// the pasteboard keeps what the user copied. The row hides itself
// while a hardware keyboard is attached.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/ui/image_view.hpp"

namespace platform {
class TextView;
class UIButton;
}  // namespace platform

namespace outline_view {

class KeyboardButton;

// Character keys in the app's text font instead of the row's own; registered
// (as false) by every row made.
inline constexpr std::string_view ChangeSecondaryKeyboardFont = "ChangeSecondaryKeyboardFont";

class KeyboardAccessoryView : public platform::ImageView {
public:
    // The target's window decides the layout's full-screen branches.
    explicit KeyboardAccessoryView(platform::TextView* target = nullptr);
    ~KeyboardAccessoryView() override;

    // The text view typed into; not owned.
    platform::TextView* target() const;
    void setTarget(platform::TextView* target);

    // The given width and the row's height: 50 on a full-screen pad, else 40
    // in portrait and 38 in landscape.
    platform::Size sizeThatFits(platform::Size size, platform::Orientation orientation) const;
    platform::Size sizeThatFits(platform::Size size) const override;
    void layoutSubviews() override;

    void willMoveToWindow(platform::Window* window) override;
    void didMoveToWindow() override;
    // Types the key's text or moves the caret.
    void keyUp(const platform::UIButton& key);

    std::string className() const override { return "KeyboardAccessoryView"; }

private:
    std::shared_ptr<KeyboardButton> buttonWith(std::u16string title, bool cropLeft, bool cropRight);
    // The window the row's editor is in, whose frame decides full screen.
    bool isFullScreen() const;
    // Transparent and untouchable with a hardware keyboard attached.
    void showForKeyboardKind();
    void keyboardWillShow();
    void willRotate(platform::Orientation orientation);

    std::weak_ptr<platform::View> target_;
    platform::ObserverToken keyboardObserver_, rotationObserver_;
};

}  // namespace outline_view
