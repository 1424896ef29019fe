#pragma once
// The engine behind animation::…: open blocks, the running property
// animations by (view, property), presentation values and completions.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/ui/animation.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class View;

enum class AnimatedProperty { Frame, Bounds, Alpha, BackgroundColor };
using AnimatedValue = std::variant<Rect, double, std::optional<Color>>;

class Animator {
public:
    Animator();
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // The installed ui context's animator; nullptr without one.
    static Animator* current();

    // Called by a view's setter after its model value changed.
    void propertyChanged(View& view, AnimatedProperty property, const AnimatedValue& from, const AnimatedValue& to);
    // The value to draw now; the model value when nothing runs.
    AnimatedValue presentationValue(const View& view, AnimatedProperty property, const AnimatedValue& model) const;
    // The view's records go (removeAllAnimations, leaving the window, destruction).
    void removeAnimations(const View& view);
    bool isAnimating(const View& view) const;
    // Every view with a running property animation.
    std::vector<const View*> animatingViews() const;

    struct Block;
    void open(std::shared_ptr<Block> block);
    void close();   // commits the innermost block
    Block* innermost() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    bool enabled() const { return enabled_ && withoutAnimation_ == 0; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void pushWithoutAnimation() { ++withoutAnimation_; }
    void popWithoutAnimation() { --withoutAnimation_; }
    void finishAll();

    struct Block {
        std::string name;
        void* context = nullptr;
        double duration = 0.2, delay = 0;
        Curve curve = Curve::EaseInOut;
        bool beginFromCurrentState = false;
        std::function<void(bool)> completion;
        std::function<void(std::string_view, void*)> willStart;
        std::function<void(std::string_view, bool, void*)> didStop;
        // State.
        bool committed = false, done = false, interrupted = false;
        double start = 0;
        int records = 0, live = 0;
    };

private:
    struct Record {
        const View* view;
        AnimatedProperty property;
        AnimatedValue from, to;
        std::shared_ptr<Block> block;
    };
    using Key = std::pair<const View*, AnimatedProperty>;
    void supersede(std::map<Key, Record>::iterator it);
    void recordEnded(Block& block);
    void finish(const std::shared_ptr<Block>& block, bool finished);
    void scheduleNextTurn(const std::shared_ptr<Block>& block, bool finished);

    std::vector<std::shared_ptr<Block>> stack_;
    std::map<Key, Record> running_;
    std::vector<std::shared_ptr<Block>> pending_;   // committed, not yet complete
    bool enabled_ = true;
    int withoutAnimation_ = 0;
};

}  // namespace platform
