#pragma once
// What a print job draws: content laid out into the pages of a paper size,
// inside the content insets (on every page) and no wider than the maximum
// content width. Pages before the start page stay empty; the content takes
// at least one page. Layouts are kept until the paper or the content changes.

#include <optional>

#include "platform/graphics/context.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class PrintFormatter {
public:
    virtual ~PrintFormatter();

    int startPage() const { return startPage_; }
    void setStartPage(int page);
    const EdgeInsets& contentInsets() const { return contentInsets_; }
    void setContentInsets(EdgeInsets insets);
    double maximumContentWidth() const { return maximumContentWidth_; }   // 0: no limit
    void setMaximumContentWidth(double width);

    // The pages of the whole job: the empty ones before the start page,
    // then the content's.
    int pageCount(Size paper);
    // Page `page` of the job, from 0, drawn with the paper's top left at
    // the context's origin.
    void drawPage(int page, Context& context, Size paper);
    Rect contentRect(Size paper) const;

protected:
    // Lays the content out in pages of this size and says how many it fills.
    virtual int layOutContent(Size content) = 0;
    virtual void drawContentPage(int index, Context& context, Rect content) = 0;
    // The content changed: lay it out again when next asked.
    void invalidateLayout() { laidOutFor_.reset(); }

private:
    int contentPages(Size paper);

    int startPage_ = 0;
    EdgeInsets contentInsets_{};
    double maximumContentWidth_ = 0;
    std::optional<Size> laidOutFor_;
    int contentPages_ = 1;
};

}  // namespace platform
