#include "document/actions_menu.hpp"

#include "browser/menu_view_item.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/services/ui/social/social_compose.hpp"
#include "support/window_modes.hpp"

namespace document {
namespace {

void addRow(browser::MenuView& menu, const char16_t* text, bool enabled = true) {
    menu.addItem(browser::MenuViewItem::menuViewItem(platform::localized(text), 0, enabled));
}

}  // namespace

std::optional<std::u16string> focusEntry(const FocusEntryContext& context) {
    const bool local = context.windowMode == shell::WindowModeLocalDoc;
    const bool single = context.windowMode == shell::WindowModeNewCloud;
    const char16_t* entry = nullptr;
    if (local && context.pad && context.fullScreen && !context.hideTitlebar)
        entry = u"Focus In";
    else if ((local && context.hideTitlebar) || (single && !context.pad && context.hideTitlebar))
        entry = u"Full Focus";
    if (!entry) return std::nullopt;
    return platform::localized(context.focusModeOn ? u"Focus Out" : entry);
}

void fillActionsMenu(browser::MenuView& menu, const ActionsMenuState& state) {
    if (state.focusEntry) {
        menu.addItem(browser::MenuViewItem::menuViewItem(*state.focusEntry, 0, true));
        menu.addItem(browser::MenuViewItem::separatorItem());
    }
    if (state.canPrint) addRow(menu, u"Print");
    addRow(menu, u"Share");
    addRow(menu, u"Archive Done");
    menu.addItem(browser::MenuViewItem::separatorItem());
    for (const char16_t* row : {u"Move to...", u"Tag with...", u"Remove Tags", u"Item Type...", u"DatePicker"})
        addRow(menu, row, state.hasSelection);
    menu.addItem(browser::MenuViewItem::separatorItem());
    addRow(menu, u"Saved Search");
    menu.addItem(browser::MenuViewItem::separatorItem());
    addRow(menu, u"Cut", state.hasSelection);
    addRow(menu, u"Copy", state.hasSelection);
    addRow(menu, u"Paste", state.pasteboardHasText);
    menu.addItem(browser::MenuViewItem::separatorItem());
    addRow(menu, u"Delete", state.hasSelection);
}

void fillItemTypeMenu(browser::MenuView& menu) {
    for (const char16_t* row : {u"Change to Task", u"Change to Note", u"Change to Project"}) addRow(menu, row);
}

void fillShareMenu(browser::MenuView& menu) {
    struct Row {
        const char16_t* text;
        const char* key;
        std::string_view socialService;  // a row of a social service shows only where it can compose
    };
    const Row rows[] = {{u"Send a Copy", "share", {}},
                        {u"Email as Text", "email", {}},
                        {u"Tweet", "Tweet", platform::SocialServiceTypeTwitter},
                        {u"Post To Facebook", "Facebook", platform::SocialServiceTypeFacebook},
                        {u"Share As PDF", "exportAsPDF", {}}};
    for (const Row& row : rows)
        if (row.socialService.empty() || platform::isSocialServiceAvailable(row.socialService))
            menu.addItem(
                browser::MenuViewItem::menuViewItem(platform::localized(row.text), 0, true, false, std::string(row.key)));
}

}  // namespace document
