/*
 * Turns an item notification into a visit to its document, straight from a tap or by way of an
 * alert. Both ways share openDocument, which finds the path, brings the document browser into the
 * target window and hands it the path with the quoted body as search text. Either way the badge
 * goes to zero and the completion is called once before the function returns, whether or not a
 * document was opened.
 */
#include "shell/notification_handler.hpp"

#include "model/query_parser.hpp"
#include "platform/foundation/path_value.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "shell/document_browser_provider.hpp"
#include "support/logger.hpp"

namespace shell {
namespace {

// The path stands in the user information under the request's own identifier; a missing entry, a
// value that yields no path and an empty path all give none.
std::optional<std::string> documentPath(const platform::NotificationRequest& request) {
    auto entry = request.content.userInfo.find(platform::utf8(request.identifier));
    if (entry == request.content.userInfo.end()) return std::nullopt;
    std::optional<std::string> path = platform::pathFromValue(entry->second);
    if (!path || path->empty()) return std::nullopt;
    return path;
}

// Opens the notification's document in the target's window and searches it for the item's text.
void openDocument(const platform::NotificationRequest& request, ReceivingWindow& target,
                  DocumentBrowserProvider* documentBrowser) {
    // Looked up before the window is touched, so a notification without a path leaves its root and
    // an open editor alone.
    std::optional<std::string> path = documentPath(request);
    if (!path) {
        RELLUMO_LOG(LogLevelWarn, u"The notification names no document");
        return;
    }
    std::shared_ptr<platform::UIViewController> browser = bringInDocumentBrowser(target);
    // The body is the item's text; the identifier only names the item. Quoted, the text is looked
    // for as it stands, not read as the query language's words ("not", "or", "-").
    if (browser && documentBrowser)
        documentBrowser->openDocumentAtURL(*browser, *path, model::QueryParser::quotedValue(request.content.body));
}

void clearBadge() { platform::Application::shared().iconBadgeNumber = 0; }

}  // namespace

void presentNotificationInFront(const platform::DeliveredNotification& notification, ReceivingWindow& target,
                                DocumentBrowserProvider* documentBrowser,
                                const std::function<void(platform::PresentationOptions)>& completion) {
    const platform::NotificationRequest& request = notification.request;
    // Without a window there is no alert, yet the badge, the log line and the completion below
    // still follow.
    if (platform::Window* window = target.window()) {
        auto alert = platform::AlertController::make(request.content.title, request.content.body,
                                                     platform::AlertStyle::Alert);
        // The button is pressed after this function has returned, so the request is captured as a
        // copy, and the target, held by reference, is used only while its lifetime token has not
        // expired.
        alert->addAction(u"Check", platform::ActionStyle::Default,
                         [request, &target, alive = target.lifetime(), documentBrowser] {
                             if (!alive.expired()) openDocument(request, target, documentBrowser);
                         });
        alert->addAction(u"Dismiss", platform::ActionStyle::Cancel);
        if (platform::UIViewController* presenter = topPresenter(*window)) presenter->present(std::move(alert), true);
    }
    clearBadge();
    platform::systemLog(platform::format(u"Presented notification in active app:%@\n", {request.identifier}));
    completion(platform::presentation_option::None);
}

void answerNotificationResponse(const platform::NotificationResponse& response, ReceivingWindow& target,
                                DocumentBrowserProvider* documentBrowser, const std::function<void()>& completion) {
    if (response.actionIdentifier == platform::UNNotificationDefaultActionIdentifier) {
        openDocument(response.notification.request, target, documentBrowser);
        platform::systemLog(u"Notification tapped");
        clearBadge();
    }
    completion();
    // Reached for other actions too, which skip the block above and would otherwise leave the
    // badge standing.
    clearBadge();
}

}  // namespace shell
