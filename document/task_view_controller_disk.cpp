// The document controller's side of its file: the tree built from the
// file's text, the rows shown, and what the file reports.

#include "browser/path_view_wrapper.hpp"
#include "browser/search_view_controller.hpp"
#include "document/task_view_controller.hpp"
#include "model/nodewick_section.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_scene.hpp"
#include "support/window_modes.hpp"

namespace document {
namespace {

constexpr double kLoadDelay = 0.1;

// A lock or a sheet presented over the window the outline is in keeps the keys there.
bool coveredByAPresentation(const platform::View& outline) {
    platform::UIViewController* top = outline.window()->rootViewController().get();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    const std::shared_ptr<platform::View> shown = top ? top->viewIfLoaded() : nullptr;
    return shown && !outline.isDescendant(*shown);
}

}  // namespace

void TaskViewController::syncViewWithDisk(bool) { file_.sync(); }

void TaskViewController::saveNow() { saveNow(nullptr); }

void TaskViewController::saveNow(std::function<void()> done) { file_.saveNow(std::move(done)); }

void TaskViewController::saveToDisk() {
    if (!file_.outlineChanged(windowMode())) return;
    if (platform::Application::shared().device().systemAtLeast(13)) syncViewString_ = std::string(shell::WindowModeLocalDoc);
    file_.writeAway();
}

bool TaskViewController::filePicked() const { return diskSyncMode() == shell::WindowModeNewCloud; }

bool TaskViewController::fileShown() const { return viewIfLoaded() && navigationStack() && window(); }

void TaskViewController::installFileText(const std::u16string& text, std::optional<model::Tree::ParsedText> parsed,
                                         FileTextInstall how) {
    if (how == FileTextInstall::Empty) {
        installTree(std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, u""));
        loadDocumentIntoView();
        return;
    }
    std::optional<TypingSpot> typing = how == FileTextInstall::Merge ? typingSpot() : std::nullopt;
    if (parsed)
        installTree(std::make_unique<model::Tree>(std::move(*parsed)));
    else
        installTree(std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, text));
    loadDocumentIntoView();
    std::optional<std::u16string> search = std::exchange(sectionSearchString_, std::nullopt);
    setSectionSearchString(std::move(search));
    if (typing) resumeTyping(*typing);
}

void TaskViewController::fileMoved(const std::string& copy) {
    setPath(copy);
    // The window now shows the copy: it is what the window's next start restores.
    if (platform::Application::shared().device().systemAtLeast(13))
        if (platform::Window* shown = window(); shown && shown->windowScene())
            shown->windowScene()->userActivity = openDetailUserActivity();
}

void TaskViewController::fileGone(const std::optional<platform::Error>& why) {
    if (why)
        closeUnreadableDocument(*why);
    else
        closeEditor();
}

void TaskViewController::fileFailed(std::optional<std::u16string> title, std::u16string message) {
    presentAlert(std::move(title), std::move(message));
}

void TaskViewController::fileLoading(bool loading) {
    if (loading) {
        taskView()->setPlaceholderText(platform::localized(u"Loading\u2026"));
        return;
    }
    if (auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded()))
        outline->setPlaceholderText(u"");
}

void TaskViewController::closeUnreadableDocument(const platform::Error& why) {
    // Said and closed once the screen is in its window: the first open reads
    // the file while the screen comes in, before its window is known.
    platform::RunLoop::main().cancelPerforms(this, "closeUnreadableDocument");
    platform::RunLoop::main().performAfter(0, {this, "closeUnreadableDocument"}, [this, why] {
        // Gone from its stack meanwhile: another document took the pane.
        if (!navigationStack()) return;
        presentAlert(std::nullopt, why.localizedDescription);
        closeEditor();
    }, alive_.watch());
}

void TaskViewController::installTree(std::unique_ptr<model::Tree> tree) {
    // The row editor names its item by row: it must not outlive the rows it was placed over.
    if (auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
        outline && outline->editedRow() != outline_view::kRowNotFound)
        outline->setupFieldEditorForRow(outline_view::kRowNotFound);
    std::unique_ptr<model::Tree> old = std::exchange(tree_, std::move(tree));
    tree_->setDelegate(this);
    treeChangedObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(model::TreeChanged), tree_.get(), [this](const platform::Notification& notification) {
            if (const auto* changes = std::any_cast<model::TreeChangedSections>(&notification.payload))
                treeChangedNotification(*changes);
        });
    sections_ = SectionRows::allSectionsOf(*tree_);
    parts_.itemAlarms.documentLoaded(*tree_);
    if (!old) return;
    old->setDelegate(nullptr);
    // A save that the old tree asked for, from the end of its batch or its
    // undo, may have brought the merge that replaces it: the tree stays
    // until that call has returned to the run loop.
    if (platform::hasContext())
        platform::RunLoop::main().keepAliveUntilEndOfTurn(std::shared_ptr<model::Tree>(std::move(old)));
}

