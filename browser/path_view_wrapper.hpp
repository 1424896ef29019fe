#pragma once
// The view that shows an item's title in the title bar: the title field with
// the popup-menu button over it. The title bar needs only the field and its
// quiet select-all.

#include "platform/ui/text_field.hpp"
#include "platform/ui/view.hpp"

namespace browser {

class PathViewWrapper : public platform::View {
public:
    using View::View;

    // The title field.
    virtual platform::TextField& pathView() = 0;
    // Selects the whole title in the field without showing the edit menu.
    virtual void selectAllWithNoMenuController() = 0;

    std::string className() const override { return "PathViewWrapper"; }
};

}  // namespace browser
