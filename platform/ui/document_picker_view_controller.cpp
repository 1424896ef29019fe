#include "platform/ui/document_picker_view_controller.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_toolbar.hpp"

namespace platform {
namespace {

constexpr const char* kCellIdentifier = "DocumentPickerCell";

// The bar on top, the list below it.
class DocumentPickerView : public View {
public:
    DocumentPickerView(std::shared_ptr<UIToolbar> bar, std::shared_ptr<TableView> table)
        : bar_(std::move(bar)), table_(std::move(table)) {
        addSubview(bar_);
        addSubview(table_);
    }

    void layoutSubviews() override {
        Size size = bounds().size;
        bar_->setFrame(Rect(0, 0, size.width, UIToolbar::kHeight));
        table_->setFrame(Rect(0, UIToolbar::kHeight, size.width, std::max(0.0, size.height - UIToolbar::kHeight)));
    }

    std::string className() const override { return "DocumentPickerView"; }

private:
    std::shared_ptr<UIToolbar> bar_;
    std::shared_ptr<TableView> table_;
};

// "name.ext", else "name 2.ext", "name 3.ext", ... in the folder.
std::string unusedPath(FileManager& files, const std::string& folder, const std::string& name) {
    std::string candidate = path::append(folder, name);
    std::string stem = path::deletingExtension(name), extension = path::extension(name);
    for (int n = 2; files.stat(candidate).exists; ++n) {
        std::string numbered = stem + " " + std::to_string(n);
        candidate = path::append(folder, extension.empty() ? numbered : path::appendingExtension(numbered, extension));
    }
    return candidate;
}

bool isFolder(const std::string& p) { return FileManager::shared().stat(p, true).isDirectory; }

}  // namespace

DocumentPickerViewController::DocumentPickerViewController(std::vector<std::string> types, PickerMode mode)
    : mode_(mode), types_(std::move(types)) {
    modalPresentationStyle = PresentationStyle::FormSheet;
    if (const char* home = std::getenv("HOME"); home && *home) providerFolders.push_back(home);
}

DocumentPickerViewController::DocumentPickerViewController(std::vector<Url> exported)
    : DocumentPickerViewController(std::vector<std::string>{}, PickerMode::Export) {
    exported_ = std::move(exported);
}

DocumentPickerViewController::~DocumentPickerViewController() {
    if (table_) {
        table_->dataSource = nullptr;
        table_->tableDelegate = nullptr;
    }
}

void DocumentPickerViewController::loadView() {
    bar_ = std::make_shared<UIToolbar>();
    table_ = std::make_shared<TableView>(TableStyle::Plain);
    table_->dataSource = this;
    table_->tableDelegate = this;
    table_->registerCell(kCellIdentifier, [] { return std::make_shared<TableViewCell>(CellStyle::Subtitle, kCellIdentifier); });
    setView(std::make_shared<DocumentPickerView>(bar_, table_));
    view()->setBackgroundColor(Color::white(1));
    reloadEntries();
}

std::vector<std::string> DocumentPickerViewController::places() const {
    std::vector<std::string> all{FileManager::shared().documents()};
    for (const std::string& folder : providerFolders)
        if (isFolder(folder) && std::find(all.begin(), all.end(), folder) == all.end()) all.push_back(folder);
    return all;
}

void DocumentPickerViewController::browse(std::optional<std::string> folder) {
    folder_ = std::move(folder);
    reloadEntries();
}

void DocumentPickerViewController::reloadEntries() {
    entries_.clear();
    if (!folder_) {
        entries_ = places();
    } else {
        auto listed = FileManager::shared().contents(*folder_);
        if (!listed) systemLog(u"The folder cannot be listed: " + listed.error().localizedDescription);
        std::vector<std::string> folders, documents;
        for (const DirEntry& entry : listed ? *listed : std::vector<DirEntry>{}) {
            if (entry.name.empty() || entry.name[0] == '.') continue;
            std::string p = path::append(*folder_, entry.diskName);
            if (isFolder(p)) {
                folders.push_back(p);
                continue;
            }
            if (mode_ == PickerMode::Export) continue;
            std::optional<std::string> type = uti::forExtension(path::extension(entry.name));
            if (type && std::any_of(types_.begin(), types_.end(), [&](const std::string& t) { return uti::conforms(*type, t); }))
                documents.push_back(p);
        }
        auto byName = [](const std::string& a, const std::string& b) {
            return compareStandard(u16(path::lastComponent(a)), u16(path::lastComponent(b))) < 0;
        };
        std::sort(folders.begin(), folders.end(), byName);
        std::sort(documents.begin(), documents.end(), byName);
        entries_ = std::move(folders);
        entries_.insert(entries_.end(), documents.begin(), documents.end());
    }
    updateBar();
    if (table_) table_->reloadData();
}

void DocumentPickerViewController::updateBar() {
    if (!bar_) return;
    std::vector<std::shared_ptr<BarButtonItem>> items;
    items.push_back(BarButtonItem::titled(localized(u"Cancel"), ItemStyle::Plain, [this](BarButtonItem&) { userCancels(); }));
    if (folder_) {
        std::vector<std::string> tops = places();
        std::optional<std::string> up;
        if (std::find(tops.begin(), tops.end(), *folder_) == tops.end()) up = path::deletingLastComponent(*folder_);
        std::u16string back = up ? u16(path::lastComponent(*up)) : localized(u"Browse");
        items.push_back(BarButtonItem::titled(u"\u2039 " + back, ItemStyle::Plain, [this, up](BarButtonItem&) { browse(up); }));
    }
    items.push_back(BarButtonItem::system(SystemItem::FlexibleSpace));
    auto title = std::make_shared<Label>();
    title->setText(folder_ ? u16(path::lastComponent(*folder_)) : localized(u"Browse"));
    title->setFont(Font::boldSystem(17));
    title->sizeToFit();
    items.push_back(BarButtonItem::custom(title));
    items.push_back(BarButtonItem::system(SystemItem::FlexibleSpace));
    if (mode_ == PickerMode::Export && folder_) {
        std::string here = *folder_;
        items.push_back(BarButtonItem::titled(localized(u"Export Here"), ItemStyle::Done,
                                              [this, here](BarButtonItem&) { userExportsTo(here); }));
    }
    bar_->setItems(std::move(items));
}

int DocumentPickerViewController::numberOfRows(TableView&, int) { return static_cast<int>(entries_.size()); }

std::shared_ptr<TableViewCell> DocumentPickerViewController::cell(TableView& table, IndexPath row) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    const std::string& entry = entries_.at(static_cast<size_t>(row.row));
    cell->textLabel().setText(u16(path::lastComponent(entry)));
    cell->detailTextLabel().setText(folder_ ? std::u16string() : u16(entry));
    cell->setAccessoryType(isFolder(entry) ? Accessory::DisclosureIndicator : Accessory::None);
    return cell;
}

