/*
 * Checks that a request made with no linked client returns first and reports its failure only once
 * the main loop runs.
 */
#include "sync/dropbox_sync_client.hpp"

#include <gtest/gtest.h>

#include "platform/testing/test_context.hpp"

namespace syncing {
namespace {

class DropboxSyncClientTest : public platform::TestContext {};

TEST_F(DropboxSyncClientTest, ARequestWhileNotLinkedFailsAsUnlinkedInALaterTurn) {
    platform::DropboxClient::shutdown();
    DropboxSyncClient client;
    std::optional<platform::DbxError> failure;
    (void)client.getMetadata(u"/Rellumo/a.txt", [&](platform::DbxResult<platform::DropboxMetadata> result) {
        ASSERT_FALSE(result.ok());
        failure = result.error();
    });
    // Still empty here: the completion is queued on the run loop and has not run inside
    // getMetadata.
    EXPECT_FALSE(failure);
    runUntilIdle();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, platform::DbxError::Unlinked);
}

}  // namespace
}  // namespace syncing
