/*
 * Animates view properties without a ticking loop. While a block is open, setters report their
 * changes and each becomes a record keyed by view and property; closing the block stamps its start
 * time and sets one run-loop timer for its end. Values in between are computed from the clock when
 * somebody asks. A key has at most one record, so a later change to the same property takes it
 * from the older block, and a block ends by its timer, by losing its last record or by finishAll.
 */
#include "platform/ui/animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"

namespace platform {
namespace {

constexpr std::string_view kDidStop = "animationDidStop";

// Every curve maps 0 to 0 and 1 to 1. At t = 0.5 EaseIn gives 0.25, EaseOut 0.75 and EaseInOut
// 0.5.
double ease(Curve curve, double t) {
    switch (curve) {
        case Curve::Linear: return t;
        case Curve::EaseIn: return t * t;
        case Curve::EaseOut: return 1 - (1 - t) * (1 - t);
        case Curve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Both ends must hold the same kind of value, as std::get throws on a mismatch.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t) {
    if (auto* a = std::get_if<Rect>(&from)) {
        const Rect& b = std::get<Rect>(to);
        return Rect(lerp(a->origin.x, b.origin.x, t), lerp(a->origin.y, b.origin.y, t),
                    lerp(a->size.width, b.size.width, t), lerp(a->size.height, b.size.height, t));
    }
    if (auto* a = std::get_if<double>(&from)) return lerp(*a, std::get<double>(to), t);
    // Colours: a missing end counts as the other end made transparent.
    const auto& ca = std::get<std::optional<Color>>(from);
    const auto& cb = std::get<std::optional<Color>>(to);
    if (!ca && !cb) return std::optional<Color>();
    // Borrowing the other end's components keeps the hue steady: from no colour to opaque red,
    // halfway is red at alpha 0.5, not a darker mix.
    Rgba x = ca ? *ca->rgba() : Rgba{cb->rgba()->red, cb->rgba()->green, cb->rgba()->blue, 0};
    Rgba y = cb ? *cb->rgba() : Rgba{x.red, x.green, x.blue, 0};
    return std::optional<Color>(Color::rgba(lerp(x.red, y.red, t), lerp(x.green, y.green, t), lerp(x.blue, y.blue, t),
                                            lerp(x.alpha, y.alpha, t)));
}

}  // namespace

Animator::Animator() = default;

// The queued timers hold a raw pointer to this object, so they have to be cancelled before it
// goes.
Animator::~Animator() {
    if (RunLoop* loop = hasContext() ? &RunLoop::main() : nullptr)
        for (auto& block : pending_) loop->cancelPerforms(block.get());
}

Animator* Animator::current() {
    UiContext* ui = UiContext::current();
    return ui ? ui->animatorIfAlive() : nullptr;
}

void Animator::propertyChanged(View& view, AnimatedProperty property, const AnimatedValue& from,
                               const AnimatedValue& to) {
    Key key{&view, property};
    auto it = running_.find(key);
    if (enabled() && !stack_.empty()) {
        const std::shared_ptr<Block>& block = stack_.back();
        if (it != running_.end() && it->second.block == block) {
            // The start and the counts stay: 0 to 50 and then 80 in one block animates from 0 to
            // 80.
            it->second.to = to;   // set twice in one block
            return;
        }
        AnimatedValue start = from;
        if (it != running_.end()) {
            // The presented value must be read before supersede erases the record it comes from.
            if (block->beginFromCurrentState) start = presentationValue(view, property, from);
            supersede(it);
        }
        running_.emplace(key, Record{&view, property, start, to, block});
        ++block->records;
        ++block->live;
        return;
    }
    // A set outside a block, or while animations are off, ends the running one and the model value
    // shows at once.
    if (it != running_.end()) supersede(it);
}

void Animator::supersede(std::map<Key, Record>::iterator it) {
    // This copy keeps the block alive once the record, and its reference, are erased.
    std::shared_ptr<Block> block = it->second.block;
    running_.erase(it);
    block->interrupted = true;
    recordEnded(*block);
}

void Animator::recordEnded(Block& block) {
    --block.live;
    // A block still open is left to close(), which does its own check for having nothing live.
    if (block.live > 0 || !block.committed || block.done) return;
    for (auto& b : pending_)
        if (b.get() == &block) {
            scheduleNextTurn(b, false);
            return;
        }
}

AnimatedValue Animator::presentationValue(const View& view, AnimatedProperty property,
                                          const AnimatedValue& model) const {
    auto it = running_.find(Key{&view, property});
    if (it == running_.end() || !it->second.block->committed) return model;
    const Block& block = *it->second.block;
    double now = RunLoop::main().now();
    // With start 10, delay 0.5 and duration 2, the time 11.5 gives (11.5 - 10 - 0.5) / 2 = 0.5.
    // During the delay t is negative and the start value shows.
    double t = block.duration > 0 ? (now - block.start - block.delay) / block.duration : 1;
    if (t <= 0) return it->second.from;
    if (t >= 1) return it->second.to;
    return interpolate(it->second.from, it->second.to, ease(block.curve, t));
}

void Animator::removeAnimations(const View& view) {
    for (auto it = running_.begin(); it != running_.end();) {
        // The next position is taken first, because supersede erases the current one.
        auto next = std::next(it);
        if (it->first.first == &view) supersede(it);
        it = next;
    }
}

bool Animator::isAnimating(const View& view) const {
    // Frame is the first enumerator, so this finds the view's lowest possible key. It must stay
    // first for the search to cover the other properties.
    auto it = running_.lower_bound(Key{&view, AnimatedProperty::Frame});
    return it != running_.end() && it->first.first == &view;
}

std::vector<const View*> Animator::animatingViews() const {
    std::vector<const View*> out;
    // Keys sort by view first, so one view's records are adjacent and comparing with the last
    // entry removes duplicates.
    for (const auto& [key, record] : running_)
        if (out.empty() || out.back() != key.first) out.push_back(key.first);
    return out;
}

void Animator::open(std::shared_ptr<Block> block) { stack_.push_back(std::move(block)); }

void Animator::close() {
    if (stack_.empty()) return;
    std::shared_ptr<Block> block = stack_.back();
    stack_.pop_back();
    block->committed = true;
    RunLoop& loop = RunLoop::main();
    block->start = loop.now();
    if (block->willStart) {
        auto willStart = block->willStart;
        // Posted before any stop is scheduled; the lambda holds the block so that its name
        // outlives this call.
        loop.post([willStart, block] { willStart(block->name, block->context); });
    }
    pending_.push_back(block);
    if (block->records == 0 || block->duration + block->delay <= 0) {
        // Nothing to show: done at once, completed on the next turn.
        for (auto it = running_.begin(); it != running_.end();) {
            auto next = std::next(it);
            // Erased directly and not through supersede, which would mark the block as
            // interrupted.
            if (it->second.block == block) running_.erase(it);
            it = next;
        }
        scheduleNextTurn(block, true);
        return;
    }
    // Its records were all taken over while it was still open, for example by a nested block.
    if (block->live == 0) {
        scheduleNextTurn(block, false);
        return;
    }
    std::weak_ptr<Block> weak = block;
    // Whether it was interrupted is read when the timer fires, so a record lost midway still turns
    // the result to false.
    loop.performAfter(block->delay + block->duration, {block.get(), kDidStop}, [this, weak] {
        if (auto b = weak.lock()) finish(b, !b->interrupted);
    });
}

void Animator::scheduleNextTurn(const std::shared_ptr<Block>& block, bool finished) {
    RunLoop& loop = RunLoop::main();
    // Drops the timer set at commit, so that only the early end remains.
    loop.cancelPerforms(block.get());
    loop.performAfter(0, {block.get(), kDidStop}, [this, block, finished] { finish(block, finished); });
}

void Animator::finish(const std::shared_ptr<Block>& block, bool finished) {
    if (block->done) return;
    // Set before the callbacks, so a second finish reached from inside them returns at once.
    block->done = true;
    RunLoop::main().cancelPerforms(block.get());
    for (auto it = running_.begin(); it != running_.end();) {
        auto next = std::next(it);
        if (it->second.block == block) running_.erase(it);
        it = next;
    }
    std::erase(pending_, block);
    // The callbacks come last, when the block's records are gone, so they can start new animations
    // on the same properties.
    if (block->completion) block->completion(finished);
    if (block->didStop) block->didStop(block->name, finished, block->context);
}

void Animator::finishAll() {
    // A copy, because finish removes entries from pending_; blocks committed by a completion are
    // not ended in this pass.
    auto blocks = pending_;
    for (auto& block : blocks) finish(block, !block->interrupted);
}

}  // namespace platform
