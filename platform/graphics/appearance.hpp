#pragma once
// Light or dark appearance, and the appearance that dynamic colours resolve
// with while a view draws or lays out (set per thread by the ui layer).

namespace platform {

enum class Appearance { Light, Dark };

Appearance currentAppearance();

// Sets the current appearance for its lifetime; scopes nest.
class AppearanceScope {
public:
    explicit AppearanceScope(Appearance appearance);
    ~AppearanceScope();
    AppearanceScope(const AppearanceScope&) = delete;
    AppearanceScope& operator=(const AppearanceScope&) = delete;

private:
    Appearance previous_;
};

}  // namespace platform
