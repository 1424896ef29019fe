/*
 * Shows and sets whether snippets are expanded, and fetches them from the snippet app. The state
 * lives outside the screen, in the defaults and the snippet app; updateCells() makes the three
 * cells once and then writes that state into them, and refresh() adds a reload of the table. The
 * observers set in viewDidLoad() lead back to refresh(), so switchAction() only passes the new
 * value on and leaves the display to the change of the defaults. didSelect() decides from the same
 * two facts, app installed and setting on.
 */
#include "settings/screens/text_expander_settings_view_controller.hpp"

#include "platform/foundation/date.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/ui/snippets/snippet_expansion_client.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/screens/outside_page.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/switch_row_cell.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/application_hub.hpp"
#include "shell/theme.hpp"

namespace settings {
namespace {

using platform::localized;

constexpr std::u16string_view kClientName = u"Rellumo";
constexpr std::string_view kCallbackScheme = "rellumo-get-snippets-xc";
constexpr double kDetailShade = 0.7;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

void styleText(platform::Label& label) {
    label.setFont(shell::theme().font());
    if (changesTintColor()) label.setTextColor(shell::theme().inkColor());
}

}  // namespace

void TextExpanderSettingsViewController::initialize() {
    // Registered is an empty type that serves as the key: its presence in the context marks the
    // work as done. A new context lacks it, so the default is registered again there.
    struct Registered {};
    auto& context = platform::context();
    if (context.extension<Registered>()) return;
    context.setExtension(std::make_unique<Registered>());
    // A registered default is only a fallback: a stored value under the same key wins.
    defaults().registerDefaults(
        platform::Dict{{std::string(SnippetAppStorePageDefaultsKey), platform::Value(u"https://textexpander.com")}});
}

TextExpanderSettingsViewController::TextExpanderSettingsViewController() { initialize(); }

TextExpanderSettingsViewController::~TextExpanderSettingsViewController() {
    // Clears the table's pointers to this screen, as the table may be held longer; a view that was
    // never loaded is not loaded for this.
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) {
        table->dataSource = nullptr;
        table->tableDelegate = nullptr;
    }
}

void TextExpanderSettingsViewController::loadView() {
    auto table = std::make_shared<platform::TableView>(platform::TableStyle::Plain, platform::Rect());
    table->dataSource = this;
    table->tableDelegate = this;
    table->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setView(table);
}

platform::TableView& TextExpanderSettingsViewController::tableView() {
    return static_cast<platform::TableView&>(*view());
}

void TextExpanderSettingsViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    updateCells();
    // Back from the snippet app, or after any setting changed, the status is read again.
    auto weak = weakScreen(this);
    // The observers hold the screen weakly, so they neither keep it alive nor call it once it is
    // gone. Both share this one block, since either event can change what the rows say.
    auto again = [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->refresh();
    };
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    activeObserver_ = center.observe(std::string(platform::UIApplicationDidBecomeActiveNotification), nullptr, again);
    defaultsObserver_ = center.observe(std::string(platform::NSUserDefaultsDidChangeNotification), nullptr, again);
}

void TextExpanderSettingsViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    navigationItem().rightItem = makeCloseButton(*this);
}

void TextExpanderSettingsViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    refresh();
}

void TextExpanderSettingsViewController::refresh() {
    updateCells();
    // tableView() would load the view, so a refresh before loading stops at the cells.
    if (isViewLoaded()) tableView().reloadData();
}

