#pragma once
// The controller of one open document: it owns the document's tree and its
// outline view, reads the file with encoding detection, merges changes made
// on disk into the open tree, writes the tree back (atomically, in the
// file's encoding) and tells the sync layer, and serves the outline view its
// rows, follows the tree's changes row by row, and turns touches, swipes
// and drags into edits of the tree. Its other concerns are parts of their
// own (document_parts.hpp), which it holds and wires.
//
// Saving: every end of a change batch asks to save, and the document's file
// (document_file.hpp) decides when it is written: at each pause in the
// typing, and when the keyboard hides, the window goes away, the program
// ends or the document is handed out.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/document_view_controller.hpp"
#include "document/document_file.hpp"
#include "document/document_outline_delegate.hpp"
#include "document/document_parts.hpp"
#include "document/menu_placement.hpp"
#include "document/open_document.hpp"
#include "document/section_rows.hpp"
#include "model/tree.hpp"
#include "model/tree_delegate.hpp"
#include "outline_view/document_task_view.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/ui/user_activity.hpp"

namespace browser {
class BrowserView;
class BrowserViewController;
class Button;
class MenuView;
}  // namespace browser

namespace document {

class DocumentOutput;

// The activity of an open document, which a restored window opens again.
inline constexpr std::string_view GalleryOpenDetailPath = "openFile";
inline constexpr std::string_view GalleryOpenDetailPhotoIdKey = "pathId";
// The bundle identifier followed by ".openFile".
std::string GalleryOpenDetailActivityType();

class TaskViewController : public browser::DocumentViewController,
                           public model::TreeDelegate,
                           public OpenDocument,
                           public MenuPlacement,
                           private DocumentFileDelegate {
public:
    // Reads nothing until it is shown.
    TaskViewController(const std::string& path, std::shared_ptr<browser::PathViewController> pathViewController,
                       std::shared_ptr<browser::SearchViewController> searchViewController);
    ~TaskViewController() override;

    // Registers the document screen's defaults, once per platform context.
    static void initialize();

    // --- The document ------------------------------------------------------

    const std::string& path() const override { return ItemViewController::path(); }
    model::Tree* tree() const override { return tree_.get(); }
    const SectionRows& sections() const override { return sections_; }
    // Remembered per document.
    const std::optional<std::u16string>& sectionSearchString() const override { return sectionSearchString_; }
    void setSectionSearchString(std::optional<std::u16string> search) override;
    DocumentFile& file() override { return file_; }
    const DocumentFile& file() const override { return file_; }
    const std::shared_ptr<browser::PathViewController>& pathViewController() const override {
        return ItemViewController::pathViewController();
    }
    ItemAlarms& alarms() override { return parts_.itemAlarms; }
    std::shared_ptr<outline_view::DocumentTaskView> taskView() override;
    std::shared_ptr<outline_view::DocumentTaskView> loadedTaskView() const override;
    platform::UndoManager* undoManager() const override;

    // The item commands, typing rules, alarm picker and the other parts.
    DocumentParts& parts() { return parts_; }
    // What the outline view asks; most of it goes to the parts.
    outline_view::TaskViewDelegate& outlineDelegate() { return outlineDelegate_; }

    // This controller's copy of its window's mode, which the disk sync reads with scenes.
    const std::string& syncViewString() const { return syncViewString_; }
    void setSyncViewString(std::string mode) override { syncViewString_ = std::move(mode); }
    void setTaskDocument(std::shared_ptr<browser::Document> document) override {
        file_.setPlatformDocument(std::move(document));
    }

    // --- Life cycle --------------------------------------------------------

    void loadView() override;
    // At every activation, after viewWillAppear.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Reads the file, merges its changes into the tree and writes what is
    // unsaved; while the user types with the keyboard up it only merges a
    // changed file, the row staying in editing.
    void syncViewWithDisk(bool animated) override;
    // Merges and writes now, what is being typed included: the row stays in
    // editing and its undo step open. A single document's text goes into its
    // platform document, which saves at once; `done` runs once the file holds
    // the text (or the save failed).
    void saveNow() override;
    void saveNow(std::function<void()> done);
    // Shows a freshly built tree; an empty document opens its first row for typing.
    void loadDocumentIntoView();
    // Whether the first responder is one of this document's own text inputs.
    bool editsOwnText(const platform::Responder* first) const;
    // The file is gone: the folder that held it opens.
    void closeEditor();

    void saveSearch();
    void restoreSearch();
    platform::UserActivity openDetailUserActivity() const;

    void keyboardDidShow();
    void keyboardDidHide();

    void willRotate(platform::Orientation orientation, double duration) override;
    void didRotate(platform::Orientation from) override;
    void toggleDocumentFocusModeAnimationDidStop(const platform::Notification& notification) override;

    // --- Saving (the tree's delegate) ----------------------------------------

    void saveToDisk() override;
    // A single document from the system document browser: the tree's text
    // goes into its platform document, which saves itself.
    void saveToCloud() override;
    std::string windowMode() const override;
    void editSavedOnce(const std::function<void()>& edits) override;

    // --- Returning to the system document browser ------------------------------

    // The "Done" button: the text goes into the platform document, which
    // closes, and the system document browser shows again.
    void goDBVC();
    // The same from the keyboard.
    void goDBVCReturn(const void* sender);
    // The same before another document is presented over this one, which
    // brings the browser back by itself below system 13.
    void dismissAVC() override;

    // --- Rows, taps and drags (task_view_controller_rows.cpp) -----------------

    std::uint64_t numberOfRowsInDocumentView(outline_view::TaskView& view);
    model::Section* sectionForRow(outline_view::TaskView& view, std::uint64_t row);
    std::uint64_t rowForSection(outline_view::TaskView& view, const model::Section* section);
    std::shared_ptr<outline_view::RowCell> cellForRow(outline_view::TaskView& view, std::uint64_t row);
    void touchAtPoint(outline_view::TaskView& view, platform::Point point);
    void doubleTapAtPoint(outline_view::TaskView& view, platform::Point point);
    // Toggles "@done" (cancelling an alarm first).
    void swipeRightFromPoint(outline_view::TaskView& view, platform::Point point);
    // The row's context menu (or, with SwipeToReminderOption, the reminder picker).
    void swipeLeftFromPoint(outline_view::TaskView& view, platform::Point point);
    // A right click on a row shows its context menu (selecting it first unless it is selected);
    // the Menu key shows that of the row being edited or the last selected one.
    bool contextMenuRequested(outline_view::TaskView& view, std::optional<platform::Point> point);
    void documentViewStartedDrag(outline_view::TaskView& view);
    void documentViewEndedDrag(outline_view::TaskView& view);
    void treeChangedNotification(const model::TreeChangedSections& changes);
    void showContextMenuForRow(std::uint64_t row);
    // The dragged items' lines while a drag runs.
    const std::u16string& sectionsAsStringOnDragging() const { return sectionsAsStringOnDragging_; }
    // The tool bar's buttons work as a shift key for picking rows.
    void addShiftKeyListeners();

    // --- Tool bar and search (task_view_controller_search.cpp) ------------------

    // Projects, tags, search and actions buttons between flexible spaces; new at every call.
    std::vector<std::shared_ptr<platform::View>> toolbarItems() const override;
    void updateSearch() override;
    void searchViewTextDidChange(browser::SearchViewController& controller) override;
    void searchViewShouldReturn(platform::TextField& field) override;
    // A search handed over (a URL's, an alarm's) filters at once, with or without live search.
    void searchViewTextHandedOver(browser::SearchViewController& controller) override;
    void bringSearch(const void* sender);

    // --- Title menu and output (task_view_controller_output.cpp) -------------------

    void rename() override { ItemViewController::rename(); }
    void sync() override { ItemViewController::sync(); }
    void showWordCount() override { parts_.documentWide.showWordCount(); }
    browser::MenuView* pathViewPopupMenuView(browser::PathViewController& controller) override;
    void pathViewPopupMenuViewChoice(browser::MenuView& menu);
    void print(const void* sender) override;
    void exportAsPDF() override;
    void email(const void* sender) override;
    void share(const void* sender) override;
    void openIn(const void* sender) override;
    void export_(const void* sender) override;
    DocumentOutput& output();
    // Where the document's menus, sheets and alerts go: the hub of its window, which a single
    // document's window shows over the document browser, its root.
    platform::UIViewController* presentingController() const override;
    platform::Window* window() const override;
    // Where the menus open (task_view_controller_search.cpp).
    std::shared_ptr<platform::View> toolbarItem(std::size_t index) const override;
    void anchorMenu(browser::MenuView& menu, std::size_t toolbarIndex, int relativePosition,
                    std::function<void(browser::MenuView&)> action) override;
    void showMenu(browser::MenuView& menu) override;
    bool consumeShiftKeySelection() override { return parts_.shiftKey.consumeSelection(); }

private:
    // The navigation stack holding the controller, and its pane.
    browser::BrowserViewController* navigationStack() const;
    std::shared_ptr<browser::BrowserView> browserView() const;
    // The view whose window the controller works in: its own once shown, the
    // pane's while it is being installed.
    const platform::View* windowView() const;
    // The mode the disk sync follows: the controller's copy with scenes.
    std::string diskSyncMode() const;
    // The shared row editor is first responder with the keyboard up.
    bool isTyping() const;

    // The document's file asks and reports (task_view_controller_disk.cpp).
    const std::string& filePath() const override { return path(); }
    model::Tree* fileOutline() const override { return tree_.get(); }
    bool filePicked() const override;
    bool userIsTyping() const override { return isTyping(); }
    bool fileShown() const override;
    void installFileText(const std::u16string& text, std::optional<model::Tree::ParsedText> parsed,
                         FileTextInstall how) override;
    void fileWritten() override { ItemViewController::syncViewWithDisk(false); }
    void fileMoved(const std::string& path) override;
    void fileGone(const std::optional<platform::Error>& why) override;
    void fileFailed(std::optional<std::u16string> title, std::u16string message) override;
    void fileLoading(bool loading) override;
    // Where the user types, so that a merge that rebuilds the tree puts the editor back.
    struct TypingSpot {
        std::uint64_t row;
        std::u16string text;
        platform::Range selection;
    };
    std::optional<TypingSpot> typingSpot() const;
    void resumeTyping(const TypingSpot& spot);
    // Makes the tree the document's, and its sections the rows.
    void installTree(std::unique_ptr<model::Tree> tree);
    // A file that cannot be shown: the user is told why and the document leaves the screen.
    void closeUnreadableDocument(const platform::Error& why);

    void returnToDocumentBrowser();
    void dismissFromDocumentBrowser();
    // A closed single document takes its buttons off the pane's bars and leaves its stack.
    void leavePane();
    // Runs the output operation once the file holds what the window shows.
    void handOut(void (DocumentOutput::*operation)());
    void presentAlert(std::optional<std::u16string> title, std::u16string message);

    // The bars.
    std::shared_ptr<browser::Button> addTaskButton();
    std::shared_ptr<browser::Button> backButton();
    std::shared_ptr<browser::Button> doneButton();
    void installButtons();

    // The tool bar and its menus.
    std::shared_ptr<browser::Button> toolbarButton(const char* image, const char16_t* label, std::function<void()> tap,
                                                   platform::EdgeInsets insets) const;

    std::unique_ptr<model::Tree> tree_;
    SectionRows sections_;
    std::optional<std::u16string> sectionSearchString_;
    std::string syncViewString_;
    DocumentFile file_{*this};

    // Where a shift-click's range of rows starts: the item last clicked without shift.
    model::WeakSectionPtr selectionAnchor_;
    std::u16string sectionsAsStringOnDragging_;
    std::uint64_t rotateRow_ = outline_view::kRowNotFound;

    std::unique_ptr<DocumentOutput> output_;
    platform::ObserverToken treeChangedObserver_, keyboardDidShowObserver_, keyboardDidHideObserver_;
    DocumentParts parts_{*this, *this};
    DocumentOutlineDelegate outlineDelegate_{*this, parts_};
    platform::LifetimeToken alive_;
};

}  // namespace document
