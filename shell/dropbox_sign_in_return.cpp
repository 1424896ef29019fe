/*
 * Hands the redirect to the shared Dropbox client and passes its answer on, first to the
 * notification's observers and then to the coordinator. Without a client the URL is declined.
 */
#include "shell/dropbox_sign_in_return.hpp"

#include "platform/foundation/notification_center.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "support/logger.hpp"
#include "sync/sync_coordinator.hpp"

namespace shell {

bool handleDropboxSignInReturn(const platform::Url& url, std::weak_ptr<syncing::SyncCoordinator> coordinator) {
    platform::DropboxClient* client = platform::DropboxClient::shared();
    if (!client) return false;
    return client->handleRedirect(url.absoluteString, [coordinator](bool linked) {
        // The weak pointer keeps a pending sign-in from holding the coordinator alive; if it is
        // gone, a success is still posted.
        std::shared_ptr<syncing::SyncCoordinator> sync = coordinator.lock();
        if (linked) {
            RELLUMO_LOG(LogLevelInfo, u"Dropbox linked");
            platform::NotificationCenter::defaultCenter().post(DropboxLoginSuccessNotification);
            if (sync) sync->loginSuccess();
        } else {
            RELLUMO_LOG(LogLevelWarn, u"The Dropbox sign-in failed");
            if (sync) sync->loginFailed();
        }
    });
}

}  // namespace shell
