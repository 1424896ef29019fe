#pragma once
// The document's outline view as the content of its pane, which sends it
// the taps in the margins beside the rows (they move the row editor's caret).

#include "browser/content_view_services.hpp"
#include "outline_view/document_task_view.hpp"

namespace document {

class DocumentOutlineView : public outline_view::DocumentTaskView, public browser::MarginTapContentView {
public:
    void singleTapInMarginLocation(double location, bool isLeftMargin) override {
        DocumentTaskView::singleTapInMarginLocation(location, isLeftMargin);
    }
    void doubleTapInMarginLocation(double location, bool isLeftMargin) override {
        DocumentTaskView::doubleTapInMarginLocation(location, isLeftMargin);
    }
};

}  // namespace document
