#pragma once
// A view's layer: the looks drawn around its content (shadow, border,
// corners) and the animations recorded on it by key.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/value.hpp"
#include "platform/graphics/color.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class View;

enum class TransitionType { Fade, Push, Reveal, MoveIn };
enum class TransitionSubtype { None, FromLeft, FromRight, FromTop, FromBottom };
enum class Timing { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

struct Transition {
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::None;
    double duration = 0.25;
    Timing timing = Timing::Default;
};

struct BasicAnimation {
    std::string keyPath;   // "position", "opacity"
    Value from, to;
    double duration = 0.25, repeatCount = 0;
    bool autoreverses = false;
    std::function<void(bool finished)> completion;
};

using LayerAnimation = std::variant<Transition, BasicAnimation>;

struct Shadow {
    std::optional<Color> color;
    Size offset{0, -3};
    double radius = 3, opacity = 0;
};

class Layer {
public:
    explicit Layer(View& view) : view_(view) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer();

    // Runs for its duration on the clock (times the repeats, twice when
    // autoreversing). A key in use is taken over: the old animation ends
    // with finished = false.
    void addAnimation(LayerAnimation animation, std::string key);
    std::vector<std::string> animationKeys() const;
    const LayerAnimation* animation(std::string_view key) const;
    // Also drops the view's property animations.
    void removeAllAnimations();
    void removeAnimation(std::string_view key);

    // Set before the view shows: a screen reads them with the view's next
    // change (View::pictureChangeCount).
    Shadow shadow;
    // Where the shadow falls for a view of this frame; null when none shows.
    Rect shadowFrame(Rect frame) const;
    double cornerRadius = 0, borderWidth = 0;
    std::optional<Color> borderColor;
    bool rasterize = false;

private:
    struct Running {
        std::string key;
        LayerAnimation animation;
        std::shared_ptr<int> token;   // identifies this run for its end perform
    };
    void finish(const std::shared_ptr<int>& token);
    View& view_;
    std::vector<Running> running_;
};

}  // namespace platform