void DocumentPickerViewController::didSelect(TableView& table, IndexPath row) {
    table.deselectRow(row, false);
    const std::string entry = entries_.at(static_cast<size_t>(row.row));
    if (isFolder(entry)) browse(entry);
    else userPicks(Url::file(entry));
}

void DocumentPickerViewController::userPicks(const Url& document) {
    if (mode_ != PickerMode::Import || finished_) return;
    std::string inbox = path::append(FileManager::shared().documents(), "Inbox");
    copyInto(inbox, {document.path()});
}

void DocumentPickerViewController::userExportsTo(const std::string& folder) {
    if (mode_ != PickerMode::Export || finished_) return;
    std::vector<std::string> sources;
    for (const Url& url : exported_) sources.push_back(url.path());
    copyInto(folder, std::move(sources));
}

void DocumentPickerViewController::userCancels() {
    if (!finished_) finish(std::nullopt);
}

void DocumentPickerViewController::copyInto(const std::string& folder, std::vector<std::string> sources) {
    finished_ = true;
    std::weak_ptr<UIViewController> weak = weak_from_this();
    dispatchBackground([weak, folder, sources = std::move(sources)] {
        FileManager files;
        std::vector<Url> copies;
        std::optional<Error> failure;
        if (Result<void> made = files.createDirectory(folder, true); !made) failure = made.error();
        for (const std::string& source : sources) {
            if (failure) break;
            std::string destination = unusedPath(files, folder, path::lastComponent(source));
            if (Result<void> copied = files.copy(source, destination); !copied) failure = copied.error();
            else copies.push_back(Url::file(destination));
        }
        dispatchMain([weak, copies = std::move(copies), failure = std::move(failure)]() mutable {
            auto picker = std::static_pointer_cast<DocumentPickerViewController>(weak.lock());
            if (!picker) return;
            if (failure) systemLog(u"The document could not be copied: " + failure->localizedDescription);
            picker->finish(failure ? std::nullopt : std::optional<std::vector<Url>>(std::move(copies)));
        });
    });
}

void DocumentPickerViewController::finish(std::optional<std::vector<Url>> copies) {
    finished_ = true;
    // The picker lives until its delegate has heard, though its presenter let it go.
    auto picker = std::static_pointer_cast<DocumentPickerViewController>(shared_from_this());
    auto tell = [picker, copies = std::move(copies)]() mutable {
        if (!picker->delegate) return;
        if (copies) picker->delegate->didPick(*picker, std::move(*copies));
        else picker->delegate->wasCancelled(*picker);
    };
    // The delegate hears of it once the sheet is gone, on a later turn.
    if (presentingViewController()) dismiss(false, [tell]() mutable { dispatchMain(std::move(tell)); });
    else dispatchMain(std::move(tell));
}

}  // namespace platform
