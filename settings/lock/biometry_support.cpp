#include "settings/lock/biometry_support.hpp"

#include "platform/services/local_authentication/la_context.hpp"

namespace settings {
namespace {

// The type is known only after the context was asked whether it can evaluate.
platform::BiometryType evaluableBiometryType() {
    platform::LAContext context;
    if (!context.canEvaluatePolicy(platform::LAPolicy::DeviceOwnerAuthenticationWithBiometrics))
        return platform::BiometryType::None;
    return context.biometryType();
}

}  // namespace

bool isFaceIDSupported() { return evaluableBiometryType() == platform::BiometryType::FaceID; }

bool isTouchIDSupported() { return evaluableBiometryType() == platform::BiometryType::TouchID; }

}  // namespace settings
