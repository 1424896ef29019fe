/*
 * Views are made through one path, which warms them, whether they fill the pool or are handed out
 * directly.
 */
#include "settings/help/nst_view_warmuper.hpp"

#include "platform/foundation/error.hpp"
#include "settings/help/nst_warmupable.hpp"

namespace settings {

NSTViewWarmuper::NSTViewWarmuper(CreationBlock creationBlock, std::size_t initialViewsCount)
    : creationBlock_(std::move(creationBlock)), initialViewsCount_(initialViewsCount) {
    // Checked before prepare(), which calls the block at once whenever the count is above zero.
    if (!creationBlock_)
        throw platform::Exception("NSInternalInconsistencyException", "Invalid parameter not satisfying: block");
    prepare();
}

std::shared_ptr<platform::View> NSTViewWarmuper::createWarmupedView() {
    auto view = creationBlock_();
    // The cast gives null both for no view and for a view that can't be warmed; either is returned
    // as it is.
    if (auto* warmupable = dynamic_cast<NSTWarmupable*>(view.get())) warmupable->nstWarmup();
    return view;
}

void NSTViewWarmuper::prepare() {
    while (preloadedViews_.size() < initialViewsCount_) {
        auto view = createWarmupedView();
        if (!view) return;
        preloadedViews_.push_back(std::move(view));
    }
}

std::shared_ptr<platform::View> NSTViewWarmuper::dequeueWarmupedView() {
    if (preloadedViews_.empty()) return createWarmupedView();
    auto view = std::move(preloadedViews_.front());
    preloadedViews_.pop_front();
    // The pool is one short here, so this normally makes a single replacement before the view is
    // returned.
    prepare();
    return view;
}

}  // namespace settings
