#include "platform/ui/print_formatter.hpp"

#include <algorithm>

namespace platform {

PrintFormatter::~PrintFormatter() = default;

void PrintFormatter::setStartPage(int page) { startPage_ = std::max(0, page); }

void PrintFormatter::setContentInsets(EdgeInsets insets) {
    contentInsets_ = insets;
    invalidateLayout();
}

void PrintFormatter::setMaximumContentWidth(double width) {
    maximumContentWidth_ = std::max(0.0, width);
    invalidateLayout();
}

Rect PrintFormatter::contentRect(Size paper) const {
    Rect content = inset(Rect{{0, 0}, paper}, contentInsets_);
    content.size.width = std::max(1.0, content.size.width);
    content.size.height = std::max(1.0, content.size.height);
    if (maximumContentWidth_ > 0) content.size.width = std::min(content.size.width, maximumContentWidth_);
    return content;
}

int PrintFormatter::contentPages(Size paper) {
    const Size content = contentRect(paper).size;
    if (!laidOutFor_ || laidOutFor_->width != content.width || laidOutFor_->height != content.height) {
        contentPages_ = std::max(1, layOutContent(content));
        laidOutFor_ = content;
    }
    return contentPages_;
}

int PrintFormatter::pageCount(Size paper) { return startPage_ + contentPages(paper); }

void PrintFormatter::drawPage(int page, Context& context, Size paper) {
    const int index = page - startPage_;
    if (index < 0 || index >= contentPages(paper)) return;
    drawContentPage(index, context, contentRect(paper));
}

}  // namespace platform
