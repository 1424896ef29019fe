// The document's filter menus: projects, tags, links and saved searches.
// Choosing a row sets the search query or opens the link; a long press sets
// the opposite query, or offers what can be done with a link.

#include <any>

#include "browser/menu_view.hpp"
#include "browser/menu_view_item.hpp"
#include "browser/path_view_wrapper.hpp"
#include "document/links_menu.hpp"
#include "document/menu_placement.hpp"
#include "document/menu_queries.hpp"
#include "document/projects_menu.hpp"
#include "document/saved_search_menu.hpp"
#include "document/tags_menu.hpp"
#include "document/task_view_controller.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/services/reading_list/reading_list.hpp"
#include "platform/services/ui/share/activity_view_controller.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/view_controller.hpp"
#include "support/logger.hpp"

namespace document {
namespace {

// One menu serves all the lists below, so each builder has to clear the rows and replace the
// handlers that the previous one left in it.
browser::MenuView& sharedMenu() { return *browser::MenuView::sharedInstance(); }

// The URL's query characters stay; every other byte of the UTF-8 text is escaped.
std::string percentEncodedForQuery(std::u16string_view text) {
    static constexpr std::string_view kAllowed = "!$&'()*+,-./:;=?@_~";
    std::string out;
    // Read as unsigned, so bytes above 0x7F stay positive for isalnum and give a table index from
    // 0 to 15 when shifted below.
    for (unsigned char c : platform::utf8(text)) {
        // isalnum depends on the locale and may accept high bytes; the limit makes sure that parts
        // of a multi-byte character are escaped.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (kAllowed.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            // High half first, then low: a space, 0x20, becomes "%20", and "é", the bytes C3 A9,
            // becomes "%C3%A9".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// The kind decides how a link is opened and which actions its sheet offers. Other marks a row that
// neither a tap nor a long press acts on.
enum class LinkKind { Web, Mail, Phone, Other };

LinkKind linkKind(std::u16string_view link) {
    const std::u16string lowered = platform::lower(link);
    if (lowered.starts_with(u"http://") || lowered.starts_with(u"https://")) return LinkKind::Web;
    if (lowered.starts_with(u"mailto:")) return LinkKind::Mail;
    if (lowered.starts_with(u"tel:")) return LinkKind::Phone;
    return LinkKind::Other;
}

// A text the platform cannot read as a URL is not opened; nothing is reported.
void openLink(std::string_view text) {
    if (std::optional<platform::Url> url = platform::Url::parse(text)) platform::Application::shared().open(*url);
}

void openLinkRow(std::u16string_view link) {
    // Only mail links are escaped, since a subject or body in them may hold spaces or accented
    // letters. Other links go to the URL parser unchanged.
    if (linkKind(link) == LinkKind::Mail)
        openLink(percentEncodedForQuery(link));
    else
        openLink(platform::utf8(link));
}

// The last selected row, or null when nothing is selected. The choice handlers treat null as no
// choice.
const std::shared_ptr<browser::MenuViewItem>* chosenItem(browser::MenuView& menu) {
    return menu.selectedItems().empty() ? nullptr : &menu.selectedItems().back();
}

}  // namespace

// --- Building ------------------------------------------------------------------------

browser::MenuView& TaskViewController::buildProjectsMenuView(bool queryRows) {
    browser::MenuView& menu = sharedMenu();
    // Rows from whichever menu was built last would otherwise stay above the new ones.
    menu.removeAllItems();
    fillProjectsMenu(menu, tree_.get(), queryRows);
    anchorMenu(menu, kProjectsToolbarItem, kMenuAboveLeftAligned, &TaskViewController::showProjectsMenuChoice);
    // Set on every build, because the links menu puts a different long press action on the same
    // shared menu.
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

browser::MenuView& TaskViewController::buildRecentsMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    // The saved searches are read from the store at each build, so the rows reflect the list as it
    // is at that moment.
    fillSavedSearchMenu(menu, storedSavedSearches());
    anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned, &TaskViewController::showRecentsMenuChoice);
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

browser::MenuView& TaskViewController::buildTagsMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    fillTagsMenu(menu, tree_.get(), TagsMenuKind::Tags);
    anchorMenu(menu, kTagToolbarItem, kMenuAboveCentred, &TaskViewController::showTagsMenuChoice);
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

browser::MenuView& TaskViewController::buildTagsAndValuesMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    // Differs from the plain tags menu only in the kind of rows; both share the same button,
    // placement and choice handler.
    fillTagsMenu(menu, tree_.get(), TagsMenuKind::TagsAndValues);
    anchorMenu(menu, kTagToolbarItem, kMenuAboveCentred, &TaskViewController::showTagsMenuChoice);
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

browser::MenuView& TaskViewController::buildLinksMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    fillLinksMenu(menu, tree_.get());
    anchorMenu(menu, kTagToolbarItem, kMenuAboveCentred, &TaskViewController::showLinksMenuChoice);
    // A link has no opposite query, so a long press opens the action sheet instead of negating the
    // row.
    menu.setLongPressAction([this](browser::MenuView& pressed) { configureAndPresentActionSheetForView(pressed); });
    return menu;
}

// --- Showing -------------------------------------------------------------------------

void TaskViewController::showProjects(const void*) {
    // When this returns true the tap has been used up, and no menu is built or shown.
    if (consumeShiftKeySelection()) return;
    showMenu(buildProjectsMenuView(true));
}

void TaskViewController::showTags(const void*) {
    if (consumeShiftKeySelection()) return;
    showMenu(buildTagsMenuView());
}

void TaskViewController::showProjectsKS(const void*) {
    // The command works as a switch. The test asks whether the shared menu is open, not which list
    // it holds, so with the tags open this closes them and a second call shows the projects. It
    // must come before the build, which would empty the open menu.
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    showMenu(buildProjectsMenuView(true));
}

void TaskViewController::showTagsKS(const void*) {
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    showMenu(buildTagsMenuView());
}

void TaskViewController::showLinksKS(const void*) {
    // Here too an open menu of another kind is closed rather than replaced by the links.
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    showMenu(buildLinksMenuView());
}

void TaskViewController::renameKS(const void*) { rename(); }

// --- Choices -------------------------------------------------------------------------

void TaskViewController::showProjectsMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    menu.close();
    if (!chosen) return;
    // The pointer form of any_cast gives null when the row holds another type, so a row without a
    // query string just closes the menu and leaves the filter alone.
    if (const auto* query = std::any_cast<std::u16string>(&(*chosen)->userData)) setSectionSearchString(*query);
}

void TaskViewController::showRecentsMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    menu.close();
    if (!chosen) return;
    // A name no longer stored (the list changed meanwhile) removes the filter.
    setSectionSearchString(savedSearchQuery(storedSavedSearches(), (*chosen)->text));
}

