/*
 * Checks that cancelling a download which has not started forgets an empty placeholder and leaves
 * other files alone. Each case writes a file and its record, cancels a step that was never put on
 * a queue, and then looks for the file on disk and the record in the shadow store.
 */
#include "sync/get_path_operation.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"
#include "sync/path_controller.hpp"
#include "sync/shadow_store.hpp"

namespace syncing {
namespace {

class GetPathOperationTest : public platform::TestContext {
protected:
    // Making a controller reads and writes the keychain; this one lives in memory, so the test
    // leaves the system's keychain alone.
    GetPathOperationTest() { platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>()); }

    platform::DropboxMetadata serverFile() {
        platform::DropboxMetadata m;
        m.name = u"plan.txt";
        m.pathDisplay = u"/Rellumo/plan.txt";
        m.pathLower = u"/rellumo/plan.txt";
        m.rev = "r1";
        m.serverModified = platform::Date{1'614'938'400};
        return m;
    }
};

TEST_F(GetPathOperationTest, ACancelledPlaceholderDownloadForgetsThePlaceholderAndItsRecord) {
    auto controller = PathController::create();
    ASSERT_TRUE(controller && controller->shadowStore());
    struct Case {
        const char* what;
        std::string content;
        bool placeholder;
        bool recordKept;
    };
    const Case cases[] = {
        {"an empty placeholder: file and record go, so the next pass makes it again", "", true, false},
        {"text written into it meanwhile is the user's: file and record stay", "mine\n", true, true},
        {"not a placeholder: untouched", "", false, true},
    };
    for (const auto& c : cases) {
        const std::string path = controller->localRoot() + "/plan.txt";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        auto record = controller->shadowMetadataForLocalPath(path, true);
        if (c.placeholder) {
            record->setPathState(PathStateTemporaryPlaceholder);
            record->setPlaceholderMark(PlaceholderMark::Temporary);
        }
        auto step = PathOperation::pathOperationWithPath<GetPathOperation>(path, serverFile());
        step->setPathController(controller);
        // The step was never started, so it counts as waiting, the state in which cancel looks for
        // a placeholder's record.
        step->cancel();
        // File and record share one expectation: they stay together or go together.
        EXPECT_EQ(platform::FileManager::shared().stat(path).exists, c.recordKept) << c.what;
        EXPECT_EQ(controller->shadowMetadataForLocalPath(path, false) != nullptr, c.recordKept) << c.what;
        // The cases share one path, so what this one left must go before the next.
        controller->deleteShadowMetadataForLocalPath(path);
        (void)platform::FileManager::shared().remove(path);
    }
}

}  // namespace
}  // namespace syncing
