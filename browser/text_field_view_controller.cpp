/*
 * Links a snippet client between a text field and its delegate while the setting is on. Each
 * change of the setting detaches the old client before it may attach a new one, so clients never
 * stack up.
 */
#include "browser/text_field_view_controller.hpp"

#include "platform/foundation/notification_center.hpp"
#include "platform/services/ui/snippets/snippet_expansion_client.hpp"
#include "shell/application_hub.hpp"

namespace browser {

TextFieldViewController::TextFieldViewController() = default;

TextFieldViewController::~TextFieldViewController() {
    // Makes this controller the field's delegate again if a client was in front, so the check
    // below finds and clears it.
    detachTextExpander();
    // The field may outlive its controller in a bar for the rest of the turn.
    if (field_ && field_->delegate == this) field_->delegate = nullptr;
}

void TextFieldViewController::attachTextField(platform::TextInput& field) {
    field_ = &field;
    textExpanderEnabledChanged();
    settingObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(shell::TextExpanderEnabledChangedNotification), nullptr,
        [this](const platform::Notification&) { textExpanderEnabledChanged(); });
}

void TextFieldViewController::detachTextExpander() {
    if (!textExpander_) return;
    // The field must let go of the client before the client is destroyed.
    if (field_) field_->delegate = this;
    textExpander_->nextDelegate = nullptr;
    textExpander_.reset();
}

void TextFieldViewController::textExpanderEnabledChanged() {
    detachTextExpander();
    if (!field_ || !shell::applicationHub().textExpanderEnabled()) return;
    textExpander_ = std::make_unique<platform::SnippetExpansionClient>(kSnippetClientName, kSnippetCallbackScheme);
    // Read before the next line overwrites it.
    textExpander_->nextDelegate = field_->delegate;
    field_->delegate = textExpander_.get();
}

}  // namespace browser
