/*
 * Fills the one shared pop-up menu with projects, saved searches, tags or links, and acts on the
 * row that is tapped or held. Each build method empties the menu, fills it from the document or
 * the stored searches, anchors it to a tool bar button and sets both the tap and the long-press
 * action; the show methods then open it. Choices in the project, search and tag menus end in the
 * document's search string, and a long press there sets a negated one. Links are opened instead,
 * or offered in an action sheet.
 */
#include "document/filter_menus.hpp"

#include <any>

#include "browser/menu_view.hpp"
#include "browser/menu_view_item.hpp"
#include "browser/path_view_controller.hpp"
#include "browser/path_view_wrapper.hpp"
#include "document/links_menu.hpp"
#include "document/menu_placement.hpp"
#include "document/menu_queries.hpp"
#include "document/open_document.hpp"
#include "document/projects_menu.hpp"
#include "document/saved_search_menu.hpp"
#include "document/shift_key_buttons.hpp"
#include "document/tags_menu.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/services/reading_list/reading_list.hpp"
#include "platform/services/ui/share/activity_view_controller.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/view_controller.hpp"
#include "support/logger.hpp"

namespace document {
namespace {

// All the menus here are this one view, so building one discards the rows of another, and
// isShowing() is true whichever of them is open.
browser::MenuView& sharedMenu() { return *browser::MenuView::sharedInstance(); }

// The URL's query characters stay; every other byte of the UTF-8 text is escaped.
std::string percentEncodedForQuery(std::u16string_view text) {
    static constexpr std::string_view kAllowed = "!$&'()*+,-./:;=?@_~";
    std::string out;
    for (unsigned char c : platform::utf8(text)) {
        // isalnum depends on the locale for bytes from 0x80 up; the second test keeps the parts of
        // multi-byte characters out, so they are escaped.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (kAllowed.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            // High four bits first, then the low four: 0xC3 gives "C" and "3".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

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
    // Mail links are escaped before parsing: "mailto:x?subject=Hi there" is opened as
    // "mailto:x?subject=Hi%20there", its colon, question mark and equals sign kept.
    if (linkKind(link) == LinkKind::Mail)
        openLink(percentEncodedForQuery(link));
    else
        openLink(platform::utf8(link));
}

// The row selected last, or null when nothing is selected; the choice methods then leave the
// filter as it is.
const std::shared_ptr<browser::MenuViewItem>* chosenItem(browser::MenuView& menu) {
    return menu.selectedItems().empty() ? nullptr : &menu.selectedItems().back();
}

}  // namespace

// --- Building ------------------------------------------------------------------------

browser::MenuView& FilterMenus::buildProjectsMenuView(bool queryRows) {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    fillProjectsMenu(menu, document_.tree(), queryRows);
    placement_.anchorMenu(menu, kProjectsToolbarItem, kMenuAboveLeftAligned,
                          [this](browser::MenuView& chosen) { showProjectsMenuChoice(chosen); });
    // Set anew on every build because the links menu puts a different long-press action on the
    // same view, which would otherwise remain.
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

browser::MenuView& FilterMenus::buildRecentsMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    // The searches are read from storage at each build, so the rows follow changes made since the
    // menu was last shown.
    fillSavedSearchMenu(menu, storedSavedSearches());
    placement_.anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
                          [this](browser::MenuView& chosen) { showRecentsMenuChoice(chosen); });
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

browser::MenuView& FilterMenus::buildTagsMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    fillTagsMenu(menu, document_.tree(), TagsMenuKind::Tags);
    placement_.anchorMenu(menu, kTagToolbarItem, kMenuAboveCentred,
                          [this](browser::MenuView& chosen) { showTagsMenuChoice(chosen); });
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

// Differs from buildTagsMenuView only in the kind of rows; a choice goes to the same method, which
// makes its query from the row's text.
browser::MenuView& FilterMenus::buildTagsAndValuesMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    fillTagsMenu(menu, document_.tree(), TagsMenuKind::TagsAndValues);
    placement_.anchorMenu(menu, kTagToolbarItem, kMenuAboveCentred,
                          [this](browser::MenuView& chosen) { showTagsMenuChoice(chosen); });
    menu.setLongPressAction([this](browser::MenuView& pressed) { showMenuChoiceNot(pressed); });
    return menu;
}

browser::MenuView& FilterMenus::buildLinksMenuView() {
    browser::MenuView& menu = sharedMenu();
    menu.removeAllItems();
    fillLinksMenu(menu, document_.tree());
    placement_.anchorMenu(menu, kTagToolbarItem, kMenuAboveCentred,
                          [this](browser::MenuView& chosen) { showLinksMenuChoice(chosen); });
    // Holding a link offers actions for it, as a link has no filter to negate.
    menu.setLongPressAction([this](browser::MenuView& pressed) { configureAndPresentActionSheetForView(pressed); });
    return menu;
}

// --- Showing -------------------------------------------------------------------------

void FilterMenus::showProjects() {
    // When the placement has used the tap for a shift-key selection, no menu is built and the
    // shared one keeps its rows.
    if (placement_.consumeShiftKeySelection()) return;
    placement_.showMenu(buildProjectsMenuView(true));
}

void FilterMenus::showTags() {
    if (placement_.consumeShiftKeySelection()) return;
    placement_.showMenu(buildTagsMenuView());
}

// Works as a toggle. Since the menu is shared, calling this while the tags menu is open closes
// that one and shows nothing; a second call opens the projects.
void FilterMenus::showProjectsKS() {
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    placement_.showMenu(buildProjectsMenuView(true));
}

void FilterMenus::showTagsKS() {
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    placement_.showMenu(buildTagsMenuView());
}

void FilterMenus::showLinksKS() {
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    placement_.showMenu(buildLinksMenuView());
}

void FilterMenus::showRecentsKS() {
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    placement_.showMenu(buildRecentsMenuView());
}

// --- Long presses on the tool bar ------------------------------------------------------

void FilterMenus::showOnLongPress(platform::GestureRecognizer& recognizer, const std::function<void()>& show) {
    // A press reports several states; showing only on Began keeps the menu from being rebuilt
    // while the finger stays down.
    if (recognizer.state() == platform::GestureState::Began) {
        show();
    } else if (recognizer.state() == platform::GestureState::Ended ||
               recognizer.state() == platform::GestureState::Cancelled) {
        // The button's own touch-up does not come after a recognised long press.
        shiftKey_.up();
    }
}

void FilterMenus::recentsOnLongPress(platform::GestureRecognizer& recognizer) {
    showOnLongPress(recognizer, [this] { placement_.showMenu(buildRecentsMenuView()); });
}

void FilterMenus::linksOnLongPress(platform::GestureRecognizer& recognizer) {
    showOnLongPress(recognizer, [this] {
        browser::MenuView& menu = buildLinksMenuView();
        // With two rows or more the first one serves as a heading. Its new text has no link
        // prefix, so linkKind gives Other and a tap on it does nothing. The text is set after the
        // build, which makes the rows, and before the menu is shown.
        if (menu.items().size() >= 2) menu.items().front()->text = platform::localized(u"Links...");
        placement_.showMenu(menu);
    });
}

// --- Choices -------------------------------------------------------------------------

void FilterMenus::showProjectsMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    menu.close();
    if (!chosen) return;
    // The pointer form of any_cast gives null instead of throwing, so a row whose data is not a
    // query string closes the menu without touching the filter.
    if (const auto* query = std::any_cast<std::u16string>(&(*chosen)->userData))
        document_.setSectionSearchString(*query);
}

