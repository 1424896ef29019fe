/*
 * Asks which pages of a job to print and hands the answer to a callback. The constructor prepares
 * the page fields, loadView lays them out in a sheet with the buttons, and print reads them back
 * through enteredRange. A valid range, Cancel and a touch outside end in finish, which dismisses
 * the panel and then calls choose_. An invalid range leaves the panel up with a new message.
 */
#include "platform/services/ui/print/print_panel_view_controller.hpp"

#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/ui/sheet_view.hpp"
#include "platform/ui/label.hpp"

namespace platform {
namespace {

// Gives nothing for empty text, a sign or any character outside 0 to 9. Six digits at most keep n
// below 1,000,000, so the sum can't overflow an int. " 012 " gives 12; "0" gives 0 and is turned
// down later by enteredRange.
std::optional<int> pageNumber(const std::u16string& text) {
    std::u16string trimmed = trimWhitespaceAndNewlines(text);
    if (trimmed.empty() || trimmed.size() > 6) return std::nullopt;
    int n = 0;
    for (char16_t c : trimmed) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c - u'0');
    }
    return n;
}

std::u16string pagesText(int count) {
    return count == 1 ? localized(u"1 page") : format(localized(u"%d pages"), {count});
}

}  // namespace

// A count of zero or less is raised to 1, so the range 1 to pageCount_ is never empty.
PrintPanelViewController::PrintPanelViewController(std::u16string jobName, int pageCount, bool showsPageRange,
                                                   std::function<void(std::optional<PageRange>)> choose)
    : jobName_(std::move(jobName)), pageCount_(std::max(1, pageCount)), showsPageRange_(showsPageRange),
      choose_(std::move(choose)) {
    title = localized(u"Print");
    modalPresentationStyle = PresentationStyle::FormSheet;
    modalTransitionStyle = TransitionStyle::CrossDissolve;
    if (showsPageRange_) {
        // The fields are made here, not in loadView, so enteredRange can read them before the view
        // exists. Without a page range both stay null.
        from_ = std::make_shared<TextField>();
        to_ = std::make_shared<TextField>();
        for (auto* field : {from_.get(), to_.get()}) {
            field->keyboardType = KeyboardType::NumberPad;
            field->border = BorderStyle::RoundedRect;
            field->setAlignment(Alignment::Center);
        }
        from_->setText(u"1");
        to_->setText(u16(std::to_string(pageCount_)));
    }
}

std::u16string PrintPanelViewController::message() const {
    return sheet_ ? sheet_->messageLabel().text() : std::u16string();
}

void PrintPanelViewController::loadView() {
    sheet_ = std::make_shared<SheetView>();
    sheet_->titleLabel().setText(title);
    sheet_->messageLabel().setText(jobName_.empty() ? pagesText(pageCount_) : jobName_ + u"\n" + pagesText(pageCount_));
    if (showsPageRange_) {
        auto row = std::make_shared<View>();
        auto label = std::make_shared<Label>(Rect{{0, 0}, {60, 30}});
        label->setText(localized(u"Pages"));
        label->setFont(Font::system(15));
        auto dash = std::make_shared<Label>(Rect{{148, 0}, {20, 30}});
        dash->setText(u"–");
        dash->setAlignment(Alignment::Center);
        from_->setFrame({{68, 0}, {80, 30}});
        to_->setFrame({{168, 0}, {80, 30}});
        for (const auto& v : std::initializer_list<std::shared_ptr<View>>{label, from_, dash, to_}) row->addSubview(v);
        sheet_->setAccessory(row, 30);
    }
    sheet_->addButton(localized(u"Print"), [this] { print(); });
    sheet_->addButton(localized(u"Cancel"), [this] { cancel(); });
    preferredContentSize = sheet_->sizeThatFits({});
    setView(sheet_);
}

std::optional<PageRange> PrintPanelViewController::enteredRange() const {
    if (!showsPageRange_) return PageRange{1, pageCount_};
    auto first = pageNumber(from_->text()), last = pageNumber(to_->text());
    // Bounding the first page below, the last above and ordering the two keeps both inside the
    // job. With 5 pages, 2 to 4 passes, while 0 to 3, 4 to 6 and 4 to 2 are refused.
    if (!first || !last || *first < 1 || *last > pageCount_ || *first > *last) return std::nullopt;
    return PageRange{*first, *last};
}

void PrintPanelViewController::print() {
    auto pages = enteredRange();
    if (!pages) {
        // sheet_ is null until loadView has run, so the view is asked for before the label is
        // touched.
        view();
        sheet_->messageLabel().setText(format(localized(u"Enter pages from 1 to %d."), {pageCount_}));
        sheet_->setNeedsLayout();
        return;
    }
    finish(pages);
}

void PrintPanelViewController::cancel() { finish(std::nullopt); }

void PrintPanelViewController::dismissForTouchOutside() {
    // Held by the closure so that the controller is still there when the dismissal ends.
    auto self = shared_from_this();
    finish(std::nullopt, [self] {
        static_cast<PrintPanelViewController&>(*self).tellPopoverDelegateDismissed();
    });
}

void PrintPanelViewController::finish(std::optional<PageRange> pages, std::function<void()> then) {
    if (!choose_) return;
    auto choose = std::move(choose_);
    // A moved-from std::function may still hold a target, so it is cleared outright. With choose_
    // empty, a second press during the dismissal returns above and the callback isn't called
    // twice.
    choose_ = nullptr;
    // The choice is acted on once the panel is gone, so it may present again.
    dismiss(true, [choose = std::move(choose), pages, then = std::move(then)] {
        if (then) then();
        choose(pages);
    });
}

}  // namespace platform
