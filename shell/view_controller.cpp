/*
 * Keeps a lazily made view, a title and a weak parent link, and follows the parent links to hand a
 * changed title to the nearest navigation stack. The stack's setTitle repeats the walk, so a
 * change climbs through nested stacks.
 */
#include "shell/view_controller.hpp"

namespace shell {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    parent_.reset();
}

std::shared_ptr<platform::View> ViewController::view() {
    // An override of loadView has to call setView; otherwise this returns null and loads again on
    // the next call.
    if (!view_) loadView();
    return view_;
}

void ViewController::setView(std::shared_ptr<platform::View> view) {
    view_ = std::move(view);
}

void ViewController::loadView() {
    setView(std::make_shared<platform::View>());
}

void ViewController::setTitle(const std::u16string& title) {
    if (title_ && *title_ == title) return;
    title_ = title;
    if (auto browser = browserViewController()) browser->setTitle(title);
}

std::shared_ptr<ViewController> ViewController::browserViewController() const {
    for (auto controller = parentViewController(); controller; controller = controller->parentViewController()) {
        if (controller->isBrowserViewController()) return controller;
    }
    return nullptr;
}

bool ViewController::canPerformAction(platform::Selector, const void*) const {
    return true;
}

}  // namespace shell
