#include "platform/graphics/appearance.hpp"

namespace platform {
namespace {
thread_local Appearance current = Appearance::Light;
}

Appearance currentAppearance() { return current; }

AppearanceScope::AppearanceScope(Appearance appearance) : previous_(current) { current = appearance; }

AppearanceScope::~AppearanceScope() { current = previous_; }

}  // namespace platform
