#include "platform/services/local_authentication/la_context.hpp"

#include <utility>

#include "platform/foundation/dispatch.hpp"

namespace platform {
namespace {

Error laError(std::int64_t code, std::u16string description) {
    return Error{std::string(LAErrorDomain), code, std::move(description), {}};
}

Error notAvailable() { return laError(la_error::BiometryNotAvailable, u"Biometry is not available."); }

std::optional<Error> errorFor(BiometricAnswer answer) {
    switch (answer) {
    case BiometricAnswer::Success:
        return std::nullopt;
    case BiometricAnswer::Cancel:
        return laError(la_error::UserCancel, u"Canceled by user.");
    case BiometricAnswer::Fallback:
        return laError(la_error::UserFallback, u"Fallback authentication mechanism selected.");
    case BiometricAnswer::Fail:
        break;
    }
    return laError(la_error::AuthenticationFailed, u"Authentication was not successful.");
}

}  // namespace

bool LAContext::canEvaluatePolicy(LAPolicy, Error* error) {
    const BiometrySource& source = BiometrySource::current();
    biometryType_ = source.type;
    bool can = source.type != BiometryType::None && source.evaluable;
    if (!can && error) *error = notAvailable();
    return can;
}

void LAContext::evaluatePolicy(LAPolicy policy, std::u16string reason,
                               std::function<void(bool, std::optional<Error>)> reply) {
    // The source is read here, on the caller's thread; only the reply moves.
    std::optional<Error> outcome;
    if (!canEvaluatePolicy(policy)) {
        outcome = notAvailable();
    } else {
        BiometrySource& source = BiometrySource::current();
        source.recordPrompt({std::move(reason), localizedFallbackTitle});
        outcome = errorFor(source.answer);
    }
    dispatchBackground([reply = std::move(reply), outcome = std::move(outcome)] { reply(!outcome, outcome); });
}

}  // namespace platform
