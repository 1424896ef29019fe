/*
 * Offers the activities that suit the shared items and runs the chosen one. activityTypes works
 * out the list from texts and files, and loadView makes a button for each entry. perform and
 * cancelThen both set chosen_ before dismissing, so the first choice wins. Once the sheet is gone,
 * run carries out the activity and reports through finish to the completion, at once or when a
 * system service or the print panel answers; a cancelled sheet reports no type.
 */
#include "platform/services/ui/share/activity_view_controller.hpp"

#include <algorithm>
#include <memory>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/services/desktop/system_services.hpp"
#include "platform/services/ui/print/print_interaction_controller.hpp"
#include "platform/services/ui/sheet_view.hpp"
#include "platform/ui/simple_text_print_formatter.hpp"

namespace platform {
namespace {

// The line break depends on what has been gathered so far, so empty texts at the start add none:
// "" and "a" give "a", while "a", "" and "b" give "a", an empty line and "b".
std::u16string joined(const std::vector<std::u16string>& texts) {
    std::u16string out;
    for (const auto& text : texts) {
        if (!out.empty()) out += u"\n";
        out += text;
    }
    return out;
}

// A decoding guess can make text of any bytes; text files hold no control
// characters but line ends, tabs and form feeds.
bool isPlainText(std::u16string_view text) {
    // U+FFFD is the replacement character decoders put in for bytes they can't map, so its
    // presence marks a failed guess. Empty text passes.
    return std::none_of(text.begin(), text.end(), [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F || c == 0xFFFD;
    });
}

// Compares resolved paths, so a link and its target count as one file. When either path can't be
// resolved the answer is false, as for a target that doesn't exist yet.
bool isSameFile(const std::string& a, const std::string& b) {
    const std::optional<std::string> first = FileManager::shared().realpath(a), second = FileManager::shared().realpath(b);
    return first && second && *first == *second;
}

// Whatever isn't matched above the last line gets the title for opening, so a newly offered type
// needs its own case here.
std::u16string titleOf(std::string_view type) {
    if (type == activity_type::CopyToPasteboard) return localized(u"Copy");
    if (type == activity_type::SaveToFile) return localized(u"Save As…");
    if (type == activity_type::Mail) return localized(u"Mail");
    if (type == activity_type::Print) return localized(u"Print");
    return localized(u"Open With Another App");
}

}  // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items) : items_(std::move(items)) {
    modalPresentationStyle = PresentationStyle::Popover;
    modalTransitionStyle = TransitionStyle::CrossDissolve;
}

// Files are read anew on each call, so the text that run uses may differ from what activityTypes
// saw. A file that can't be read or doesn't look like text is skipped without an error.
std::vector<std::u16string> ActivityViewController::texts() const {
    std::vector<std::u16string> out;
    for (const ActivityItem& item : items_) {
        if (auto* text = std::get_if<std::u16string>(&item)) out.push_back(*text);
        else if (auto read = readTextDetecting(std::get<Url>(item).path()); read && isPlainText(read->first))
            out.push_back(std::move(read->first));
    }
    return out;
}

std::vector<std::string> ActivityViewController::files() const {
    std::vector<std::string> out;
    for (const ActivityItem& item : items_)
        if (auto* url = std::get_if<Url>(&item); url && url->isFile()) out.push_back(url->path());
    return out;
}

std::vector<std::string> ActivityViewController::activityTypes() const {
    // One suitable item is enough for each flag. A text together with a picture file sets both, so
    // the list has all five activities, although the picture adds no text.
    const bool anyFile = !files().empty(), anyText = !texts().empty();
    std::vector<std::string> types;
    if (anyText) types.emplace_back(activity_type::CopyToPasteboard);
    if (anyText || anyFile) {
        types.emplace_back(activity_type::SaveToFile);
        types.emplace_back(activity_type::Mail);
    }
    if (anyText) types.emplace_back(activity_type::Print);
    if (anyFile) types.emplace_back(activity_type::OpenInApplication);
    // Exclusion comes last and keeps the order of what remains. Excluding a type that wasn't
    // offered changes nothing.
    std::erase_if(types, [&](const std::string& type) {
        return std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), type) != excludedActivityTypes.end();
    });
    return types;
}

void ActivityViewController::loadView() {
    sheet_ = std::make_shared<SheetView>();
    sheet_->titleLabel().setText(localized(u"Share"));
    // type is captured by copy because the list it comes from is gone by the time a button is
    // pressed.
    for (const std::string& type : activityTypes()) sheet_->addButton(titleOf(type), [this, type] { perform(type); });
    sheet_->addButton(localized(u"Cancel"), [this] { cancel(); });
    preferredContentSize = sheet_->sizeThatFits({});
    setView(sheet_);
}

