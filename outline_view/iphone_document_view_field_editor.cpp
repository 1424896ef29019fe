/*
 * Provides the single text view that edits outline rows, made at the first request and kept for
 * the platform context. Each request renews its background, and each start of editing reads the
 * keyboard settings before the base class takes over. Commands come in as selectors: the key list
 * offers them, a check admits them, and only hiding the keyboard is carried out here, the rest
 * going to TextView. While the text is empty a placeholder is painted, in a colour chosen by its
 * wording.
 */
#include "outline_view/iphone_document_view_field_editor.hpp"

#include "outline_view/iphone_document_view_cell_additions.hpp"
#include "outline_view/keyboard_accessory_view.hpp"
#include "outline_view/rl_text_suggestion_controller.hpp"
#include "outline_view/rl_text_suggestion_display_controller.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/standard_actions.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace outline_view {

namespace {

constexpr platform::Selector kHideKeyboardEditor{"hideKeyboardEditor:"};
constexpr double kPlaceholderShade = 0.3;

// Per platform context, as the one editor of a process.
struct SharedFieldEditor {
    std::shared_ptr<IPhoneDocumentViewFieldEditor> editor;
};

SharedFieldEditor* sharedSlot() { return platform::context().extension<SharedFieldEditor>(); }

}  // namespace

std::shared_ptr<IPhoneDocumentViewFieldEditor> IPhoneDocumentViewFieldEditor::sharedInstance() {
    SharedFieldEditor* slot = sharedSlot();
    if (!slot) {
        // The slot is registered before the editor exists, so code that runs in the editor's
        // constructor and calls existingInstance gets null.
        slot = &platform::context().setExtension(std::make_unique<SharedFieldEditor>());
        slot->editor = std::make_shared<IPhoneDocumentViewFieldEditor>();
    }
    shell::Theme& theme = shell::theme();
    // Done at every request, not only the first, so that a changed paper colour shows the next
    // time the editor is used.
    slot->editor->setBackgroundColor(shell::dm_colorWithColorLight(theme.paperColor(), theme.darkPaperColor()));
    return slot->editor;
}

IPhoneDocumentViewFieldEditor* IPhoneDocumentViewFieldEditor::existingInstance() {
    // Never makes an editor: null means that none has been asked for yet. The pointer does not own
    // the editor; the slot keeps it alive.
    SharedFieldEditor* slot = sharedSlot();
    return slot ? slot->editor.get() : nullptr;
}

IPhoneDocumentViewFieldEditor::IPhoneDocumentViewFieldEditor(platform::Rect frame) : TextView(frame) {
    scrollEnabled = false;
    setOpaque(true);
    setClipsToBounds(false);
    // The placeholder depends on the text.
    textObserver_ = observeText([this] { setNeedsDisplay(); });
}

void IPhoneDocumentViewFieldEditor::setPlaceholderText(std::u16string text) {
    placeholderText_ = std::move(text);
    setNeedsDisplay();
}

bool IPhoneDocumentViewFieldEditor::becomeFirstResponder() {
    // A new extra key row at every start, so that changed keys or looks show;
    // without it the keyboard stands alone.
    if (platform::UserDefaults::standard().boolean(shell::ExtendedKeyboardDefaultsKey))
        accessoryView = std::make_shared<KeyboardAccessoryView>(this);
    else
        accessoryView = nullptr;
    keyboardAppearance = platform::UserDefaults::standard().boolean(shell::DarkNightKeyboard)
                             ? platform::KeyboardAppearance::Dark
                             : platform::KeyboardAppearance::Default;
    // Comes last so that the key row and the keyboard's look are in place when editing starts.
    // Settings changed during editing count from the next start.
    return TextView::becomeFirstResponder();
}

void IPhoneDocumentViewFieldEditor::hideKeyboardEditor() { resignFirstResponder(); }

