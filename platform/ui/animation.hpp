#pragma once
// View animations. Model values change at once; the animator keeps what
// each animated property moves from and to, for rendering, and runs the
// completions on the clock, never inside the call that started them.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class View;

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    bool beginFromCurrentState = false, crossDissolve = false, allowUserInteraction = false;
    Curve curve = Curve::EaseInOut;
};

namespace animation {

// Animates the frame, bounds, centre, alpha and background colour changes
// made by `changes` (and by layoutIfNeeded inside it). The completion runs at
// delay + duration with finished = true; on the next turn with true when
// nothing was animated; on the next turn with false when every animation of
// the block was superseded or removed; at the end with false when some were.
void animate(double duration, double delay, AnimationOptions options, std::function<void()> changes,
             std::function<void(bool finished)> completion = {});
inline void animate(double duration, std::function<void()> changes, std::function<void(bool)> completion = {}) {
    animate(duration, 0, {}, std::move(changes), std::move(completion));
}

// The older begin/commit form. A nested block inherits the parameters of the
// enclosing one unless it sets its own. willStart runs on the first turn after
// commit; didStop when the block completes.
void begin(std::string name, void* context = nullptr);
void setDuration(double seconds);
void setDelay(double seconds);
void setCurve(Curve curve);
void setBeginsFromCurrentState(bool fromCurrent);
void setDelegate(std::function<void(std::string_view name, void* context)> willStart,
                 std::function<void(std::string_view name, bool finished, void* context)> didStop);
void commit();

void setEnabled(bool enabled);
bool enabled();
void performWithoutAnimation(const std::function<void()>& changes);

// A transition of the view's content for `duration`: the changes apply at
// once and the layer records the transition.
void transition(View& view, double duration, AnimationOptions options, std::function<void()> changes,
                std::function<void(bool)> completion = {});

// Tests: ends every running animation now, completions included.
void finishAll();
// Whether any property animation of the view is running.
bool isAnimating(const View& view);

}  // namespace animation
}  // namespace platform
