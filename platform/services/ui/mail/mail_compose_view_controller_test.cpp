/*
 * Presents a mail sheet from a window's root controller and checks what reaches the system's mail
 * program and what the delegate hears back. The fixture installs a recording system service in
 * place of a real one, so the tests can read the messages handed over and choose how the hand-off
 * ends. The hand-off waits for the sheet to appear, so a test must let the transition finish
 * before it looks at either record.
 */
#include "platform/services/ui/mail/mail_compose_view_controller.hpp"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/headless/recording_system_services.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Keeps the results in order and closes the sheet through its presenter, since the sheet stays up
// until somebody dismisses it.
struct RecordingDelegate : MailComposeDelegate {
    void didFinish(MailComposeViewController& sheet, MailComposeResult result, std::optional<Error> error) override {
        results.emplace_back(result, std::move(error));
        sheet.presentingViewController()->dismiss(true);
    }
    std::vector<std::pair<MailComposeResult, std::optional<Error>>> results;
};

class MailComposeViewControllerTest : public UiTestContext {
protected:
    MailComposeViewControllerTest() {
        auto recording = std::make_unique<RecordingSystemServices>();
        // The raw pointer is taken before ownership moves to SystemServices; afterwards the tests
        // reach the recorder through it.
        services = recording.get();
        SystemServices::install(std::move(recording));
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        settle();
    }
    std::shared_ptr<MailComposeViewController> composed() {
        auto sheet = std::make_shared<MailComposeViewController>();
        sheet->setSubject(u"Groceries.txt");
        sheet->setMessageBody(u"- milk\n    - eggs", false);
        sheet->setToRecipients({u"ann@example.com"});
        sheet->mailComposeDelegate = &delegate;
        return sheet;
    }
    // Moves the clock past the animation, then runs what that left queued. An animated sheet has
    // not appeared before this.
    void finishTransitions() {
        advanceBy(0.5);
        settle();
    }

    RecordingSystemServices* services = nullptr;
    std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    RecordingDelegate delegate;
};

TEST_F(MailComposeViewControllerTest, TheMessageGoesToTheMailProgramOnceShown) {
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    auto sheet = composed();
    ASSERT_TRUE(root->present(sheet, true));
    // Presenting alone hands nothing over.
    EXPECT_TRUE(services->mails().empty());
    finishTransitions();
    ASSERT_EQ(services->mails().size(), 1u);
    EXPECT_EQ(services->mails()[0].subject, u"Groceries.txt");
    EXPECT_EQ(services->mails()[0].body, u"- milk\n    - eggs");
    EXPECT_FALSE(services->mails()[0].bodyIsHTML);
    EXPECT_EQ(services->mails()[0].to, (std::vector<std::u16string>{u"ann@example.com"}));
    // A draft in the mail program: saved, not sent.
    ASSERT_EQ(delegate.results.size(), 1u);
    EXPECT_EQ(delegate.results[0].first, MailComposeResult::Saved);
    EXPECT_FALSE(delegate.results[0].second);
    // The delegate began an animated dismissal in didFinish; this second wait lets it end before
    // the test looks for a sheet still on top.
    finishTransitions();
    EXPECT_FALSE(AlertDriver::topPresented());

    // Shown again, it does not send again.
    sheet->viewDidAppear(false);
    // Gives a second hand-off, had one been queued, the chance to run before the count is checked.
    settle();
    EXPECT_EQ(services->mails().size(), 1u);
}

TEST_F(MailComposeViewControllerTest, AMailProgramThatCannotBeOpenedIsAFailureWithItsReason) {
    // The recorder now fails the hand-off with this error, whose text must reach the delegate
    // unchanged.
    services->mailError = Error{"SystemServices", 2, u"No mail program could be opened.", {}};
    ASSERT_TRUE(root->present(composed(), true));
    finishTransitions();
    ASSERT_EQ(delegate.results.size(), 1u);
    EXPECT_EQ(delegate.results[0].first, MailComposeResult::Failed);
    ASSERT_TRUE(delegate.results[0].second);
    EXPECT_EQ(delegate.results[0].second->localizedDescription, u"No mail program could be opened.");
}

TEST_F(MailComposeViewControllerTest, CanSendMailNeedsTheProfilesLeaveAndAMailProgram) {
    struct Case {
        bool profileAllows, programInstalled, canSend;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    // Copied before the loop, because installing a profile changes what ui().device() returns.
    const DeviceProfile desktop = ui().device();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "profile " << c.profileAllows << ", program " << c.programInstalled);
        DeviceProfile profile = desktop;
        profile.canSendMail = c.profileAllows;
        // The question is static, so the answer must follow the installed profile and service
        // without a sheet being made.
        UiContext::install(platformContext(), profile);
        services->mailProgramInstalled = c.programInstalled;
        EXPECT_EQ(MailComposeViewController::canSendMail(), c.canSend);
    }
}

}  // namespace
}  // namespace platform
