#pragma once
// An offscreen bitmap to draw into, in points at the given scale, starting
// transparent; image() snapshots what was drawn.

#include <memory>

#include "platform/graphics/context.hpp"
#include "platform/graphics/image.hpp"

namespace platform {

class BitmapContext {
public:
    explicit BitmapContext(SizeI pixels, double scale = 1);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    Context& context();
    Image image(double scale) const;
    Image image() const;   // at the context's scale

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
