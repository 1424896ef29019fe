/*
 * Routes a drag or drop at a window point to the delegate of the interaction responsible there.
 * Interactions enter a registry kept in the platform context when constructed and leave it when
 * destroyed. Both update and perform hit-test the window, climb from the hit view to the nearest
 * registered one, and build a new session for the delegate to judge; perform goes on to the drop
 * only if that judgement is a copy or a move.
 */
#include "platform/ui/drop_interaction.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// The interactions of the context, newest last.
struct DropInteractions {
    // Plain pointers that own nothing; the constructor and destructor of DropInteraction keep them
    // valid.
    std::vector<DropInteraction*> all;
};

DropInteractions& registry() {
    PlatformContext& c = context();
    if (auto* found = c.extension<DropInteractions>()) return *found;
    return c.setExtension(std::make_unique<DropInteractions>());
}

// The session is filled exactly when an interaction was found, so testing the interaction is
// enough before using either.
struct Target {
    DropInteraction* interaction = nullptr;
    std::optional<DropSession> session;
};

Target targetAt(Window& window, Point point, std::vector<DropItem> items) {
    Target target;
    View* hit = window.hitTest(point, nullptr);
    target.interaction = DropInteraction::forView(hit);
    if (target.interaction) target.session.emplace(std::move(items), point, window);
    return target;
}

// The delegate is asked for an operation only after it agrees to handle the items; a refusal
// yields the default proposal, Cancel.
DropProposal propose(DropInteraction& interaction, const DropSession& session) {
    if (!interaction.delegate().canHandle(interaction, session)) return {};
    return interaction.delegate().sessionDidUpdate(interaction, session);
}

bool accepts(DropProposal proposal) {
    return proposal.operation == DropOperation::Copy || proposal.operation == DropOperation::Move;
}

}  // namespace

DropSession::DropSession(std::vector<DropItem> items, Point locationInWindow, const Window& window)
    : items_(std::move(items)), locationInWindow_(locationInWindow), window_(&window) {}

bool DropSession::hasItemsConforming(const std::vector<std::string>& types) const {
    return std::any_of(items_.begin(), items_.end(), [&](const DropItem& item) {
        return std::any_of(types.begin(), types.end(), [&](const std::string& t) { return uti::conforms(item.type, t); });
    });
}

// The texts are copied out now, so the completion does not depend on the session still existing
// when it runs.
void DropSession::loadStrings(std::function<void(std::vector<std::u16string>)> completion) const {
    std::vector<std::u16string> strings;
    for (const DropItem& item : items_) strings.push_back(item.text);
    dispatchMain([completion = std::move(completion), strings = std::move(strings)] { completion(strings); });
}

// Without a view the point stays in window coordinates.
Point DropSession::location(const View* in) const {
    return in ? in->convertFrom(locationInWindow_, window_) : locationInWindow_;
}

// The view must already be owned by a shared_ptr, or the weak pointer is empty and forView never
// matches this interaction.
DropInteraction::DropInteraction(View& view, DropDelegate& delegate)
    : view_(view.weak_from_this()), delegate_(delegate) {
    registry().all.push_back(this);
}

DropInteraction::~DropInteraction() {
    // Never a new registry here: an owner torn down with the context would add it to a context going away.
    if (!hasContext()) return;
    if (auto* interactions = context().extension<DropInteractions>()) std::erase(interactions->all, this);
}

// The outer loop goes up the view tree, so a closer view beats an ancestor; the inner one runs
// backwards, so the newest of several interactions on one view wins. An interaction whose view has
// died locks to null and matches nothing.
DropInteraction* DropInteraction::forView(const View* view) {
    if (!hasContext()) return nullptr;
    const auto& all = registry().all;
    for (const View* v = view; v; v = v->superview())
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->view().get() == v) return *it;
    return nullptr;
}

DropProposal DropInteraction::update(Window& window, Point point, const std::vector<DropItem>& items) {
    Target target = targetAt(window, point, items);
    return target.interaction ? propose(*target.interaction, *target.session) : DropProposal{};
}

bool DropInteraction::perform(Window& window, Point point, std::vector<DropItem> items) {
    Target target = targetAt(window, point, std::move(items));
    // The delegate is asked afresh rather than held to what it said during the drag, so its answer
    // at the moment of the drop decides.
    if (!target.interaction || !accepts(propose(*target.interaction, *target.session))) return false;
    target.interaction->delegate().performDrop(*target.interaction, *target.session);
    return true;
}

}  // namespace platform
