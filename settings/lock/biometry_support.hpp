#pragma once
// Which biometrics the device offers now. The hub does not answer these
// yet, so the lock screens ask a fresh biometrics context themselves.

namespace settings {

// Biometrics can be evaluated and they are Face ID.
bool isFaceIDSupported();
// Biometrics can be evaluated and they are Touch ID.
bool isTouchIDSupported();

}  // namespace settings
