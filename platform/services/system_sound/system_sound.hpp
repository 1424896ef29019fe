#pragma once
// System sounds by number (4095 is the vibration). Each sound played is
// recorded, which is what the screens that play them are tested by, and
// handed to the host's player: the desktop has neither the sounds nor a
// vibrator, and rings the display's bell instead.

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

inline constexpr std::uint32_t kSystemSoundIDVibrate = 4095;

class SystemSound {
public:
    static void play(std::uint32_t soundID);
    // The sounds played in this platform context, oldest first.
    static const std::vector<std::uint32_t>& played();
    // What this platform context's host does with a sound; none: nothing.
    static void setPlayer(std::function<void(std::uint32_t soundID)> player);
};

}  // namespace platform
