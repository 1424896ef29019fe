/*
 * Walks view trees without recursion: down from a view by a stack of pending views, or up the
 * superview links to the first one that provides padding.
 */
#include "shell/view_helpers.hpp"

#include "shell/provides_padding.hpp"

namespace shell {

std::vector<platform::View*> allMySubviews(platform::View& view) {
    // An explicit stack: view trees can be deep (a long outline's rows).
    std::vector<platform::View*> out;
    std::vector<platform::View*> pending{&view};
    while (!pending.empty()) {
        platform::View* next = pending.back();
        pending.pop_back();
        out.push_back(next);
        const auto& subviews = next->subviews();
        // Pushed last to first, because the stack reverses them: subviews a and b go on as b, a
        // and come off as a, b.
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) pending.push_back(it->get());
    }
    return out;
}

platform::EdgeInsets ancestorPadding(const platform::View& view) {
    for (const platform::View* ancestor = view.superview(); ancestor; ancestor = ancestor->superview())
        if (auto* padded = dynamic_cast<const ProvidesPadding*>(ancestor)) return padded->padding();
    return {};
}

}  // namespace shell