// The row carries only the search's name; its query is looked up in the stored list at the moment
// of choosing.
void FilterMenus::showRecentsMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    menu.close();
    if (!chosen) return;
    // A name no longer stored (the list changed meanwhile) removes the filter.
    document_.setSectionSearchString(savedSearchQuery(storedSavedSearches(), (*chosen)->text));
}

void FilterMenus::showTagsMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    menu.close();
    // Without a choice the menu closes and the current filter stays.
    if (chosen) document_.setSectionSearchString(tagRowQuery((*chosen)->text));
}

void FilterMenus::showMenuChoiceNot(browser::MenuView& menu) {
    // Holds its own reference to the row, whose text and data are read after the menu has closed.
    std::shared_ptr<browser::MenuViewItem> pressed = menu.longPressItem();
    menu.close();
    if (!pressed) return;
    // A project row says so by its data, whatever its name begins with.
    const bool project = std::any_cast<std::u16string>(&pressed->userData) ||
                         std::any_cast<ProjectRowData>(&pressed->userData);
    // The current filter is passed along with the row, and the result replaces it.
    document_.setSectionSearchString(negatedRowQuery(pressed->text, project, document_.sectionSearchString()));
}

void FilterMenus::showLinksMenuChoice(browser::MenuView& menu) {
    const auto* chosen = chosenItem(menu);
    // Returns before close(), so a tap on a row that is no link leaves the menu open.
    if (!chosen || linkKind((*chosen)->text) == LinkKind::Other) return;
    const std::u16string link = (*chosen)->text;
    openLinkRow(link);
    menu.close();
}

