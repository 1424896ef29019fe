#pragma once
// Text and links dropped on an open document from other programs become
// items: the text goes through the general pasteboard, is parsed into
// top-level items, and these follow the last selected item (or the last
// item) with its type and level, as one undo step "Paste".

#include <memory>
#include <string>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/ui/drop_interaction.hpp"

namespace document {

class ItemCommands;
class OpenDocument;

class TextDrop : public platform::DropDelegate {
public:
    TextDrop(OpenDocument& document, ItemCommands& commands) : document_(document), commands_(commands) {}

    // Takes drops on the view from now on; once.
    void attach(platform::View& view);

    bool canHandle(platform::DropInteraction& interaction, const platform::DropSession& session) override;
    platform::DropProposal sessionDidUpdate(platform::DropInteraction& interaction,
                                            const platform::DropSession& session) override;
    void performDrop(platform::DropInteraction& interaction, const platform::DropSession& session) override;
    // The dropped text, as it was read back from the pasteboard, becomes items after the anchor.
    void insertDroppedText(const std::u16string& text);

private:
    OpenDocument& document_;
    ItemCommands& commands_;
    std::unique_ptr<platform::DropInteraction> interaction_;
    platform::LifetimeToken alive_;
};

}  // namespace document
