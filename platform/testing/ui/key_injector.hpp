#pragma once
// Hardware key presses as the host sends them, through the key window's
// responder chain.

#include <cstdint>
#include <string>

namespace platform {

class VirtualRunLoop;

class KeyInjector {
public:
    explicit KeyInjector(VirtualRunLoop& loop) : loop_(loop) {}
    // Whether a key command took the key.
    bool press(std::u16string input, std::uint32_t modifiers = 0);

private:
    VirtualRunLoop& loop_;
};

}  // namespace platform
