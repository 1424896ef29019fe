#pragma once
// The document screen's test fixture: a "LOCALDOC" window whose pane belongs
// to a navigation stack that counts its pops, a path controller whose
// folder syncs are recorded, and a document controller for a file in
// Documents, shown in the pane. Helpers write and read the file, type into
// a row as the keyboard does, and record the path changes announced.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/testing/container_test_support.hpp"
#include "browser/testing/item_test_support.hpp"
#include "document/task_view_controller.hpp"
#include "model/section.hpp"
#include "model/tree.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/ui/keyboard_driver.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/sync_services.hpp"

namespace document::testing {

class RecordingNavigationStack : public browser::BrowserViewController {
public:
    std::shared_ptr<shell::ItemController> pop(bool animated) override {
        ++pops;
        return BrowserViewController::pop(animated);
    }
    int pops = 0;
};

class RecordingSyncServices : public syncing::SyncServices {
public:
    bool isServerReachable() const override { return true; }
    void enqueueFolderSyncPathOperationRequest(const std::string& folder) override { folderSyncs.push_back(folder); }
    std::vector<std::string> folderSyncs;
};

class DocumentTest : public browser::ContainerTest {
protected:
    explicit DocumentTest(std::string_view preset = "iphone8-12") : ContainerTest(preset) {
        pathController->setSyncServices(syncServices);
        stack->setView(container);

        pathChanges = platform::NotificationCenter::defaultCenter().observe(
            std::string(syncing::PathsChangedNotification), nullptr, [this](const platform::Notification& posted) {
                for (std::string_view key : {syncing::CreatedPathsKey, syncing::ModifiedPathsKey})
                    if (auto paths = posted.userInfo.find(key); paths != posted.userInfo.end() && paths->second.asArray())
                        for (const platform::Value& path : *paths->second.asArray())
                            announced.push_back(std::string(key) + " " + platform::utf8(*path.asString()));
            });
    }

    std::string file(std::string_view name) const { return documents(name); }
    void writeBytes(std::string_view name, std::string_view bytes) {
        auto written = platform::FileManager::shared().writeAtomically(
            file(name), platform::BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(written);
    }
    void writeText(std::string_view name, std::u16string_view text) { writeBytes(name, platform::utf8(text)); }
    std::string readBytes(std::string_view name) const {
        auto bytes = platform::FileManager::shared().read(file(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
    }
    std::u16string readText(std::string_view name) const { return platform::u16(readBytes(name)); }
    bool exists(std::string_view name) const { return platform::FileManager::shared().stat(file(name)).exists; }

    // A controller for the file, pushed onto the stack and shown in the pane.
    std::shared_ptr<TaskViewController> open(std::string_view name) {
        auto controller = std::make_shared<TaskViewController>(file(name), std::make_shared<browser::FakePathViewController>(),
                                                               std::make_shared<browser::FakeSearchViewController>());
        controller->setParentViewController(stack);
        container->setViewController(controller, false, false, true);
        // The rows are loaded a moment after the document.
        advanceBy(0.2);
        settle();
        return controller;
    }
    // The outline's text as the tree writes it.
    // The first line whose content is `content`.
    static model::Section* line(TaskViewController& controller, std::u16string_view content) {
        for (model::Section* section : controller.tree()->enumeratorOfSubtreeSections())
            if (section->content() == content) return section;
        ADD_FAILURE() << "no line " << platform::utf8(content);
        return nullptr;
    }
    static std::u16string outline(const TaskViewController& controller) {
        return controller.tree() ? controller.tree()->textContent() : u"<no tree>";
    }

    // Lets every running update animation end.
    void finishAnimations() {
        settle();
        advanceBy(0.3);
        settle();
    }
    // Starts typing in the row and waits for the keyboard to show.
    void beginTyping(TaskViewController& controller, std::uint64_t row) {
        controller.taskView()->beginFieldEditorForRow(row);
        settle();
        advanceBy(0.3);
        settle();
    }
    // Types at the end of the edited row, key by key.
    void type(std::u16string_view text) {
        auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
        ASSERT_TRUE(editor && editor->isFirstResponder());
        editor->setSelectedRange({static_cast<std::int64_t>(editor->text().size()), 0});
        ASSERT_TRUE(keyboard.type(text));
        settle();
    }
    // Ends typing as a tap on another row does: the commit waits for the keyboard to hide.
    void endTyping(TaskViewController& controller) {
        controller.taskView()->setSelectedRows({});
        settle();
        advanceBy(0.3);
        settle();
    }

    std::shared_ptr<RecordingNavigationStack> stack = std::make_shared<RecordingNavigationStack>();
    std::shared_ptr<RecordingSyncServices> syncServices = std::make_shared<RecordingSyncServices>();
    platform::KeyboardDriver keyboard;
    // "CreatedPathsKey <path>" and "ModifiedPathsKey <path>", in the order announced.
    std::vector<std::string> announced;

private:
    platform::ObserverToken pathChanges;
};

}  // namespace document::testing
