#include "outline_view/rl_text_suggestion_controller.hpp"

#include "outline_view/rl_text_suggestion_display_controller.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/regex.hpp"
#include "platform/ui/text_view.hpp"

namespace outline_view {

namespace {

// The run may be empty: a sigil alone is a word. No word boundary is needed before it.
const platform::Regex& wordFinder() {
    static const platform::Regex regex = platform::Regex::make(u"[@#][^\\s/:\uFF1A@#]*", true).value();
    return regex;
}

}  // namespace

RLTextSuggestionController::RLTextSuggestionController(platform::TextView& textView) : textView_(textView) {
    auto& center = platform::NotificationCenter::defaultCenter();
    changeObserver_ = center.observe(std::string(platform::UITextViewTextDidChangeNotification), &textView_,
                                     [this](const platform::Notification&) { textChanged(); });
    beginObserver_ = center.observe(std::string(platform::UITextViewTextDidBeginEditingNotification), &textView_,
                                    [this](const platform::Notification&) {
                                        startObserving();
                                        textChanged();
                                    });
    endObserver_ = center.observe(std::string(platform::UITextViewTextDidEndEditingNotification), &textView_,
                                  [this](const platform::Notification&) {
                                      stopObserving();
                                      setSuggesting(false);
                                  });
    if (textView_.isEditing()) startObserving();
}

RLTextSuggestionController::RLTextSuggestionController(
    platform::TextView& textView, std::shared_ptr<RLTextSuggestionDisplayController> displayController)
    : RLTextSuggestionController(textView) {
    shouldBeginSuggestingBlock = [this, displayController] { displayController->beginSuggestingForTextView(textView_); };
    shouldReloadSuggestionsBlock = [displayController](unsigned type, const std::u16string& query,
                                                       platform::Range range) {
        displayController->reloadSuggestions(type, query, range);
    };
    shouldEndSuggestingBlock = [displayController] { displayController->endSuggesting(); };
}

RLTextSuggestionController::~RLTextSuggestionController() = default;

void RLTextSuggestionController::startObserving() {
    textObserver_ = textView_.observeText([this] { textChanged(); });
    selectionObserver_ = textView_.observeSelection([this] { textChanged(); });
}

void RLTextSuggestionController::stopObserving() {
    textObserver_ = {};
    selectionObserver_ = {};
}

void RLTextSuggestionController::setSuggesting(bool suggesting) {
    if (suggesting == suggesting_) return;
    suggesting_ = suggesting;
    if (suggesting && shouldBeginSuggestingBlock) shouldBeginSuggestingBlock();
    if (!suggesting && shouldEndSuggestingBlock) shouldEndSuggestingBlock();
}

void RLTextSuggestionController::textChanged() {
    const std::u16string& text = textView_.text();
    const std::int64_t caret = textView_.selectedRange().location;
    // The caret stands after the sigil and at most at the end of the word.
    std::optional<platform::Match> word;
    for (const platform::Match& match : wordFinder().all(text)) {
        const platform::Range range = match.range();
        if (range.location >= caret) break;
        if (range.location + range.length >= caret) {
            word = match;
            break;
        }
    }
    unsigned kind = 0;
    if (word) {
        const char16_t sigil = text[static_cast<std::size_t>(word->range().location)];
        if (sigil == u'@' && (suggestionType_ & kTagSuggestion)) kind = kTagSuggestion;
        if (sigil == u'#' && (suggestionType_ & kHashtagSuggestion)) kind = kHashtagSuggestion;
    }
    if (!kind) {
        suggestionRange_ = {platform::kNotFound, 0};
        setSuggesting(false);
        return;
    }
    const platform::Range range = word->range();
    setSuggesting(true);
    suggestionRange_ = {range.location + 1, range.length - 1};
    if (shouldReloadSuggestionsBlock)
        shouldReloadSuggestionsBlock(kind,
                                     text.substr(static_cast<std::size_t>(suggestionRange_.location),
                                                 static_cast<std::size_t>(suggestionRange_.length)),
                                     suggestionRange_);
}

}  // namespace outline_view
