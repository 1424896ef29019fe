#include "platform/host/common/device_biometry.hpp"

namespace platform {

void installDeviceBiometry(const DeviceProfile& profile, BiometricAnswer answer) {
    BiometrySource& source = BiometrySource::current();
    switch (profile.biometry) {
    case Biometry::None: source.type = BiometryType::None; break;
    case Biometry::TouchID: source.type = BiometryType::TouchID; break;
    case Biometry::FaceID: source.type = BiometryType::FaceID; break;
    }
    source.evaluable = profile.biometry != Biometry::None && profile.biometryEvaluable;
    source.answer = answer;
}

std::optional<BiometricAnswer> parseBiometricAnswer(std::string_view text) {
    if (text == "success") return BiometricAnswer::Success;
    if (text == "cancel") return BiometricAnswer::Cancel;
    if (text == "fallback") return BiometricAnswer::Fallback;
    if (text == "fail") return BiometricAnswer::Fail;
    return std::nullopt;
}

}  // namespace platform
