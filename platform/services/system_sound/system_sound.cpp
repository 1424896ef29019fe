#include "platform/services/system_sound/system_sound.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"

namespace platform {
namespace {

struct PlayedSystemSounds {
    std::vector<std::uint32_t> sounds;
    std::function<void(std::uint32_t)> player;
};

PlayedSystemSounds& playedSounds() {
    PlatformContext& c = context();
    if (auto* existing = c.extension<PlayedSystemSounds>()) return *existing;
    return c.setExtension(std::make_unique<PlayedSystemSounds>());
}

}  // namespace

void SystemSound::play(std::uint32_t soundID) {
    PlayedSystemSounds& sounds = playedSounds();
    sounds.sounds.push_back(soundID);
    if (sounds.player) sounds.player(soundID);
}

const std::vector<std::uint32_t>& SystemSound::played() { return playedSounds().sounds; }

void SystemSound::setPlayer(std::function<void(std::uint32_t soundID)> player) {
    playedSounds().player = std::move(player);
}

}  // namespace platform
