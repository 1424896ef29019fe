#pragma once
// A pool of views made ahead of use and warmed (NSTWarmupable), handed out
// first made, first out, and topped up after each hand-out.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "platform/ui/view.hpp"

namespace settings {

class NSTViewWarmuper {
public:
    using CreationBlock = std::function<std::shared_ptr<platform::View>()>;

    // A missing block is a programming error (it throws).
    NSTViewWarmuper(CreationBlock creationBlock, std::size_t initialViewsCount);
    virtual ~NSTViewWarmuper() = default;

    // Fills the pool up to its count; stops early when the block makes no view.
    void prepare();
    // A ready view; with none ready, a newly made one, leaving the pool empty.
    std::shared_ptr<platform::View> dequeueWarmupedView();

    std::size_t initialViewsCount() const { return initialViewsCount_; }
    const std::deque<std::shared_ptr<platform::View>>& preloadedViews() const { return preloadedViews_; }

private:
    std::shared_ptr<platform::View> createWarmupedView();

    CreationBlock creationBlock_;
    std::size_t initialViewsCount_;
    std::deque<std::shared_ptr<platform::View>> preloadedViews_;
};

}  // namespace settings
