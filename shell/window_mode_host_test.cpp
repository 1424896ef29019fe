/*
 * Checks which source decides a view's window mode: the host's answer for its scene or the one
 * global flag. The fake host looks views up by address and can switch scenes off, which turns the
 * same queries to the global. The views are bare objects, since only their addresses matter.
 */
#include "shell/window_mode_host.hpp"

#include <map>

#include "platform/testing/test_context.hpp"
#include "platform/ui/view.hpp"
#include "support/shared_string_flags.hpp"

namespace shell {
namespace {

// Views map to the mode of their scene delegate; a view missing from the map
// is in no window.
class FakeWindowModeHost : public WindowModeHost {
public:
    // Can be flipped after the host is installed: usesScenes is asked on each query, so the change
    // counts at once.
    bool scenes = true;
    std::map<const platform::View*, std::optional<std::string>> modes;

    bool usesScenes() const override { return scenes; }
    std::optional<std::string> sceneWindowMode(const platform::View* view) const override {
        auto it = modes.find(view);
        // A view missing from the map and one mapped to nullopt give the same answer.
        return it == modes.end() ? std::nullopt : it->second;
    }
};

using WindowModesTest = platform::TestContext;

TEST_F(WindowModesTest, UnsetStateIsNeitherMode) {
    auto host = std::make_shared<FakeWindowModeHost>();
    platform::View inNoWindow, inNewScene;
    // inNoWindow is left out of the map on purpose, so the loop covers both ways to have no mode.
    host->modes[&inNewScene] = std::nullopt;
    setWindowModeHost(host);
    for (const platform::View* view : {&inNoWindow, &inNewScene}) {
        EXPECT_FALSE(isNewCloudMode(view));
        EXPECT_FALSE(isLocalDocMode(view));
    }
    host->scenes = false;   // before scenes: the global starts as its own name
    EXPECT_FALSE(isNewCloudMode(&inNoWindow));
    EXPECT_FALSE(isLocalDocMode(&inNoWindow));
}

TEST_F(WindowModesTest, EachSceneKeepsItsOwnMode) {
    auto host = std::make_shared<FakeWindowModeHost>();
    platform::View browserView, documentView;
    host->modes[&browserView] = std::string(WindowModeLocalDoc);
    host->modes[&documentView] = std::string(WindowModeNewCloud);
    setWindowModeHost(host);
    EXPECT_TRUE(isLocalDocMode(&browserView));
    EXPECT_TRUE(isNewCloudMode(&documentView));
    EXPECT_FALSE(isNewCloudMode(&browserView));
    // The single-window global does not leak into scenes.
    sharedStringFlags().CurrentDocumentURL = std::string(WindowModeNewCloud);
    EXPECT_TRUE(isLocalDocMode(&browserView));
}

TEST_F(WindowModesTest, WithoutScenesEveryReaderSeesTheGlobal) {
    platform::View anyView;
    // No host is installed yet, so the global alone decides; it starts with a text that is neither
    // mode.
    EXPECT_EQ(sharedStringFlags().CurrentDocumentURL, "CurrentDocumentURL");
    sharedStringFlags().CurrentDocumentURL = std::string(WindowModeLocalDoc);
    EXPECT_TRUE(isLocalDocMode(&anyView));
    // Without scenes the view is not looked at, so null gets the same answer as a real view.
    EXPECT_TRUE(isLocalDocMode(nullptr));
    auto host = std::make_shared<FakeWindowModeHost>();
    host->scenes = false;
    // A host that reports no scenes must give the same result as having no host.
    setWindowModeHost(host);
    EXPECT_TRUE(isLocalDocMode(&anyView));
}

}  // namespace
}  // namespace shell
