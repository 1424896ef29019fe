#pragma once
// The print panel: the job's name and page count, the page range when the
// job offers one, Cancel and Print. Text that is not a page range in
// 1…count keeps the panel open with a message saying so.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ui/print/print_info.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

class SheetView;

class PrintPanelViewController final : public UIViewController {
public:
    // `choose` gets the pages to print (all of them without a range), or
    // nothing when the user cancels; it is called once.
    PrintPanelViewController(std::u16string jobName, int pageCount, bool showsPageRange,
                             std::function<void(std::optional<PageRange>)> choose);

    int pageCount() const { return pageCount_; }
    bool showsPageRange() const { return showsPageRange_; }
    TextField* fromField() const { return from_.get(); }
    TextField* toField() const { return to_.get(); }
    std::u16string message() const;

    // What the panel's buttons do.
    void print();
    void cancel();
    // A touch outside the panel shown as a popover cancels it.
    void dismissForTouchOutside() override;

    void loadView() override;
    bool coversScreen() const override { return false; }

private:
    std::optional<PageRange> enteredRange() const;
    // `then` runs once the panel is gone, before `choose`.
    void finish(std::optional<PageRange> pages, std::function<void()> then = {});

    std::u16string jobName_;
    int pageCount_;
    bool showsPageRange_;
    std::function<void(std::optional<PageRange>)> choose_;
    std::shared_ptr<TextField> from_, to_;
    std::shared_ptr<SheetView> sheet_;
};

}  // namespace platform
