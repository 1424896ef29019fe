/*
 * Offers animation calls as a thin layer over the current Animator. Opening a block makes it the
 * innermost one; setters and property changes then belong to it until the matching close. With no
 * animator, animate and performWithoutAnimation still apply their changes at once, while the
 * begin/commit calls and setters do nothing. Content transitions take another path: they are
 * recorded on the view's layer, with the completion timed by the main run loop.
 */
#include "platform/ui/animation.hpp"

#include <memory>

#include "platform/foundation/run_loop.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/view.hpp"

namespace platform::animation {

void animate(double duration, double delay, AnimationOptions options, std::function<void()> changes,
             std::function<void(bool)> completion) {
    Animator* animator = Animator::current();
    if (!animator) {
        if (changes) changes();
        // Posted instead of called, so a caller sees its completion after animate returns, with or
        // without an animator.
        if (completion) RunLoop::main().post([completion] { completion(true); });
        return;
    }
    auto block = std::make_shared<Animator::Block>();
    block->duration = duration;
    block->delay = delay;
    block->curve = options.curve;
    block->beginFromCurrentState = options.beginFromCurrentState;
    block->completion = std::move(completion);
    // The block must be open before the changes run, since they are matched to the innermost
    // block, and closed straight after, so later changes stay out of it.
    animator->open(block);
    if (changes) changes();
    animator->close();
}

void begin(std::string name, void* context) {
    Animator* animator = Animator::current();
    if (!animator) return;
    auto block = std::make_shared<Animator::Block>();
    // Copies the timing values at this moment: inside a block of 2 s a nested one starts with 2 s,
    // and changing either afterwards leaves the other alone. Name, context and callbacks are not
    // inherited.
    if (Animator::Block* outer = animator->innermost()) {
        block->duration = outer->duration;
        block->delay = outer->delay;
        block->curve = outer->curve;
        block->beginFromCurrentState = outer->beginFromCurrentState;
    }
    block->name = std::move(name);
    block->context = context;
    animator->open(block);
}

namespace {
// Null both without an animator and with no block open, which is why the setters below are ignored
// outside begin and commit.
Animator::Block* innermost() {
    Animator* animator = Animator::current();
    return animator ? animator->innermost() : nullptr;
}
}  // namespace

void setDuration(double seconds) {
    if (auto* b = innermost()) b->duration = seconds;
}
void setDelay(double seconds) {
    if (auto* b = innermost()) b->delay = seconds;
}
void setCurve(Curve curve) {
    if (auto* b = innermost()) b->curve = curve;
}
void setBeginsFromCurrentState(bool fromCurrent) {
    if (auto* b = innermost()) b->beginFromCurrentState = fromCurrent;
}
void setDelegate(std::function<void(std::string_view, void*)> willStart,
                 std::function<void(std::string_view, bool, void*)> didStop) {
    if (auto* b = innermost()) {
        b->willStart = std::move(willStart);
        b->didStop = std::move(didStop);
    }
}

void commit() {
    // Closes the innermost block, so nested begins are committed from the inside out.
    if (Animator* animator = Animator::current()) animator->close();
}

void setEnabled(bool enabled) {
    if (Animator* animator = Animator::current()) animator->setEnabled(enabled);
}

bool enabled() {
    Animator* animator = Animator::current();
    return animator && animator->enabled();
}

void performWithoutAnimation(const std::function<void()>& changes) {
    Animator* animator = Animator::current();
    // The same animator pointer serves push and pop, so the two stay paired even if the current
    // animator changes in between. The changes must not be empty, as they are called unchecked.
    if (animator) animator->pushWithoutAnimation();
    changes();
    if (animator) animator->popWithoutAnimation();
}

void transition(View& view, double duration, AnimationOptions, std::function<void()> changes,
                std::function<void(bool)> completion) {
    // An empty function is replaced by one that does nothing, to meet that need. Property changes
    // land at once; the fade added below is what shows.
    performWithoutAnimation(changes ? changes : [] {});
    Transition t;
    t.type = TransitionType::Fade;
    t.duration = duration;
    view.layer().addAnimation(t, "transition");
    // Runs after the duration with true, under a key made of the view and a name. Without a
    // completion no timer is set.
    if (completion) RunLoop::main().performAfter(duration, {&view, "transitionDidStop"}, [completion] { completion(true); });
}

void finishAll() {
    if (Animator* animator = Animator::current()) animator->finishAll();
}

bool isAnimating(const View& view) {
    Animator* animator = Animator::current();
    // False without an animator, since nothing can be running then.
    return animator && animator->isAnimating(view);
}

}  // namespace platform::animation
