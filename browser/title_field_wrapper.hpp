#pragma once
// The title in the title bar: the title field under an invisible button of
// its full size. A tap on a title that is not being edited hits the button
// and opens the title menu; while the title is edited the button lets taps
// through to the field.

#include <memory>

#include "browser/path_view.hpp"
#include "browser/path_view_wrapper.hpp"

namespace browser {

class Button;

class TitleFieldWrapper : public PathViewWrapper {
public:
    TitleFieldWrapper();

    platform::TextField& pathView() override { return *pathView_; }
    PathView& titleField() const { return *pathView_; }
    Button& popupMenuButton() const { return *popupMenuButton_; }
    void selectAllWithNoMenuController() override { pathView_->selectAllWithNoMenuController(); }

    // The field spans the width at its own height, centred; the button covers everything.
    void layoutSubviews() override;

    std::string className() const override { return "TitleFieldWrapper"; }

private:
    std::shared_ptr<PathView> pathView_;
    std::shared_ptr<Button> popupMenuButton_;
};

}  // namespace browser
