// Text and links dropped from other programs become items: the text goes
// through the general pasteboard, is parsed into top-level items, and these
// follow the last selected item (or the last item) with its type and level,
// as one undo step "Paste".

#include "document/task_view_controller.hpp"
#include "model/change_batch.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/uti.hpp"
#include "support/logger.hpp"

namespace document {

bool TaskViewController::canHandle(platform::DropInteraction&, const platform::DropSession& session) {
    return session.hasItemsConforming({std::string(platform::uti::kText), std::string(platform::uti::kUtf8PlainText),
                                       std::string(platform::uti::kUrl)});
}

platform::DropProposal TaskViewController::sessionDidUpdate(platform::DropInteraction&, const platform::DropSession&) {
    return {platform::DropOperation::Copy};
}

void TaskViewController::performDrop(platform::DropInteraction&, const platform::DropSession& session) {
    session.loadStrings([this, alive = alive_.watch()](std::vector<std::u16string> strings) {
        // A drop whose items yield no text changes nothing.
        if (alive.expired() || strings.empty() || strings.front().empty()) return;
        RELLUMO_LOG(shell::LogLevelDebug, u"Inside the statement.");
        platform::Pasteboard& pasteboard = platform::Pasteboard::general();
        pasteboard.setString(strings.front());
        if (std::optional<std::u16string> text = pasteboard.string()) insertDroppedText(*text);
    });
}

void TaskViewController::insertDroppedText(const std::u16string& text) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    if (!tree_ || !outline) return;
    std::vector<model::SectionPtr> items = model::Section::sectionsFromString(text);
    if (items.empty()) return;
    const std::vector<model::Section*> selected = itemCommands_.selectedSections();
    model::Section* anchor = selected.empty() ? tree_->lastSection() : selected.back();

    outline->beginUpdates();
    {
        model::ChangeBatch batch(tree_.get());
        if (!anchor) {
            // An empty document has nothing to follow: the items keep the type and level they were written with.
            for (const model::SectionPtr& item : items) tree_->insertSubtreeSectionBefore(item, nullptr);
        }
        // Each directly after the anchor, last first: they keep their own order.
        for (auto item = items.rbegin(); anchor && item != items.rend(); ++item) {
            tree_->insertSubtreeSectionAfter(*item, anchor);
            const bool underProject = anchor->type() == model::SectionTypeProject;
            (*item)->setType(underProject || anchor->type() == model::SectionTypeTask ? model::SectionTypeTask
                                                                                     : model::SectionTypeNote);
            (*item)->setLevel(anchor->level() + (underProject ? 1 : 0), false);
        }
    }
    tree_->commitCurrentPatch(platform::localized(u"Paste"));
    outline->endUpdatesAnimated(true);
    std::vector<model::Section*> dropped;
    for (const model::SectionPtr& item : items) dropped.push_back(item.get());
    itemCommands_.selectSections(dropped);
}

}  // namespace document
