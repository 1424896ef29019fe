#pragma once
// One name offered by tag completion.

#include <string>

namespace outline_view {

class RLTextSuggestionDisplayItem {
public:
    explicit RLTextSuggestionDisplayItem(std::u16string title) : title_(std::move(title)) {}
    const std::u16string& title() const { return title_; }

private:
    std::u16string title_;
};

}  // namespace outline_view
