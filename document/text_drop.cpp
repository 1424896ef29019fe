/*
 * Turns text dropped on a view into items of the open document. The strings of a drop arrive
 * through a callback, and the first of them passes through the general pasteboard before it is
 * parsed. The items go after the last selected item, or at the end of the document when none is
 * selected, as one commit named Paste, and are then selected.
 */
#include "document/text_drop.hpp"

#include "document/item_commands.hpp"
#include "document/open_document.hpp"
#include "model/change_batch.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/uti.hpp"
#include "support/logger.hpp"

namespace document {

void TextDrop::attach(platform::View& view) {
    // Only the first call has an effect; a later one, even for another view, keeps the existing
    // interaction.
    if (!interaction_) interaction_ = std::make_unique<platform::DropInteraction>(view, *this);
}

bool TextDrop::canHandle(platform::DropInteraction&, const platform::DropSession& session) {
    return session.hasItemsConforming({std::string(platform::uti::kText), std::string(platform::uti::kUtf8PlainText),
                                       std::string(platform::uti::kUrl)});
}

platform::DropProposal TextDrop::sessionDidUpdate(platform::DropInteraction&, const platform::DropSession&) {
    return {platform::DropOperation::Copy};
}

void TextDrop::performDrop(platform::DropInteraction&, const platform::DropSession& session) {
    // The strings may arrive after this object is gone, so the callback checks the alive token
    // before it touches any member.
    session.loadStrings([this, alive = alive_.watch()](std::vector<std::u16string> strings) {
        // A drop whose items yield no text changes nothing.
        if (alive.expired() || strings.empty() || strings.front().empty()) return;
        RELLUMO_LOG(shell::LogLevelDebug, u"Inside the statement.");
        platform::Pasteboard& pasteboard = platform::Pasteboard::general();
        // Replaces whatever the pasteboard held; the text inserted is what it gives back.
        pasteboard.setString(strings.front());
        if (std::optional<std::u16string> text = pasteboard.string()) insertDroppedText(*text);
    });
}

void TextDrop::insertDroppedText(const std::u16string& text) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.taskView();
    model::Tree* tree = document_.tree();
    if (!tree || !outline) return;
    std::vector<model::SectionPtr> items = model::Section::sectionsFromString(text);
    // The early returns all come before beginUpdates, so every begin is matched by its end.
    if (items.empty()) return;
    const std::vector<model::Section*> selected = commands_.selectedSections();
    // Null only when nothing is selected and the tree has no last item.
    model::Section* anchor = selected.empty() ? tree->lastSection() : selected.back();

    outline->beginUpdates();
    {
        // The batch closes with this block, before the patch is committed.
        model::ChangeBatch batch(tree);
        if (!anchor) {
            // An empty document has nothing to follow: the items keep the type and level they were written with.
            for (const model::SectionPtr& item : items) tree->insertSubtreeSectionBefore(item, nullptr);
        }
        // Each directly after the anchor, last first: they keep their own order.
        for (auto item = items.rbegin(); anchor && item != items.rend(); ++item) {
            tree->insertSubtreeSectionAfter(*item, anchor);
            // The anchor decides type and level, whatever the text said. After a project at level
            // 0 the items become tasks at level 1; after a task at level 1, tasks at level 1;
            // after a note, notes at its level.
            const bool underProject = anchor->type() == model::SectionTypeProject;
            (*item)->setType(underProject || anchor->type() == model::SectionTypeTask ? model::SectionTypeTask
                                                                                     : model::SectionTypeNote);
            (*item)->setLevel(anchor->level() + (underProject ? 1 : 0), false);
        }
    }
    tree->commitCurrentPatch(platform::localized(u"Paste"));
    outline->endUpdatesAnimated(true);
    std::vector<model::Section*> dropped;
    for (const model::SectionPtr& item : items) dropped.push_back(item.get());
    commands_.selectSections(dropped);
}

}  // namespace document
