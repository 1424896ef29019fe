#pragma once
// The actions menu: an optional focus entry, then the output, archive, item,
// saved-search and pasteboard commands, the item commands enabled by a
// selection and "Paste" by text on the pasteboard; and the small menus its
// choices open in its place ("Item Type...", "Share").

#include <optional>
#include <string>
#include <string_view>

#include "browser/menu_view.hpp"

namespace document {

struct FocusEntryContext {
    std::string_view windowMode;   // "LOCALDOC", "NEWCLOUD" or none yet
    bool pad = false;
    bool fullScreen = false;
    bool focusModeOn = false;      // DocumentFocusModeDefaultsKey
    bool hideTitlebar = false;     // FullFocusHideTitlebarMode
};

// "Focus In", "Focus Out" or "Full Focus" (localised); none where focus mode is not offered.
std::optional<std::u16string> focusEntry(const FocusEntryContext& context);

struct ActionsMenuState {
    std::optional<std::u16string> focusEntry;
    bool canPrint = false;
    bool hasSelection = false;
    bool pasteboardHasText = false;
};

void fillActionsMenu(browser::MenuView& menu, const ActionsMenuState& state);
// "Change to Task", "Change to Note", "Change to Project".
void fillItemTypeMenu(browser::MenuView& menu);
// The share rows carry the output command's key: "share", "email", "Tweet", "Facebook", "exportAsPDF";
// "Tweet" and "Facebook" only where the platform can compose for that service.
void fillShareMenu(browser::MenuView& menu);

}  // namespace document
