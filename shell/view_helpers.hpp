#pragma once
// Walks over a view tree.

#include <vector>

#include "platform/geometry/geometry.hpp"
#include "platform/ui/view.hpp"

namespace shell {

// The view followed by all its descendants, depth first, each view before its subviews.
std::vector<platform::View*> allMySubviews(platform::View& view);

// The first descendant (never the view itself) that is a K, searching each
// subview's subtree completely before the next subview; nullptr when none is.
template <class K>
K* firstSubviewOfClass(platform::View& view) {
    for (const auto& subview : view.subviews()) {
        if (auto* match = dynamic_cast<K*>(subview.get())) return match;
        if (K* deeper = firstSubviewOfClass<K>(*subview)) return deeper;
    }
    return nullptr;
}

// The padding of the nearest superview that provides one; zero insets when none does.
platform::EdgeInsets ancestorPadding(const platform::View& view);

}  // namespace shell
