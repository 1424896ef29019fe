#pragma once
// Extents in points (Size) and in pixels (SizeI).

namespace platform {

struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct SizeI {
    int width = 0, height = 0;
    friend bool operator==(const SizeI&, const SizeI&) = default;
};

}  // namespace platform
