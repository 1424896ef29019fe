#pragma once
// The services' biometrics follow the device profile: the host copies the
// profile's biometry into the context's biometry source at start-up, with
// how prompts are answered (--biometry-answer).

#include <optional>
#include <string_view>

#include "platform/services/local_authentication/biometry_source.hpp"
#include "platform/ui/device_profile.hpp"

namespace platform {

void installDeviceBiometry(const DeviceProfile& profile, BiometricAnswer answer = BiometricAnswer::Success);

// "success", "cancel", "fallback" or "fail"; none for anything else.
std::optional<BiometricAnswer> parseBiometricAnswer(std::string_view text);

}  // namespace platform
