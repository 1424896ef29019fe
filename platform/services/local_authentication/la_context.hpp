#pragma once
// The owner's biometric check (Touch ID or Face ID). A context answers
// from the BiometrySource: whether a prompt can be shown, the biometry
// type, and how the owner answers it. The reply to an evaluation comes on
// a background thread, as on the device; callers hop to main themselves.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/services/local_authentication/biometry_source.hpp"

namespace platform {

inline constexpr std::string_view LAErrorDomain = "com.apple.LocalAuthentication";
namespace la_error {
inline constexpr std::int64_t AuthenticationFailed = -1, UserCancel = -2, UserFallback = -3, BiometryNotAvailable = -6;
}

enum class LAPolicy { DeviceOwnerAuthenticationWithBiometrics = 1 };

class LAContext {
public:
    // Whether a prompt can be shown now; when not, `error` (if given) says why.
    bool canEvaluatePolicy(LAPolicy policy, Error* error = nullptr);
    // None until canEvaluatePolicy has been asked, as on the device.
    BiometryType biometryType() const { return biometryType_; }
    // The prompt's fallback button; empty shows the platform's own.
    std::u16string localizedFallbackTitle;

    // Shows the prompt with `reason`; `reply` runs once, on a background
    // thread: success, or an LAErrorDomain error (UserCancel, UserFallback,
    // AuthenticationFailed, BiometryNotAvailable).
    void evaluatePolicy(LAPolicy policy, std::u16string reason,
                        std::function<void(bool success, std::optional<Error> error)> reply);

private:
    BiometryType biometryType_ = BiometryType::None;
};

}  // namespace platform
