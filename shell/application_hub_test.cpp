/*
 * Checks that the hub lookup gives one stable object before launch and the delegate's root
 * controller after it.
 */
#include "shell/application_hub.hpp"

#include <gtest/gtest.h>

#include "platform/ui/application.hpp"
#include "shell/application_controller.hpp"
#include "shell/testing/hub_test_support.hpp"

namespace shell {
namespace {

TEST_F(HubTest, TheHubIsTheDelegatesOnceLaunchedAndAStandingOneBefore) {
    ApplicationViewController& before = applicationHub();
    EXPECT_EQ(&before, &applicationHub()) << "one standing hub per context";

    auto delegate = std::make_unique<ApplicationController>();
    // Taken before the move, since launch receives the unique_ptr and leaves the local one empty.
    ApplicationController& app = *delegate;
    platform::Application::shared().launch(std::move(delegate));
    settle();
    ASSERT_TRUE(app.applicationViewController());
    EXPECT_EQ(app.applicationViewController().get(), &applicationHub());
}

}  // namespace
}  // namespace shell
