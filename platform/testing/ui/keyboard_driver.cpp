/*
 * Stands between a test and the shared keyboard: it records the six show, hide and frame
 * notifications with their times, and sends text to whichever text input is first responder. The
 * typing calls look the focus up anew and return false when no text input has it. They call the
 * input directly and run no loop turn, so work the input posts for later is still pending on
 * return.
 */
#include "platform/testing/ui/keyboard_driver.hpp"

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/window.hpp"

namespace platform {

KeyboardDriver::KeyboardDriver() {
    for (std::string_view name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                                  UIKeyboardWillHideNotification, UIKeyboardDidHideNotification,
                                  UIKeyboardWillChangeFrameNotification, UIKeyboardDidChangeFrameNotification}) {
        // The callback captures this, so the driver has to stay at one address while it observes.
        tokens_.push_back(NotificationCenter::defaultCenter().observe(std::string(name), nullptr, [this](const Notification& n) {
            auto info = KeyboardNotificationInfo::of(n);
            // A notification without keyboard info is still recorded, with default frames, so the
            // order of names stays complete.
            posted_.push_back({std::string(n.name), info ? info->beginFrame : Rect(), info ? info->endFrame : Rect(),
                               RunLoop::main().now()});
        }));
    }
}

void KeyboardDriver::setHardware(bool hardware) { Keyboard::shared().setHardware(hardware); }
bool KeyboardDriver::isShown() const { return Keyboard::shared().isShown(); }
Rect KeyboardDriver::frame() const { return Keyboard::shared().frame(); }

std::vector<std::string> KeyboardDriver::postedNames() const {
    std::vector<std::string> names;
    for (const auto& p : posted_) names.push_back(p.name);
    return names;
}

TextInput* KeyboardDriver::focusedInput() {
    Window* key = Application::shared().keyWindow();
    return key ? dynamic_cast<TextInput*>(key->firstResponder()) : nullptr;
}

bool KeyboardDriver::type(std::u16string_view text) {
    if (!focusedInput()) return false;
    for (std::size_t i = 0; i < text.size();) {
        // Steps by grapheme, not by code unit: an "e" followed by a combining accent goes in as
        // one insertion of two units.
        std::size_t next = nextGrapheme(text, i);
        // Focus is asked for again per key because an insertion can move or drop it; later keys
        // follow the new input, or are skipped if there is none.
        if (TextInput* input = focusedInput()) input->insertText(text.substr(i, next - i));
        i = next;
    }
    return true;
}

bool KeyboardDriver::backspace() {
    TextInput* input = focusedInput();
    if (!input) return false;
    input->deleteBackward();
    return true;
}

bool KeyboardDriver::returnKey() {
    TextInput* input = focusedInput();
    if (!input) return false;
    input->insertText(u"\n");
    return true;
}

bool KeyboardDriver::compose(std::u16string preedit) {
    TextInput* input = focusedInput();
    if (!input) return false;
    input->setMarkedText(std::move(preedit));
    return true;
}

bool KeyboardDriver::commit(std::u16string_view text) {
    TextInput* input = focusedInput();
    if (!input) return false;
    // Goes through insertText, as typed keys do, but with the whole text in one call.
    input->insertText(text);
    return true;
}

}  // namespace platform