void TextExpanderSettingsViewController::updateCells() {
    const bool installed = platform::SnippetExpansionClient::isSnippetAppInstalled();
    const bool tinted = changesTintColor();
    shell::Theme& theme = shell::theme();

    if (!blankCell_) {
        blankCell_ = std::make_shared<platform::TableViewCell>(platform::CellStyle::Default, "blankCell");
        blankCell_->setUserInteractionEnabled(false);
        blankCell_->textLabel().setEnabled(false);
        blankCell_->detailTextLabel().setEnabled(false);
    }
    // The switch is made together with its row, so after this block textExpanderToggle_ is set and
    // the code below may use it unchecked.
    if (!textExpanderToggleCell_) {
        auto toggleCell = std::make_shared<SwitchRowCell>(platform::CellStyle::Default, "textExpanderToggleCell");
        textExpanderToggleCell_ = toggleCell;
        textExpanderToggleCell_->textLabel().setText(localized(u"Use TextExpander"));
        styleText(textExpanderToggleCell_->textLabel());
        textExpanderToggleCell_->selectionStyle = platform::SelectionStyle::None;
        const bool pad = platform::Application::shared().device().idiom == platform::Idiom::Pad;
        textExpanderToggle_ = std::make_shared<platform::Switch>(
            platform::Rect({pad ? kPadSwitchX : kSwitchX, kSwitchY}, platform::Switch::kSize));
        if (tinted) textExpanderToggle_->onTint = theme.inkColor();
        // The action holds the screen weakly, since the screen owns the switch that holds the
        // action, and a strong pointer would keep both alive for good.
        textExpanderToggle_->addTarget(platform::ControlEvent::ValueChanged,
                                       [weak = weakScreen(this)](platform::Control& control) {
                                           auto self = weak.lock();
                                           if (self && &control == self->textExpanderToggle_.get())
                                               self->switchAction(*self->textExpanderToggle_);
                                       });
        toggleCell->holdSwitch(textExpanderToggle_);
    }
    if (!textExpanderUpdateCell_) {
        textExpanderUpdateCell_ =
            std::make_shared<platform::TableViewCell>(platform::CellStyle::Subtitle, "textExpanderUpdateCell");
        textExpanderUpdateCell_->selectionStyle = platform::SelectionStyle::Blue;
    }

    // Both must hold: with the setting on but the app missing, the switch shows off and the row
    // offers the app. The stored setting is not changed, so expansion shows as on again once the
    // app is back.
    const bool active = defaults().boolean(SnippetExpansionEnabled) && installed;
    textExpanderToggle_->setOn(active);
    textExpanderToggle_->setEnabled(installed);
    textExpanderToggleCell_->setUserInteractionEnabled(installed);
    textExpanderToggleCell_->textLabel().setEnabled(installed);
    textExpanderToggleCell_->detailTextLabel().setEnabled(installed);

    platform::Label& text = textExpanderUpdateCell_->textLabel();
    platform::Label& detail = textExpanderUpdateCell_->detailTextLabel();
    if (!active) {
        // Without the app the row stays live, as it leads to the store page; with the app but the
        // switch off it is greyed, as a tap has nothing to do.
        text.setEnabled(!installed);
        detail.setEnabled(!installed);
        text.setText(installed ? localized(u"Expansion disabled") : localized(u"Get TextExpander"));
        styleText(text);
        // Says why the switch cannot be turned on.
        detail.setText(installed ? std::u16string() : localized(u"TextExpander is not installed."));
        return;
    }
    // Undoes the greying, as the cell is reused from one update to the next.
    text.setEnabled(true);
    detail.setEnabled(true);
    const platform::SnippetStatus status = platform::SnippetApp::current().status();
    std::u16string detailText;
    // An error comes before all else: 5 loaded snippets and an error "Stale" read "Error: Stale".
    // Without one, 12 snippets give the count and the date, 0 gives the date alone, and a loaded
    // state with no date leaves the detail empty.
    if (status.error) {
        detailText = platform::format(localized(u"Error: %@"), {status.error->localizedDescription});
    } else if (status.loaded && status.modified) {
        const std::u16string when = platform::DateFormatter::display(platform::DateFormatter::Style::Short,
                                                                     platform::DateFormatter::Style::Short)
                                        .string(*status.modified);
        detailText = status.count != 0 ? platform::format(localized(u"%ld snippets modified: %@"),
                                                          {static_cast<long long>(status.count), when})
                                       : platform::format(localized(u"Modified: %@"), {when});
    } else if (!status.loaded) {
        detailText = localized(u"(no snippets loaded yet)");
    }
    // Goes by loaded alone, so an error on snippets already held still says "Update Snippets".
    text.setText(status.loaded ? localized(u"Update Snippets") : localized(u"Fetch Snippets"));
    styleText(text);
    detail.setText(std::move(detailText));
    if (tinted) detail.setTextColor(theme.inkColorByPercent(kDetailShade));
}

void TextExpanderSettingsViewController::switchAction(platform::Switch& sender) {
    // Taken once at the start: the writes below can refresh the screen, which sets this same
    // switch.
    const bool on = sender.on();
    // Three places learn the value: the snippet client, this screen's own record, which
    // updateCells() reads, and the hub.
    platform::SnippetExpansionClient::setExpansionEnabled(on);
    defaults().set(SnippetExpansionEnabled, platform::Value(on));
    shell::applicationHub().setTextExpanderEnabled(on);
}

std::shared_ptr<platform::TableViewCell> TextExpanderSettingsViewController::cell(platform::TableView&,
                                                                                  platform::IndexPath path) {
    // blankCell_ stands for all three: updateCells() makes them in one pass.
    if (!blankCell_) updateCells();
    switch (path.row) {
        case ToggleRow: return textExpanderToggleCell_;
        case UpdateRow: return textExpanderUpdateCell_;
        default: return blankCell_;
    }
}

void TextExpanderSettingsViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    if (path.row != UpdateRow) return;
    if (!platform::SnippetExpansionClient::isSnippetAppInstalled()) {
        openOutsidePage(defaults().string(SnippetAppStorePageDefaultsKey).value_or(u""), *this);
    } else if (defaults().boolean(SnippetExpansionEnabled)) {
        // Made at the first fetch and kept, so later taps use the same client.
        if (!textExpander_)
            textExpander_ = std::make_unique<platform::SnippetExpansionClient>(std::u16string(kClientName),
                                                                               std::string(kCallbackScheme));
        textExpander_->getSnippets();
    } else {
        return;
    }
    tableView.deselectRow(path, true);
}

}  // namespace settings
