#pragma once
// What the device's biometrics are and how the owner answers a prompt, per
// platform context. Services cannot read the device profile (it lives in
// ui), so the host copies its biometry fields here at start-up, together
// with the --biometry-answer option; tests set them directly. Untouched, it
// is the desktop: no biometry, so nothing can be evaluated.

#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class BiometryType { None = 0, TouchID = 1, FaceID = 2 };

// How the owner answers the next prompt.
enum class BiometricAnswer { Success, Cancel, Fallback, Fail };

class BiometrySource {
public:
    struct Prompt {
        std::u16string reason, fallbackTitle;
    };

    // The installed context's source, made when first asked for.
    static BiometrySource& current();

    BiometryType type = BiometryType::None;
    // Enrolled and not locked out: a prompt can be shown.
    bool evaluable = false;
    BiometricAnswer answer = BiometricAnswer::Success;

    // Every prompt shown in this context, oldest first. Main thread only.
    void recordPrompt(Prompt prompt) { prompts_.push_back(std::move(prompt)); }
    const std::vector<Prompt>& prompts() const { return prompts_; }

private:
    std::vector<Prompt> prompts_;
};

}  // namespace platform
