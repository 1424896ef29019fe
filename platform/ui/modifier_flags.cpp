/*
 * Keeps the flags in an extension of the platform context; without a context, reads give 0 and
 * writes are dropped.
 */
#include "platform/ui/modifier_flags.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"

namespace platform {
namespace {

struct HeldModifierFlags {
    std::uint32_t flags = 0;
};

HeldModifierFlags* held(bool make) {
    if (!hasContext()) return nullptr;
    PlatformContext& shared = context();
    if (auto* slot = shared.extension<HeldModifierFlags>()) return slot;
    return make ? &shared.setExtension(std::make_unique<HeldModifierFlags>()) : nullptr;
}

}  // namespace

std::uint32_t currentModifierFlags() {
    const HeldModifierFlags* slot = held(false);
    return slot ? slot->flags : 0;
}

void setCurrentModifierFlags(std::uint32_t flags) {
    // Zero creates no slot, as a missing one already reads as 0, but it does clear an existing
    // one.
    if (HeldModifierFlags* slot = held(flags != 0)) slot->flags = flags;
}

}  // namespace platform