platform::Rect IPhoneDocumentViewFieldEditor::caretRect(std::size_t position) const {
    platform::Rect rect = TextView::caretRect(position);
    // Only the height is replaced, so the caret keeps the top, left and width of the base class
    // and is equally tall whatever the font.
    rect.size.height = kCaretHeight;
    return rect;
}

std::vector<platform::KeyCommand> IPhoneDocumentViewFieldEditor::keyCommands() const {
    return {{u"K", platform::modifier::Command, kHideKeyboardEditor, platform::localized(u"Hide Keyboard")},
            {u"\t", 0, IndentEditedItem, platform::localized(u"Indent")},
            {u"\t", platform::modifier::Shift, OutdentEditedItem, platform::localized(u"Outdent")}};
}

bool IPhoneDocumentViewFieldEditor::canPerformAction(platform::Selector action, const void* sender) const {
    // Answered before the suggestions are looked at, so the keyboard can be hidden while names are
    // offered.
    if (action == kHideKeyboardEditor) return true;
    // While names are offered the menu holds only them (and what acts on a selection).
    RLTextSuggestionDisplayController* suggestions = RLTextSuggestionDisplayController::activeTextSuggestionDisplayController();
    // There may be no active controller, hence the null test first. Actions not listed here go on
    // to the base class even while names are offered.
    if (suggestions && suggestions->isSuggesting() &&
        (action == platform::action::Paste || action == platform::action::Select || action == platform::action::SelectAll))
        return false;
    return TextView::canPerformAction(action, sender);
}

bool IPhoneDocumentViewFieldEditor::contextMenuRequested(const platform::ContextMenuRequest& request) {
    // A row not being typed in shows the outline's menu for its row.
    return isFirstResponder() && TextView::contextMenuRequested(request);
}

void IPhoneDocumentViewFieldEditor::setTextSuggestionController(std::shared_ptr<RLTextSuggestionController> controller) {
    // The editor shares ownership of the controller; setting another lets go of the one before.
    textSuggestionController_ = std::move(controller);
}

bool IPhoneDocumentViewFieldEditor::perform(platform::Selector action, const void* sender) {
    // The indent and outdent commands from the key list are not handled here but passed on to the
    // base class.
    if (action != kHideKeyboardEditor) return TextView::perform(action, sender);
    hideKeyboardEditor();
    return true;
}

platform::Color IPhoneDocumentViewFieldEditor::placeholderColor() const {
    std::optional<platform::Color> typeColor;
    // The placeholder's wording is the only sign of the row's type here, so these strings must
    // match exactly what is passed to setPlaceholderText. Another wording, or a type whose colour
    // flags are off, ends in the 0.3 ink shade.
    if (placeholderText_ == u"New Note")
        typeColor = exclusiveTypeColor(shell::DarkColorForNotesExclusive, shell::DarkNoteColorDefaultsKey,
                                       shell::ColorForNotesExclusive, shell::NoteColorDefaultsKey);
    else if (placeholderText_ == u"New Project")
        typeColor = exclusiveTypeColor(shell::DarkColorForProjectsExclusive, shell::DarkProjectColorDefaultsKey,
                                       shell::ColorForProjectsExclusive, shell::ProjectColorDefaultsKey);
    return typeColor.value_or(inkShade(kPlaceholderShade));
}

void IPhoneDocumentViewFieldEditor::draw(platform::Context& context, platform::Rect dirty) {
    TextView::draw(context, dirty);
    // The base class has drawn first, so the placeholder lies over the background. It goes away
    // with the first character, as the text observer asks for a redraw at each change.
    if (placeholderText_.empty() || !text().empty()) return;
    platform::Rect rect = platform::inset(bounds(), kInset, kInset);
    rect.origin.x += 3;
    // Moving the left edge alone would push the right one 3 points past the inset, and the
    // placeholder would wrap too late.
    rect.size.width -= 3;
    platform::TextStyle style;
    style.font = font();
    style.color = placeholderColor();
    context.drawText(platform::TextLayout(placeholderText_, style, rect.size.width), rect.origin);
}

}  // namespace outline_view