void TaskViewController::loadDocumentIntoView() {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    platform::RunLoop& loop = platform::RunLoop::main();
    std::weak_ptr<outline_view::DocumentTaskView> weakOutline = outline;
    loop.cancelPerforms(this, "reloadData");
    loop.performAfter(kLoadDelay, {this, "reloadData"}, [weakOutline] {
        if (auto shown = weakOutline.lock()) {
            shown->setPlaceholderText(u"");
            shown->reloadData();
        }
    }, alive_.watch());
    // A document reloaded in its window (a merge from disk) takes the keys from
    // nobody who is typing. One just opened is not in its window yet: once it
    // is, it takes them unless its own title, search field or row editor has them.
    if (platform::Window* shown = outline->window()) {
        if (!dynamic_cast<platform::TextInput*>(shown->firstResponder()) && !coveredByAPresentation(*outline))
            outline->becomeFirstResponder();
    } else {
        loop.cancelPerforms(this, "takeKeys");
        loop.performAfter(kLoadDelay, {this, "takeKeys"}, [this, weakOutline] {
            std::shared_ptr<outline_view::DocumentTaskView> opened = weakOutline.lock();
            if (!opened || !opened->window() || editsOwnText(opened->window()->firstResponder())) return;
            if (coveredByAPresentation(*opened)) return;
            opened->becomeFirstResponder();
        }, alive_.watch());
    }

    if (!tree_->firstSection()) {
        tree_->setSkipSave(true);
        tree_->addSubtreeSectionsObject(model::makeSection<model::NodewickSection>(u":"));
    }
    model::Section* first = tree_->firstSection();
    if (first != tree_->lastSection() || !first->isBlank()) return;
    // Only a batch clears the skip: one left set would swallow the user's first edit.
    if (first->type() != model::SectionTypeProject) {
        tree_->setSkipSave(true);
        first->setType(model::SectionTypeProject);
    }
    if (auto wrapper = pathViewController()->pathViewWrapper(); wrapper && wrapper->pathView().isFirstResponder()) return;
    loop.cancelPerforms(this, "beginFieldEditorForRow");
    loop.performAfter(kLoadDelay, {this, "beginFieldEditorForRow"}, [weakOutline] {
        if (auto shown = weakOutline.lock()) shown->beginFieldEditorForRow(0);
    }, alive_.watch());
}

bool TaskViewController::editsOwnText(const platform::Responder* first) const {
    if (!first) return false;
    if (auto wrapper = pathViewController()->pathViewWrapper(); wrapper && &wrapper->pathView() == first) return true;
    if (const auto& search = searchViewController(); search && search->searchView().get() == first) return true;
    auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    auto* view = dynamic_cast<const platform::View*>(first);
    return outline && view && view->isDescendant(*outline);
}

std::optional<TaskViewController::TypingSpot> TaskViewController::typingSpot() const {
    auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    const outline_view::IPhoneDocumentViewFieldEditor* editor =
        outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    if (!outline || !editor || !editor->isFirstResponder() || editor->superview() != outline.get() ||
        outline->editedRow() == outline_view::kRowNotFound)
        return std::nullopt;
    return TypingSpot{outline->editedRow(), editor->text(), editor->selectedRange()};
}

void TaskViewController::resumeTyping(const TypingSpot& spot) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    // The row nearest the old one whose item holds the text being typed.
    std::uint64_t row = outline_view::kRowNotFound;
    for (std::uint64_t i = 0; i < sections_.size(); ++i) {
        if (sections_.sectionAt(i)->content() != spot.text) continue;
        const auto distance = [&](std::uint64_t r) { return r > spot.row ? r - spot.row : spot.row - r; };
        if (row == outline_view::kRowNotFound || distance(i) < distance(row)) row = i;
    }
    if (row == outline_view::kRowNotFound) return;
    // The rows of the new tree first, then the editor over one of them.
    platform::RunLoop::main().cancelPerforms(this, "reloadData");
    outline->reloadData();
    outline->beginFieldEditorForRow(row);
    outline_view::IPhoneDocumentViewFieldEditor* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    if (!editor || !editor->isFirstResponder()) return;
    const auto length = static_cast<std::int64_t>(editor->text().size());
    const std::int64_t start = std::min(spot.selection.location, length);
    editor->setSelectedRange({start, std::min(spot.selection.length, length - start)});
}

void TaskViewController::presentAlert(std::optional<std::u16string> title, std::u16string message) {
    platform::Window* shown = window();
    std::shared_ptr<platform::UIViewController> presenter = shown ? shown->rootViewController() : nullptr;
    if (!presenter) return;
    // A presented controller already on its way out is no presenter.
    while (presenter->presentedViewController()) {
        std::shared_ptr<platform::UIViewController> next = presenter->presentedViewController()->weak_from_this().lock();
        if (!next) return;
        presenter = std::move(next);
    }
    // One alert at a time: a save that fails again says nothing new.
    if (auto* shownAlert = dynamic_cast<platform::AlertController*>(presenter.get());
        shownAlert && shownAlert->message() == message)
        return;
    auto alert = platform::AlertController::make(std::move(title), std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    presenter->present(alert, true);
}

}  // namespace document
