#pragma once
// Watches one text view and finds the tag word at the caret after every
// change of its text or caret: a sigil ("@", or "#" where the type mask
// lets it) followed by a run of characters other than white space, "/",
// ":", the full-width colon, "@" and "#". It tells its three blocks when a
// word comes under the caret, for every word found, and when none is there.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
class TextView;
}

namespace outline_view {

class RLTextSuggestionDisplayController;

class RLTextSuggestionController {
public:
    // Bits of the type mask, which are also the kinds of word found.
    static constexpr unsigned kTagSuggestion = 1;      // "@"
    static constexpr unsigned kHashtagSuggestion = 2;  // "#"

    using ReloadBlock = std::function<void(unsigned suggestionType, const std::u16string& query, platform::Range range)>;

    // Watches the text view, which must outlive it (the text view owns its
    // suggestion controller).
    explicit RLTextSuggestionController(platform::TextView& textView);
    // The same, its blocks driving the display controller.
    RLTextSuggestionController(platform::TextView& textView,
                               std::shared_ptr<RLTextSuggestionDisplayController> displayController);
    ~RLTextSuggestionController();
    RLTextSuggestionController(const RLTextSuggestionController&) = delete;
    RLTextSuggestionController& operator=(const RLTextSuggestionController&) = delete;

    platform::TextView& textView() const { return textView_; }
    unsigned suggestionType() const { return suggestionType_; }
    void setSuggestionType(unsigned mask) { suggestionType_ = mask; }
    bool isSuggesting() const { return suggesting_; }
    // The word under the caret without its sigil; {kNotFound, 0} when none.
    platform::Range suggestionRange() const { return suggestionRange_; }

    std::function<void()> shouldBeginSuggestingBlock;
    ReloadBlock shouldReloadSuggestionsBlock;
    std::function<void()> shouldEndSuggestingBlock;

    // Finds the word at the caret and tells the blocks.
    void textChanged();

private:
    void setSuggesting(bool suggesting);
    void startObserving();
    void stopObserving();

    platform::TextView& textView_;
    unsigned suggestionType_ = 0;
    bool suggesting_ = false;
    platform::Range suggestionRange_{platform::kNotFound, 0};
    platform::ObserverToken changeObserver_, beginObserver_, endObserver_;
    platform::ObserverToken textObserver_, selectionObserver_;
};

}  // namespace outline_view
