#pragma once
// The table of every settings screen. A touch that lands on the text field
// being edited goes to that field, so the user can move the caret without
// the table taking the touch; the field keeps the touch until it ends.

#include <memory>
#include <string>

#include "platform/ui/table_view.hpp"

namespace settings {

class IFTextViewTableView : public platform::TableView {
public:
    using TableView::TableView;

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    std::string className() const override { return "IFTextViewTableView"; }

private:
    platform::View* viewUnder(const platform::TouchSet& touches, const platform::Event& event);
    // Hands the event to the tracked responder; false when none takes it.
    bool forward(const platform::TouchSet& touches, const platform::Event& event, platform::Phase phase);

    std::weak_ptr<platform::View> tracked_;
    bool forwarding_ = false;
};

}  // namespace settings
