#include "platform/services/system_sound/system_sound.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"

namespace platform {
namespace {

struct PlayedSystemSounds {
    std::vector<std::uint32_t> sounds;
};

PlayedSystemSounds& playedSounds() {
    PlatformContext& c = context();
    if (auto* existing = c.extension<PlayedSystemSounds>()) return *existing;
    return c.setExtension(std::make_unique<PlayedSystemSounds>());
}

}  // namespace

void SystemSound::play(std::uint32_t soundID) { playedSounds().sounds.push_back(soundID); }

const std::vector<std::uint32_t>& SystemSound::played() { return playedSounds().sounds; }

}  // namespace platform
