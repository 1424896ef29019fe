#pragma once
// The transparent full-window overlay of a popup: it places the popup view
// of its subclass against an anchor view, draws a border behind it, fades
// in and out, keeps the popup clear of the keyboard and the status bar, and
// closes on a tap outside the popup. The window's root view hosts it.

#include <cstdint>
#include <memory>

#include "browser/hud_border_view.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/geometry/geometry.hpp"
#include "platform/ui/view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace platform {
class UIViewController;
}

namespace browser {

class HUDBackgroundView : public platform::View, public shell::RefreshesFromDefaults {
public:
    static constexpr double kFadeDuration = 0.1;

    // The popup view goes above the border; none for an overlay without one.
    explicit HUDBackgroundView(std::shared_ptr<platform::View> hudView = nullptr);
    ~HUDBackgroundView() override;

    // Shows the overlay over the view of `hub`, the window's root view
    // controller. Showing an overlay that is already showing (a submenu)
    // places it again without counting twice.
    void show(platform::UIViewController& hub);
    // Fades out; didClose follows unless the overlay is shown again meanwhile.
    // A close of an overlay that is not showing does nothing.
    void close();
    void closeIfShowing();
    bool isShowing() const { return showing_ > 0; }
    // The desktop's Escape closes a showing overlay as a tap outside does.
    bool closeForEscape() override;
    // The closing fade has ended.
    virtual void didClose() {}

    // Placement inputs, read at every layout. The anchor is not owned: without
    // one (or once it went away) the window's root view is the anchor.
    platform::View* anchorView() const { return anchorView_.lock().get(); }
    void setAnchorView(const std::shared_ptr<platform::View>& anchor) { anchorView_ = anchor; }
    int anchorRelativePosition() const { return anchorRelativePosition_; }
    void setAnchorRelativePosition(int position) { anchorRelativePosition_ = position; }
    // Added to the anchor's origin; back to zero at every close.
    platform::Point offsetPosition() const { return offsetPosition_; }
    void setOffsetPosition(platform::Point offset) { offsetPosition_ = offset; }
    // From the popup's frame to the border's; negative values put the border outside.
    platform::Size borderInset() const { return borderInset_; }
    void setBorderInset(platform::Size inset) { borderInset_ = inset; }

    platform::View* hudView() const { return hudView_.get(); }
    HUDBorderView& hudBorderView() const { return *hudBorderView_; }
    // Before the layout, the size the popup wants; after it, the popup's frame.
    platform::Rect hudViewFrame() const { return hudViewFrame_; }

    void refreshFromDefaults() override { setNeedsLayout(); }
    // A touch that reaches the overlay itself lies outside the popup.
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string className() const override { return "HUDBackgroundView"; }

protected:
    void setHudViewFrame(platform::Rect frame) { hudViewFrame_ = frame; }

private:
    platform::View* hubView() const;
    double hubKeyboardHeight() const;

    std::shared_ptr<HUDBorderView> hudBorderView_;
    std::shared_ptr<platform::View> hudView_;
    std::weak_ptr<platform::View> anchorView_;
    std::weak_ptr<platform::UIViewController> hub_;
    std::uint64_t showing_ = 0;
    // Moves on at every show and close, so that a fade-out overtaken by a show does not end it.
    std::uint64_t generation_ = 0;
    int anchorRelativePosition_ = 0;
    platform::Point offsetPosition_;
    platform::Size borderInset_{-10, -10};
    platform::Rect hudViewFrame_;
    platform::ObserverToken keyboardShowObserver_, keyboardHideObserver_;
};

}  // namespace browser
