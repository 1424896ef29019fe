#pragma once
// Drives the keyboard stand-in in tests: hardware on or off, the current
// frame, the notifications it posted, and typing into the first-responder
// text input as the software keyboard or an input method would.

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/observer_token.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class TextInput;

class KeyboardDriver {
public:
    struct Posted {
        std::string name;
        Rect beginFrame, endFrame;
        double time;
    };

    KeyboardDriver();

    void setHardware(bool hardware);
    bool isShown() const;
    Rect frame() const;

    // The keyboard notifications since construction (or the last clear).
    const std::vector<Posted>& posted() const { return posted_; }
    std::vector<std::string> postedNames() const;
    void clear() { posted_.clear(); }

    // The key window's first responder when it is a text input.
    static TextInput* focusedInput();
    // Each grapheme as one key; false when no text input is first.
    bool type(std::u16string_view text);
    bool backspace();
    bool returnKey();
    // An input method: the pre-edit, then the committed text.
    bool compose(std::u16string preedit);
    bool commit(std::u16string_view text);

private:
    std::vector<Posted> posted_;
    std::vector<ObserverToken> tokens_;
};

}  // namespace platform
