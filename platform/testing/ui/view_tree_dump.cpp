/*
 * Writes a view tree as text, parents before children and siblings in subview order, using an
 * explicit stack instead of recursion. Hidden views and their children are listed too.
 */
#include "platform/testing/ui/view_tree_dump.hpp"

#include <sstream>
#include <vector>

#include "platform/ui/view.hpp"

namespace platform {

std::string ViewTreeDump::line(const View& view) {
    std::ostringstream out;
    Rect f = view.frame();
    out << view.className() << " " << f.origin.x << " " << f.origin.y << " " << f.size.width << " " << f.size.height
        << " " << view.alpha() << (view.hidden() ? " hidden" : "");
    return out.str();
}

std::string ViewTreeDump::dump(const View& root) {
    std::string out;
    std::vector<std::pair<const View*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [view, depth] = stack.back();
        stack.pop_back();
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + line(*view) + "\n";
        const auto& children = view->subviews();
        // Pushed last to first because the stack pops the newest: for children A and B, A comes
        // off first and its whole subtree is written before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({it->get(), depth + 1});
    }
    return out;
}

}  // namespace platform