void ActivityViewController::perform(std::string_view activityType) {
    // The list is worked out again here, so a direct call with an excluded or unsuitable type does
    // nothing and leaves the sheet open for another choice.
    const auto offered = activityTypes();
    if (chosen_ || std::find(offered.begin(), offered.end(), activityType) == offered.end()) return;
    chosen_ = true;
    // self keeps the controller alive through the dismissal. The type is copied into a string
    // below, since the caller's view may not last that long.
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    // The activity may present a sheet of its own once this one is gone.
    dismiss(true, [self, type = std::string(activityType)] { self->run(type); });
}

void ActivityViewController::cancel() { cancelThen({}); }

void ActivityViewController::dismissForTouchOutside() {
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    cancelThen([self] { self->tellPopoverDelegateDismissed(); });
}

void ActivityViewController::cancelThen(std::function<void()> then) {
    // A cancel that follows a choice is dropped, so the completion doesn't hear of both.
    if (chosen_) return;
    chosen_ = true;
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    dismiss(true, [self, then] {
        if (then) then();
        if (self->completion) self->completion(std::nullopt, false);
    });
}

void ActivityViewController::run(const std::string& type) {
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    // Each activity ends by calling done. It holds self, so the controller lives on until a late
    // answer from a system service has been reported.
    auto done = [self, type](bool completed) { self->finish(type, completed); };
    if (type == activity_type::CopyToPasteboard) {
        auto all = texts();
        // Text was there when the button was pressed, but a file may have changed or vanished
        // during the dismissal.
        if (all.empty()) return done(false);
        Pasteboard::general().setString(joined(all));
        return done(true);
    }
    if (type == activity_type::SaveToFile) {
        const auto paths = files();
        // The suggested name is the first file's own, or a default with a .txt ending when the
        // items are texts alone.
        std::u16string name = paths.empty() ? localized(u"Shared Text") + u".txt" : u16(path::lastComponent(paths.front()));
        std::u16string text = joined(texts());
        SystemServices::current().chooseSaveLocation(name, [done, paths, text](std::optional<std::string> target) {
            if (!target) return done(false);
            FileManager& manager = FileManager::shared();
            // The file itself picked, by its path or through a link: it is already there.
            if (!paths.empty() && isSameFile(paths.front(), *target)) return done(true);
            // Removal has to follow the same-file check: if the target were the source itself,
            // removing it would leave nothing to copy.
            if (manager.stat(*target).exists) (void)manager.remove(*target);
            if (!paths.empty()) return done(static_cast<bool>(manager.copy(paths.front(), *target)));
            done(static_cast<bool>(writeText(*target, text, TextEncoding::UTF8, true)));
        });
        return;
    }
    if (type == activity_type::Mail) {
        MailMessage message;
        // Only the texts given directly form the body. Text read from files is left out, because
        // those files go along as attachments.
        for (const ActivityItem& item : items_)
            if (auto* text = std::get_if<std::u16string>(&item)) message.body += (message.body.empty() ? u"" : u"\n") + *text;
        message.attachmentPaths = files();
        if (!message.attachmentPaths.empty()) message.subject = u16(path::lastComponent(message.attachmentPaths.front()));
        SystemServices::current().composeMail(std::move(message), [done](Result<void> handed) { done(static_cast<bool>(handed)); });
        return;
    }
    if (type == activity_type::Print) {
        PrintInteractionController& printer = PrintInteractionController::shared();
        printer.printFormatter = std::make_shared<SimpleTextPrintFormatter>(joined(texts()));
        const auto paths = files();
        printer.printInfo = PrintInfo{PrintInfo::OutputType::General,
                                      paths.empty() ? localized(u"Shared Text") : u16(path::lastComponent(paths.front()))};
        printer.showsPageRange = true;
        const bool shown = printer.present(true, [done](PrintInteractionController&, bool completed, std::optional<Error>) {
            done(completed);
        });
        // A panel that couldn't be presented still gets an answer, so the completion hears that
        // printing didn't happen.
        if (!shown) done(false);
        return;
    }
    // Open: each file, with the desktop's program for it.
    const auto paths = files();
    // The callbacks share both values through pointers, and the count is complete before the first
    // open, so an immediate answer can't end the run early. With two files answering true and then
    // false, the count goes 2, 1, 0 and done(false) runs once, at the second answer.
    auto remaining = std::make_shared<std::size_t>(paths.size());
    auto allOpened = std::make_shared<bool>(true);
    for (const std::string& file : paths)
        SystemServices::current().open(Url::file(file), [done, remaining, allOpened](bool opened) {
            *allOpened = *allOpened && opened;
            if (--*remaining == 0) done(*allOpened);
        });
}

void ActivityViewController::finish(const std::string& type, bool completed) {
    // The completion is optional; without one the outcome is dropped.
    if (completion) completion(type, completed);
}

}  // namespace platform
