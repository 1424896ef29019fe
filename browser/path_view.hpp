#pragma once
// The title field: the item's name centred in the title bar with a small
// pull-down mark beside it. While it is not being edited it draws the title
// itself (in capitals when headings are), and the platform's rendering of
// the text shows only while it is edited.

#include <functional>
#include <string>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/text_field.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class PathView : public platform::TextField, public shell::RefreshesFromDefaults {
public:
    PathView();

    // Told as editing begins and ends (the wrapper lets taps through to the field meanwhile).
    std::function<void(bool editing)> onEditingChanged;

    void refreshFromDefaults() override;
    // The mark sits just right of the centred title.
    platform::Rect rightViewRect(platform::Rect bounds) const override;
    void draw(platform::Context& context, platform::Rect dirty) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

    // Selects the whole title without showing the edit menu.
    void selectAllWithNoMenuController();

    std::string className() const override { return "PathView"; }

private:
    void refreshKeyboardAppearance();
    // The title as drawn: in capitals when headings are.
    std::u16string shownTitle() const;

    platform::ObserverToken allCapsObserver_;
};

}  // namespace browser
