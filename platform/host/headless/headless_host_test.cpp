#include "platform/host/headless/headless_host.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/local_authentication/biometry_source.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HeadlessHostTest, RendersAWindowToAPngAtTheScreensScale) {
    auto host = HeadlessHost::make({.device = "iphone8-12", .resourcesDir = {}, .realText = true});
    ASSERT_TRUE(host) << utf8(host.error().localizedDescription);
    EXPECT_EQ((*host)->ui().screen().scale(), 2);
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 50));
    window->setBackgroundColor(Color::white(1));
    auto label = std::make_shared<Label>(Rect(10, 10, 80, 30));
    label->setText(u"HHH");
    label->setFont(Font::boldSystem(20));
    label->setTextColor(Color::rgba(0, 0, 0));
    window->addSubview(label);
    auto bar = std::make_shared<View>(Rect(0, 45, 100, 5));
    bar->setBackgroundColor(Color::rgba(0, 0, 1));
    window->addSubview(bar);

    std::string path = (*host)->containerRoot() + "/window.png";
    ASSERT_TRUE(renderPng(*window, path));
    auto image = Image::fromPng(readAll(path), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelSize(), (SizeI{200, 100}));
    EXPECT_EQ(image->pixel(100, 95).blue, 1);
    EXPECT_EQ(image->pixel(4, 4).red, 1);
    int inked = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 180; ++x) inked += image->pixel(x, y).red < 0.5;
    EXPECT_GT(inked, 100) << "the label's text was drawn with a real font";

    EXPECT_FALSE(renderPng(*window, "/nonexistent-dir/window.png"));
}

// Biometric prompts can be evaluated only where the profile has biometrics.
TEST(HeadlessHostTest, BiometricsFollowTheDeviceProfile) {
    struct Case {
        const char* device;
        BiometryType type;
        bool evaluable;
    };
    for (const Case& c : {Case{"iphone8-12", BiometryType::TouchID, true}, Case{"desktop", BiometryType::None, false}}) {
        auto host = HeadlessHost::make({.device = c.device, .resourcesDir = {}, .realText = false});
        ASSERT_TRUE(host) << c.device;
        EXPECT_EQ(BiometrySource::current().type, c.type) << c.device;
        EXPECT_EQ(BiometrySource::current().evaluable, c.evaluable) << c.device;
    }
}

TEST(HeadlessHostTest, UnknownDevicesAreRefused) {
    auto host = HeadlessHost::make({.device = "toaster", .resourcesDir = {}, .realText = false});
    EXPECT_FALSE(host);
}

}  // namespace
}  // namespace platform
