#include "platform/services/local_authentication/la_context.hpp"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/dispatch.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class LAContextTest : public TestContext {
protected:
    LAContextTest() : TestContext(DispatchMode::Threads) {}

    struct Reply {
        bool success;
        std::optional<Error> error;
        std::thread::id thread;
    };

    Reply evaluate(LAContext& context) {
        std::promise<Reply> promise;
        context.evaluatePolicy(LAPolicy::DeviceOwnerAuthenticationWithBiometrics, u"Unlock the app",
                               [&promise](bool success, std::optional<Error> error) {
                                   promise.set_value({success, std::move(error), std::this_thread::get_id()});
                               });
        return promise.get_future().get();
    }
};

TEST_F(LAContextTest, DesktopHasNoBiometryAndRefusesWithoutAPrompt) {
    LAContext context;
    Error error;
    EXPECT_FALSE(context.canEvaluatePolicy(LAPolicy::DeviceOwnerAuthenticationWithBiometrics, &error));
    EXPECT_EQ(error.domain, LAErrorDomain);
    EXPECT_EQ(error.code, la_error::BiometryNotAvailable);
    EXPECT_EQ(context.biometryType(), BiometryType::None);

    Reply reply = evaluate(context);
    EXPECT_FALSE(reply.success);
    ASSERT_TRUE(reply.error);
    EXPECT_EQ(reply.error->code, la_error::BiometryNotAvailable);
    EXPECT_TRUE(BiometrySource::current().prompts().empty());
}

TEST_F(LAContextTest, EnrolledButLockedOutCannotEvaluate) {
    BiometrySource& source = BiometrySource::current();
    source.type = BiometryType::TouchID;
    source.evaluable = false;
    LAContext context;
    EXPECT_FALSE(context.canEvaluatePolicy(LAPolicy::DeviceOwnerAuthenticationWithBiometrics));
    EXPECT_EQ(context.biometryType(), BiometryType::TouchID);
}

TEST_F(LAContextTest, EachAnswerGivesItsResultOnABackgroundThread) {
    struct Case {
        BiometricAnswer answer;
        bool success;
        std::int64_t code;
    };
    const Case cases[] = {
        {BiometricAnswer::Success, true, 0},
        {BiometricAnswer::Cancel, false, la_error::UserCancel},
        {BiometricAnswer::Fallback, false, la_error::UserFallback},
        {BiometricAnswer::Fail, false, la_error::AuthenticationFailed},
    };
    BiometrySource& source = BiometrySource::current();
    source.type = BiometryType::FaceID;
    source.evaluable = true;
    for (const Case& c : cases) {
        source.answer = c.answer;
        LAContext context;
        ASSERT_TRUE(context.canEvaluatePolicy(LAPolicy::DeviceOwnerAuthenticationWithBiometrics));
        EXPECT_EQ(context.biometryType(), BiometryType::FaceID);
        context.localizedFallbackTitle = u"Enter Passcode";
        Reply reply = evaluate(context);
        EXPECT_EQ(reply.success, c.success);
        EXPECT_EQ(reply.error ? reply.error->code : 0, c.code);
        if (reply.error) {
            EXPECT_EQ(reply.error->domain, LAErrorDomain);
        }
        EXPECT_NE(reply.thread, std::this_thread::get_id());
    }
    ASSERT_EQ(source.prompts().size(), 4u);
    EXPECT_EQ(source.prompts().back().reason, u"Unlock the app");
    EXPECT_EQ(source.prompts().back().fallbackTitle, u"Enter Passcode");
}

}  // namespace
}  // namespace platform
