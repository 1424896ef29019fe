#pragma once
// System sounds by number (4095 is the vibration). The desktop has neither
// the sounds nor a vibrator, so a sound is recorded, which is what the
// screens that play them are tested by.

#include <cstdint>
#include <vector>

namespace platform {

inline constexpr std::uint32_t kSystemSoundIDVibrate = 4095;

class SystemSound {
public:
    static void play(std::uint32_t soundID);
    // The sounds played in this platform context, oldest first.
    static const std::vector<std::uint32_t>& played();
};

}  // namespace platform
