/*
 * Holds the outline view's keyboard shortcuts as one table and answers three questions from it:
 * which commands to offer, whether an action may run now, and which delegate method it reaches. An
 * action selector links the steps: a table row names it, taskViewCanPerformKeyCommand looks it up
 * in that table, and sendKeyCommandToDelegate looks it up in a separate map of calls. The table
 * and the map must therefore be kept in step by hand. Bring Keyboard, Open Settings and Open Fonts
 * & Colors are in the table but not in the map, and presentSettingsFromView can put up the two
 * settings screens.
 */
#include "outline_view/task_view_key_commands.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "outline_view/task_view_delegate.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/standard_actions.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/settings_services.hpp"
#include "shell/window_mode_host.hpp"

namespace outline_view {
namespace {

using platform::key::DownArrow;
using platform::key::LeftArrow;
using platform::key::RightArrow;
using platform::key::UpArrow;
namespace mod = platform::modifier;

// Modifiers are bit flags joined with |, so kCmd | kShift asks for both keys. kNone sets no bit
// and serves plain keys such as Delete and the bare arrows.
constexpr std::uint32_t kNone = 0, kCmd = mod::Command, kShift = mod::Shift, kAlt = mod::Alternate,
                        kCtrl = mod::Control;

using Send = std::function<void(TaskViewDelegate&, const void* sender)>;

// Each delegate action with the method it sends.
const std::unordered_map<platform::Selector, Send>& delegateActions() {
    // Built once, on the first call, and shared afterwards. The lambdas capture nothing and get
    // the delegate on each call, so the map never holds on to a controller. Selectors without a
    // trailing colon belong to methods with no parameter, and their lambdas drop the sender. A key
    // must match the table's selector exactly, colon included, or the lookup misses.
    static const std::unordered_map<platform::Selector, Send> actions{
        {platform::Selector("email:"), [](TaskViewDelegate& d, const void* s) { d.email(s); }},
        {platform::Selector("delete:"), [](TaskViewDelegate& d, const void* s) { d.delete_(s); }},
        {platform::action::Copy, [](TaskViewDelegate& d, const void* s) { d.copy(s); }},
        {platform::action::Paste, [](TaskViewDelegate& d, const void* s) { d.paste(s); }},
        {platform::action::Cut, [](TaskViewDelegate& d, const void* s) { d.cut(s); }},
        {platform::Selector("archive:"), [](TaskViewDelegate& d, const void* s) { d.archive(s); }},
        {platform::Selector("reUseFile"), [](TaskViewDelegate& d, const void*) { d.reUseFile(); }},
        {platform::Selector("share:"), [](TaskViewDelegate& d, const void* s) { d.share(s); }},
        {platform::Selector("goDBVCReturn:"), [](TaskViewDelegate& d, const void* s) { d.goDBVCReturn(s); }},
        {platform::Selector("renameKS:"), [](TaskViewDelegate& d, const void* s) { d.renameKS(s); }},
        {platform::Selector("showWordCount"), [](TaskViewDelegate& d, const void*) { d.showWordCount(); }},
        {platform::Selector("showProjectsKS:"), [](TaskViewDelegate& d, const void* s) { d.showProjectsKS(s); }},
        {platform::Selector("showTagsKS:"), [](TaskViewDelegate& d, const void* s) { d.showTagsKS(s); }},
        {platform::Selector("showActionsKS:"), [](TaskViewDelegate& d, const void* s) { d.showActionsKS(s); }},
        {platform::Selector("userLongPressedKS:"), [](TaskViewDelegate& d, const void* s) { d.userLongPressedKS(s); }},
        {platform::Selector("showLinksKS:"), [](TaskViewDelegate& d, const void* s) { d.showLinksKS(s); }},
        {platform::Selector("print:"), [](TaskViewDelegate& d, const void* s) { d.print(s); }},
        {platform::Selector("reminder:"), [](TaskViewDelegate& d, const void* s) { d.reminder(s); }},
        {platform::Selector("selectNextSection"), [](TaskViewDelegate& d, const void*) { d.selectNextSection(); }},
        {platform::Selector("selectPreviousSection"),
         [](TaskViewDelegate& d, const void*) { d.selectPreviousSection(); }},
        {platform::Selector("moveItemRight"), [](TaskViewDelegate& d, const void*) { d.moveItemRight(); }},
        {platform::Selector("moveItemLeft"), [](TaskViewDelegate& d, const void*) { d.moveItemLeft(); }},
        {platform::Selector("tagItemWithDone"), [](TaskViewDelegate& d, const void*) { d.tagItemWithDone(); }},
        {platform::Selector("tagItemWithToday"), [](TaskViewDelegate& d, const void*) { d.tagItemWithToday(); }},
        {platform::Selector("moveItemDown"), [](TaskViewDelegate& d, const void*) { d.moveItemDown(); }},
        {platform::Selector("moveItemUp"), [](TaskViewDelegate& d, const void*) { d.moveItemUp(); }},
        {platform::Selector("openIn:"), [](TaskViewDelegate& d, const void* s) { d.openIn(s); }},
        {platform::Selector("export:"), [](TaskViewDelegate& d, const void* s) { d.export_(s); }},
        {platform::Selector("bringSearch:"), [](TaskViewDelegate& d, const void* s) { d.bringSearch(s); }},
        {platform::Selector("removeTags:"), [](TaskViewDelegate& d, const void* s) { d.removeTags(s); }},
        {platform::Selector("addItem:"), [](TaskViewDelegate& d, const void* s) { d.addItem(s); }},
        {platform::Selector("selectingItemsDown"), [](TaskViewDelegate& d, const void*) { d.selectingItemsDown(); }},
        {platform::Selector("selectingItemsUp"), [](TaskViewDelegate& d, const void*) { d.selectingItemsUp(); }},
        {platform::Selector("bringTagWithMenu:"), [](TaskViewDelegate& d, const void* s) { d.bringTagWithMenu(s); }},
        {platform::Selector("changeToNote:"), [](TaskViewDelegate& d, const void* s) { d.changeToNote(s); }},
        {platform::Selector("changeToTask:"), [](TaskViewDelegate& d, const void* s) { d.changeToTask(s); }},
        {platform::Selector("changeToProject:"), [](TaskViewDelegate& d, const void* s) { d.changeToProject(s); }},
    };
    return actions;
}

// Decides whether a row is offered for the view as it is now. The mode is asked for on each call,
// not remembered, so the answer can change between calls. A mode other than the two named cases
// places no condition on the row.
bool applies(const TaskViewKeyCommand& command, const platform::View& view) {
    switch (command.mode) {
        case KeyCommandMode::NewCloud: return shell::isNewCloudMode(&view);
        case KeyCommandMode::LocalDoc: return shell::isLocalDocMode(&view);
        default: return true;
    }
}

}  // namespace

// Returns a reference to a single table that lives until the program ends, so callers can walk it
// without copying.
const std::vector<TaskViewKeyCommand>& taskViewKeyCommandTable() {
    using S = platform::Selector;
    // No two rows share both input and modifiers, which keeps each shortcut unambiguous. The same
    // key may recur with other modifiers: S is Share with Command+Alternate, Save & Close with
    // Command, and Open Settings with Control. Check the pair before adding a row, and give a new
    // delegate action an entry in delegateActions too, or it will be offered but not sent. Titles
    // are kept unlocalized here.
    static const std::vector<TaskViewKeyCommand> table{
        {u"E", kCmd, S("email:"), u"Email"},
        {u"\b", kNone, S("delete:"), u"Delete"},
        {u"c", kCmd, platform::action::Copy, u"Copy"},
        {u"v", kCmd, platform::action::Paste, u"Paste"},
        {u"x", kCmd, platform::action::Cut, u"Cut"},
        {u"A", kCmd | kShift, S("archive:"), u"Archive @done Items"},
        {u"R", kCmd, S("reUseFile"), u"Re-Use Items"},
        {u"S", kCmd | kAlt, S("share:"), u"Share"},
        {u"S", kCmd, S("goDBVCReturn:"), u"Save & Close", KeyCommandMode::NewCloud},
        {u"2", kCmd | kAlt, S("renameKS:"), u"Rename Document", KeyCommandMode::LocalDoc},
        {u"9", kCmd, S("showWordCount"), u"Show Statistics"},
        {u"1", kCmd, S("showProjectsKS:"), u"Show Projects"},
        {u"2", kCmd, S("showTagsKS:"), u"Show Tags"},
        {u"3", kCmd, S("showActionsKS:"), u"Show Actions"},
        {u"4", kCmd, S("userLongPressedKS:"), u"Show Saved Search"},
        {u"5", kCmd, S("showLinksKS:"), u"Show Links"},
        {u"P", kCmd, S("print:"), u"Print"},
        {u"D", kCtrl, S("reminder:"), u"Bring DatePicker"},
        {DownArrow, kNone, S("selectNextSection"), u"Select Next"},
        {UpArrow, kNone, S("selectPreviousSection"), u"Select Previous"},
        {RightArrow, kNone, S("moveItemRight"), u"Move Right"},
        {LeftArrow, kNone, S("moveItemLeft"), u"Move Left"},
        {u"D", kCmd, S("tagItemWithDone"), u"Tag @done"},
        {u"Y", kCmd, S("tagItemWithToday"), u"Tag @today"},
        {DownArrow, kCmd, S("moveItemDown"), u"Move Down"},
        {UpArrow, kCmd, S("moveItemUp"), u"Move Up"},
        {u"O", kCmd, S("openIn:"), u"Open In..."},
        {u"6", kCmd, S("export:"), u"Export to Cloud"},
        {u"K", kCmd, key_action::BringKeyboardEditor, u"Bring Keyboard"},
        {u"F", kCmd, S("bringSearch:"), u"Begin Search"},
        {u"K", kCmd | kAlt | kCtrl, S("removeTags:"), u"Remove Tags"},
        {u"N", kCmd, S("addItem:"), u"Add Item"},
        {DownArrow, kCmd | kCtrl, S("selectingItemsDown"), u"Selecting Items Down"},
        {UpArrow, kCmd | kCtrl, S("selectingItemsUp"), u"Selecting Items Up"},
        {u"S", kCtrl, key_action::OpenSettings, u"Open Settings"},
        {u"F", kCtrl, key_action::OpenFonts, u"Open Fonts & Colors"},
        {u"T", kCmd, S("bringTagWithMenu:"), u"Tag With ..."},
        {u"N", kCmd | kShift, S("changeToNote:"), u"Change to Note"},
        {u"T", kCmd | kShift, S("changeToTask:"), u"Change to Task"},
        {u"P", kCmd | kShift, S("changeToProject:"), u"Change to Project"},
    };
    return table;
}

// Builds a fresh list on every call, in table order, with rows for another mode left out. A view
// in neither mode gets neither Save & Close nor Rename Document. Titles are localized here rather
// than in the static table, so they are looked up anew each time.
std::vector<platform::KeyCommand> taskViewKeyCommands(const platform::View& view) {
    std::vector<platform::KeyCommand> commands;
    for (const TaskViewKeyCommand& command : taskViewKeyCommandTable())
        if (applies(command, view))
            commands.push_back({command.input, command.modifiers, command.action, platform::localized(command.title)});
    return commands;
}

// Gives the yes or no for an action without running it. The tests go from general to specific:
// focus, then membership in the table, then the pasteboard for Paste alone.
bool taskViewCanPerformKeyCommand(const platform::View& view, platform::Selector action) {
    // While something else is first responder, such as a text field being edited, this view claims
    // no shortcut, so plain Delete and the arrows are not taken as outline commands.
    if (!view.isFirstResponder()) return false;
    const auto& table = taskViewKeyCommandTable();
    // Searches the table and not delegateActions, so the actions that have no delegate method are
    // accepted here as well.
    if (std::none_of(table.begin(), table.end(), [&](const TaskViewKeyCommand& c) { return c.action == action; }))
        return false;
    // Paste depends on content as well as focus: a pasteboard holding only an image, with no plain
    // text, gives false.
    if (action == platform::action::Paste)
        return platform::Pasteboard::general().containsType("public.utf8-plain-text");
    return true;
}

// Calls the delegate method mapped to the action, before returning. True means that the method was
// called, not that it changed anything. False means the map has no entry and nothing was sent, as
// with key_action::OpenSettings, so the caller must deal with that action itself.
bool sendKeyCommandToDelegate(TaskViewDelegate& delegate, platform::Selector action, const void* sender) {
    const auto& actions = delegateActions();
    auto found = actions.find(action);
    if (found == actions.end()) return false;
    found->second(delegate, sender);
    return true;
}

// Shows the general settings, or the fonts and colors screen when fontsAndColors is true. It does
// nothing if the services, the screen or a presenter cannot be had, and the caller is not told.
void presentSettingsFromView(const platform::View& view, bool fontsAndColors) {
    shell::SettingsServices* settings = shell::applicationSettingsServices();
    if (!settings) return;
    std::shared_ptr<platform::UIViewController> sheet = fontsAndColors
                                                            ? settings->viewControllerForDisplayingFCSettings()
                                                            : settings->viewControllerForDisplayingSettings();
    if (!sheet) return;
    // A borrowed pointer, used only within this call. It stays null until one of the two lookups
    // below finds a controller.
    platform::UIViewController* presenter = nullptr;
    // In new cloud mode the hub's navigation controller is preferred. If no hub contains the view,
    // or the hub gives no controller, presenter stays null and the window is tried next.
    if (shell::isNewCloudMode(&view))
        if (shell::ApplicationViewController* hub = shell::hubContaining(view)) presenter = hub->navigationController();
    // The fallback for other modes and for a failed hub lookup. A view that is not in a window has
    // no root controller to offer, so nothing is presented.
    if (!presenter)
        if (platform::Window* window = view.window()) presenter = window->rootViewController().get();
    if (presenter) presenter->present(std::move(sheet), true);
}

}  // namespace outline_view
