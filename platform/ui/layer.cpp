/*
 * Records animations by key and ends them on the main run loop's clock; nothing here interpolates
 * or draws. addAnimation stores a run and schedules its end; from there either finish reports
 * completion(true) when the time is up, or removeAnimation cancels the end and posts
 * completion(false). A token allocated per run ties the scheduled end to its entry, so a later run
 * under the same key is not ended by an earlier one's timer.
 */
#include "platform/ui/layer.hpp"

#include <algorithm>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/animator.hpp"

namespace platform {

// With frame (10, 10, 100, 50), offset (0, -3) and radius 3 the frame moves to (10, 7), then grows
// by 4 on each side to (6, 3, 108, 58).
Rect Layer::shadowFrame(Rect frame) const {
    if (shadow.opacity <= 0 || shadow.radius <= 0 || !shadow.color) return Rect::null();
    // The outermost ring, and a point for its antialiased edge.
    return inset(frame.offsetBy(shadow.offset.width, shadow.offset.height), -shadow.radius - 1, -shadow.radius - 1);
}
namespace {

// A repeatCount below 1 counts as one run: 0.25 s with count 0 lasts 0.25 s, with count 3 and
// autoreverses 0.25 * 3 * 2 = 1.5 s.
double totalDuration(const LayerAnimation& animation) {
    if (auto* t = std::get_if<Transition>(&animation)) return t->duration;
    const auto& b = std::get<BasicAnimation>(animation);
    return b.duration * std::max(1.0, b.repeatCount) * (b.autoreverses ? 2 : 1);
}

// A taken-over or removed animation ends with finished = false, on the next turn.
void endInterrupted(const LayerAnimation& animation) {
    if (auto* b = std::get_if<BasicAnimation>(&animation); b && b->completion) {
        // Copied because the animation is gone by the time the post runs.
        auto completion = b->completion;
        RunLoop::main().post([completion] { completion(false); });
    }
}

}  // namespace

Layer::~Layer() {
    if (hasContext()) RunLoop::main().cancelPerforms(this);
}

void Layer::addAnimation(LayerAnimation animation, std::string key) {
    removeAnimation(key);
    auto token = std::make_shared<int>(0);
    double duration = totalDuration(animation);
    running_.push_back({key, std::move(animation), token});
    std::weak_ptr<int> weak = token;
    RunLoop::main().performAfter(duration, {this, "layerAnimationDidStop", token.get()}, [this, weak] {
        // The weak token does nothing once its run has been erased.
        if (auto t = weak.lock()) finish(t);
    });
}

void Layer::finish(const std::shared_ptr<int>& token) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.token == token; });
    if (it == running_.end()) return;
    // Moved out and erased before the completion runs, since that may add or remove animations and
    // so invalidate the iterator.
    LayerAnimation animation = std::move(it->animation);
    running_.erase(it);
    if (auto* b = std::get_if<BasicAnimation>(&animation); b && b->completion) b->completion(true);
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const Running& r : running_) keys.push_back(r.key);
    return keys;
}

const LayerAnimation* Layer::animation(std::string_view key) const {
    for (const Running& r : running_)
        if (r.key == key) return &r.animation;
    return nullptr;
}

void Layer::removeAnimation(std::string_view key) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.key == key; });
    if (it == running_.end()) return;
    // Must come before the erase: the token in the entry is what names the perform to cancel.
    RunLoop::main().cancelPerforms(this, "layerAnimationDidStop", it->token.get());
    LayerAnimation animation = std::move(it->animation);
    running_.erase(it);
    endInterrupted(animation);
}

void Layer::removeAllAnimations() {
    auto running = std::move(running_);
    running_.clear();
    for (Running& r : running) {
        RunLoop::main().cancelPerforms(this, "layerAnimationDidStop", r.token.get());
        endInterrupted(r.animation);
    }
    if (Animator* animator = Animator::current()) animator->removeAnimations(view_);
}

}  // namespace platform
