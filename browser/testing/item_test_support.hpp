#pragma once
// Stand-ins the item-controller and container tests share: title and search
// controllers that behave as the real ones toward their delegates, an item
// controller that logs the container's calls, content that records margin
// taps, and item services over a real path controller.

#include <memory>
#include <string>
#include <vector>

#include "browser/button.hpp"
#include "browser/testing/bar_test_support.hpp"
#include "browser/content_view_services.hpp"
#include "browser/item_services.hpp"
#include "browser/item_view_controller.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/window.hpp"
#include "sync/path_controller.hpp"

namespace browser {

// As the real title controller: a new path is announced around the change,
// and the title is the path's last component.
class FakePathViewController : public PathViewController {
public:
    const std::string& path() const override { return path_; }
    void setPath(const std::string& path, bool isDirectory) override {
        isDirectory_ = isDirectory;
        const std::string old = path_;
        const bool changed = path != old;
        if (changed && delegate()) {
            ++announcedChanges;
            delegate()->pathViewWillChangePath(*this, old, path);
        }
        path_ = path;
        const std::u16string newTitle = platform::u16(platform::path::lastComponent(path));
        const bool retitled = title() != newTitle;
        setTitle(newTitle);
        if (retitled && delegate()) delegate()->pathViewChangedTitle(*this);
        if (changed && delegate()) delegate()->pathViewDidChangePath(*this, old, path);
    }
    std::shared_ptr<PathViewWrapper> pathViewWrapper() override { return wrapper; }

    bool isDirectory() const { return isDirectory_; }

    std::shared_ptr<RecordingPathViewWrapper> wrapper = std::make_shared<RecordingPathViewWrapper>();
    int announcedChanges = 0;

private:
    std::string path_;
    bool isDirectory_ = false;
};

// Keeps the text it is given and the delays it is asked to report after.
class FakeSearchViewController : public SearchViewController {
public:
    std::shared_ptr<platform::TextField> searchView() override { return field; }
    void updateSearchText(const std::u16string& text) override { field->setText(text); }
    void notifiySearchFieldChangedAfterDelay(double delay) override { reportDelays.push_back(delay); }
    std::shared_ptr<Button> beginSearchButton() override {
        ++searchButtonsMade;
        return Button::buttonWithImage(std::nullopt, u"Search", std::nullopt, [this](platform::Control&) { beginSearch(); },
                                       {0, 15, 0, 15});
    }
    void beginSearch() override { ++beginSearches; }

    std::shared_ptr<platform::TextField> field = std::make_shared<platform::TextField>();
    std::vector<double> reportDelays;
    int searchButtonsMade = 0, beginSearches = 0;
};

// A document's content: a scroll view that starts row editing and takes margin taps.
class RecordingContent : public platform::ScrollView, public RowEditingContentView, public MarginTapContentView {
public:
    struct Tap {
        bool doubleTap, left;
        double y;
        friend bool operator==(const Tap&, const Tap&) = default;
    };
    bool canBecomeFirstResponder() const override { return true; }
    void beginFieldEditorForRow(std::uint64_t row) override { editedRows.push_back(row); }
    void singleTapInMarginLocation(double y, bool left) override { taps.push_back({false, left, y}); }
    void doubleTapInMarginLocation(double y, bool left) override { taps.push_back({true, left, y}); }

    std::vector<std::uint64_t> editedRows;
    std::vector<Tap> taps;
};

// An item controller whose content and tool items a test chooses; it logs
// what the container sends it.
class TestItemViewController : public ItemViewController {
public:
    TestItemViewController(Kind kind, const std::string& path, std::shared_ptr<platform::ScrollView> content,
                           std::vector<std::string>* log = nullptr)
        : ItemViewController(kind, std::make_shared<FakePathViewController>(), path), log_(log) {
        setView(std::move(content));
        setSearchViewController(std::make_shared<FakeSearchViewController>());
    }

    FakePathViewController& titleController() { return static_cast<FakePathViewController&>(*pathViewController()); }
    platform::TextField& searchField() {
        return *static_cast<FakeSearchViewController&>(*searchViewController()).field;
    }

    std::vector<std::shared_ptr<platform::View>> toolbarItems() const override { return items; }
    void viewWillAppear(bool animated) override {
        record("willAppear", animated);
        ItemViewController::viewWillAppear(animated);
    }
    void viewWillDisappear(bool animated) override { record("willDisappear", animated); }
    void viewDidLoad() override { record("didLoad", false); }

    std::vector<std::shared_ptr<platform::View>> items;

private:
    void record(const char* what, bool animated) {
        if (log_) log_->push_back(utf8Title() + " " + what + (animated ? " animated" : ""));
    }
    std::string utf8Title() const { return platform::path::lastComponent(path()); }
    std::vector<std::string>* log_;
};

class TestItemServices : public ItemServices {
public:
    explicit TestItemServices(std::shared_ptr<syncing::PathController> controller)
        : controller_(std::move(controller)) {}
    syncing::PathController* pathController() const override { return controller_.get(); }
    void beginFullSync(platform::Window* window) override { fullSyncWindows.push_back(window); }

    std::vector<platform::Window*> fullSyncWindows;

private:
    std::shared_ptr<syncing::PathController> controller_;
};

}  // namespace browser
