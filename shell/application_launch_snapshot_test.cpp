// Starts the application the way the program does, on the headless host, and
// checks what its first window shows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/host/headless/headless_host.hpp"
#include "platform/testing/test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/testing/recording_button_factory.hpp"

namespace shell {
namespace {

TEST(ApplicationLaunchSnapshotTest, FirstWindowShowsTheRootViewOnThePaperColour) {
    auto host = platform::HeadlessHost::make(
        {.device = "ipad-12", .resourcesDir = platform::sourceResourcesDir(), .realText = false});
    ASSERT_TRUE(host) << platform::utf8(host.error().localizedDescription);
    // ApplicationView takes its hide button from the current factory while it is constructed, so
    // the recording one is installed before launch.
    setButtonFactory(std::make_shared<RecordingButtonFactory>());

    auto delegate = std::make_unique<ApplicationController>();
    // Taken before the move, because launch leaves the local pointer empty.
    ApplicationController& app = *delegate;
    platform::Application::shared().launch(std::move(delegate));
    (*host)->loop().runUntilIdle();

    // The loop has run until idle by now, so work that launch queued is done before the windows
    // are read.
    std::vector<platform::Window*> windows = platform::Application::shared().windows();
    ASSERT_FALSE(windows.empty());
    platform::Window& first = *windows.front();
    EXPECT_TRUE(first.isKey());
    EXPECT_EQ(app.applicationViewController(), first.rootViewController());
    // Launch must also have put this file in the documents directory.
    EXPECT_TRUE(platform::FileManager::shared().stat(platform::FileManager::shared().documents() + "/Hello.txt").exists);

    platform::Image snapshot = platform::renderImage(first);
    platform::SizeI pixels = snapshot.pixelSize();
    ASSERT_GT(pixels.width, 0);
    platform::Rgba paper = app.applicationViewController()->paperColor().rgba().value();
    // Samples the centre and a point near one corner: an image of 100 by 80 pixels is read at (50,
    // 40) and (5, 75).
    for (auto [x, y] : {std::pair{pixels.width / 2, pixels.height / 2}, std::pair{5, pixels.height - 5}}) {
        platform::Rgba shown = snapshot.pixel(x, y);
        // The tolerance is one and a half steps of an 8-bit channel, so a rounding difference of
        // one step passes and two steps fail.
        EXPECT_NEAR(paper.red, shown.red, 1.5 / 255) << x << "," << y;
        EXPECT_NEAR(paper.green, shown.green, 1.5 / 255) << x << "," << y;
        EXPECT_NEAR(paper.blue, shown.blue, 1.5 / 255) << x << "," << y;
        EXPECT_NEAR(1.0, shown.alpha, 1.5 / 255) << x << "," << y;
    }
    platform::Application::shared().terminate();
}

}  // namespace
}  // namespace shell