void TaskViewController::showTagsMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    menu.close();
    // The query is derived from the row's text, so the text a tag row shows is also its data.
    if (chosen) setSectionSearchString(tagRowQuery((*chosen)->text));
}

void TaskViewController::showMenuChoiceNot(browser::MenuView& menu) {
    // Taken as a shared pointer before the menu closes, so the row stays alive while its text and
    // data are read below.
    std::shared_ptr<browser::MenuViewItem> pressed = menu.longPressItem();
    menu.close();
    if (!pressed) return;
    // A project row says so by its data, whatever its name begins with.
    const bool project = std::any_cast<std::u16string>(&pressed->userData) ||
                         std::any_cast<ProjectRowData>(&pressed->userData);
    setSectionSearchString(negatedRowQuery(pressed->text, project, sectionSearchString_));
}

void TaskViewController::showLinksMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    // Unlike the other choices, this leaves the menu open when the row is not a link that can be
    // opened.
    if (!chosen || linkKind((*chosen)->text) == LinkKind::Other) return;
    // Copied so that the text no longer depends on the menu's row.
    const std::u16string link = (*chosen)->text;
    openLinkRow(link);
    menu.close();
}

void TaskViewController::configureAndPresentActionSheetForView(browser::MenuView& menu) {
    std::shared_ptr<browser::MenuViewItem> pressed = menu.longPressItem();
    if (!pressed) return;
    const std::u16string link = pressed->text;
    const LinkKind kind = linkKind(link);
    if (kind == LinkKind::Other) return;
    // With no controller to present from there can be no sheet; the menu stays open, as it does
    // for a row of no known kind.
    platform::UIViewController* root = presentingController();
    if (!root) return;

    // A colon is certain to be found, because the kinds that get this far are recognised by a
    // prefix that contains one.
    const std::size_t colon = link.find(u':');
    // "tel:555" gives "555". For a web link this would start with "//", so the sheet's title and
    // the web actions use the full link instead.
    const std::u16string bare = link.substr(colon + 1);
    auto sheet = platform::AlertController::make(kind == LinkKind::Web ? link : bare, std::nullopt,
                                                 platform::AlertStyle::ActionSheet);
    // Returns an action that owns its text, since it runs after this method has returned and its
    // locals are gone.
    auto copy = [](std::u16string text) {
        return [text = std::move(text)] { platform::Pasteboard::general().setString(text); };
    };
    // The action may be chosen after the controller is gone. The watch is tested before anything
    // is reached through "this".
    auto share = [this, alive = alive_.watch()](std::u16string text) {
        return [this, alive, text = std::move(text)] {
            if (alive.expired()) return;
            // Asked again when the action runs rather than keeping the earlier pointer, as another
            // controller may be in front by then.
            platform::UIViewController* presenter = presentingController();
            if (!presenter) return;
            auto activity = std::make_shared<platform::ActivityViewController>(
                std::vector<platform::ActivityItem>{text});
            // Gives the share sheet a place to point at where it is shown as a popover. Without a
            // title view the source is left unset.
            if (auto title = pathViewController()->pathViewWrapper()) {
                activity->popover().sourceView = &title->pathView();
                activity->popover().sourceRect = title->pathView().bounds();
            }
            presenter->present(activity, true);
        };
    };
    switch (kind) {
    case LinkKind::Web:
        sheet->addAction(u"Visit Website", platform::ActionStyle::Default, [link] { openLinkRow(link); });
        sheet->addAction(u"Add to Reading List", platform::ActionStyle::Default, [link] {
            // Text that does not parse as a URL skips the reading list call and counts as not
            // added. The outcome goes to the log only.
            std::optional<platform::Url> url = platform::Url::parse(platform::utf8(link));
            const bool added =
                url && platform::ReadingList::defaultReadingList().addReadingListItem(*url, link, std::nullopt).ok();
            RELLUMO_LOG(1, added ? u"Added to Reading List" : u"Error");
        });
        sheet->addAction(u"Copy", platform::ActionStyle::Default, copy(link));
        sheet->addAction(u"Share...", platform::ActionStyle::Default, share(link));
        break;
    case LinkKind::Phone:
        sheet->addAction(u"Call", platform::ActionStyle::Default, [link] { openLinkRow(link); });
        // The same number under another scheme: "tel:555" is opened as "sms:555".
        sheet->addAction(u"Message", platform::ActionStyle::Default, [bare] { openLink("sms:" + platform::utf8(bare)); });
        sheet->addAction(u"Copy", platform::ActionStyle::Default, copy(bare));
        sheet->addAction(u"Share...", platform::ActionStyle::Default, share(bare));
        break;
    case LinkKind::Mail:
        sheet->addAction(u"Email", platform::ActionStyle::Default, [link] { openLinkRow(link); });
        sheet->addAction(u"Copy", platform::ActionStyle::Default, copy(bare));
        sheet->addAction(u"Share...", platform::ActionStyle::Default, share(bare));
        break;
    case LinkKind::Other:
        break;
    }
    sheet->addAction(u"Cancel", platform::ActionStyle::Cancel);
    // On a pad an action sheet appears as a popover, which needs a source to point at; the tag
    // button is the one the links menu is anchored to.
    if (platform::Application::shared().device().idiom == platform::Idiom::Pad)
        if (std::shared_ptr<platform::View> tagButton = toolbarItem(kTagToolbarItem)) {
            sheet->popover().sourceView = tagButton.get();
            sheet->popover().sourceRect = tagButton->bounds();
        }
    root->present(sheet, true);
    // The menu closes only once the sheet has been presented; the actions hold their own copies of
    // the link and do not need the row.
    menu.close();
}

}  // namespace document