// Builds the sheet from the kind of link that was held. With no row, a row that is no link, or no
// controller to present from, it returns early and the menu stays open.
void FilterMenus::configureAndPresentActionSheetForView(browser::MenuView& menu) {
    std::shared_ptr<browser::MenuViewItem> pressed = menu.longPressItem();
    if (!pressed) return;
    const std::u16string link = pressed->text;
    const LinkKind kind = linkKind(link);
    if (kind == LinkKind::Other) return;
    platform::UIViewController* root = document_.presentingController();
    if (!root) return;

    // A colon is sure to be found, as each kind but Other has one in its prefix. "tel:123" gives
    // the bare text "123"; for a web link the rest would begin with "//", so the web actions use
    // the whole link.
    const std::size_t colon = link.find(u':');
    const std::u16string bare = link.substr(colon + 1);
    auto sheet = platform::AlertController::make(kind == LinkKind::Web ? link : bare, std::nullopt,
                                                 platform::AlertStyle::ActionSheet);
    // Returns an action that owns its text, because it runs after this method has returned.
    auto copy = [](std::u16string text) {
        return [text = std::move(text)] { platform::Pasteboard::general().setString(text); };
    };
    // The sheet may outlast this object, so the action holds a watch on alive_ and tests it before
    // touching any member.
    auto share = [this, alive = alive_.watch()](std::u16string text) {
        return [this, alive, text = std::move(text)] {
            if (alive.expired()) return;
            // Asked for again when the action runs, since the controller found when the sheet was
            // made may no longer be the one to present from.
            platform::UIViewController* presenter = document_.presentingController();
            if (!presenter) return;
            auto activity = std::make_shared<platform::ActivityViewController>(
                std::vector<platform::ActivityItem>{text});
            // Anchors the share popover to the document's title when there is one; otherwise no
            // source is set.
            if (auto title = document_.pathViewController()->pathViewWrapper()) {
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
            std::optional<platform::Url> url = platform::Url::parse(platform::utf8(link));
            // A link that does not parse never reaches the reading list and is logged as an error;
            // the outcome goes only to the log.
            const bool added =
                url && platform::ReadingList::defaultReadingList().addReadingListItem(*url, link, std::nullopt).ok();
            RELLUMO_LOG(1, added ? u"Added to Reading List" : u"Error");
        });
        sheet->addAction(u"Copy", platform::ActionStyle::Default, copy(link));
        sheet->addAction(u"Share...", platform::ActionStyle::Default, share(link));
        break;
    case LinkKind::Phone:
        sheet->addAction(u"Call", platform::ActionStyle::Default, [link] { openLinkRow(link); });
        // Swaps the scheme and keeps the number: "tel:123" is opened as "sms:123". Call above
        // opens the link whole, while Copy and Share take the number alone.
        sheet->addAction(u"Message", platform::ActionStyle::Default, [bare] { openLink("sms:" + platform::utf8(bare)); });
        sheet->addAction(u"Copy", platform::ActionStyle::Default, copy(bare));
        sheet->addAction(u"Share...", platform::ActionStyle::Default, share(bare));
        break;
    case LinkKind::Mail:
        // Opening needs the whole link with its scheme; Copy and Share leave out "mailto:" but
        // keep whatever follows it, a "?subject=" part included.
        sheet->addAction(u"Email", platform::ActionStyle::Default, [link] { openLinkRow(link); });
        sheet->addAction(u"Copy", platform::ActionStyle::Default, copy(bare));
        sheet->addAction(u"Share...", platform::ActionStyle::Default, share(bare));
        break;
    // Already turned away above; named here so that the switch covers every kind.
    case LinkKind::Other:
        break;
    }
    sheet->addAction(u"Cancel", platform::ActionStyle::Cancel);
    // On the Pad idiom the sheet points at the tag button, the same one the links menu is anchored
    // to; if the button is not found, the sheet gets no source.
    if (platform::Application::shared().device().idiom == platform::Idiom::Pad)
        if (std::shared_ptr<platform::View> tagButton = placement_.toolbarItem(kTagToolbarItem)) {
            sheet->popover().sourceView = tagButton.get();
            sheet->popover().sourceRect = tagButton->bounds();
        }
    root->present(sheet, true);
    // The actions hold copies of the link text, so closing the menu does not affect them.
    menu.close();
}

}  // namespace document
