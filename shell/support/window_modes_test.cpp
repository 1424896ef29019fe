#include "shell/support/window_modes.hpp"

#include <map>

#include "shell/support/shared_string_flags.hpp"
#include "platform/testing/test_context.hpp"

namespace shell {
namespace {

// Views map to the mode of their scene delegate; a view missing from the map
// is in no window.
class FakeWindowModeHost : public WindowModeHost {
public:
    bool scenes = true;
    std::map<const void*, std::optional<std::string>> modes;

    bool usesScenes() const override { return scenes; }
    std::optional<std::string> sceneWindowMode(const void* view) const override {
        auto it = modes.find(view);
        return it == modes.end() ? std::nullopt : it->second;
    }
};

using WindowModesTest = platform::TestContext;

TEST_F(WindowModesTest, UnsetStateIsNeitherMode) {
    auto host = std::make_shared<FakeWindowModeHost>();
    int inNoWindow = 0, inNewScene = 0;
    host->modes[&inNewScene] = std::nullopt;
    setWindowModeHost(host);
    for (const void* view : {static_cast<const void*>(&inNoWindow), static_cast<const void*>(&inNewScene)}) {
        EXPECT_FALSE(isNewCloudMode(view));
        EXPECT_FALSE(isLocalDocMode(view));
    }
    host->scenes = false;   // before scenes: the global starts as its own name
    EXPECT_FALSE(isNewCloudMode(&inNoWindow));
    EXPECT_FALSE(isLocalDocMode(&inNoWindow));
}

TEST_F(WindowModesTest, EachSceneKeepsItsOwnMode) {
    auto host = std::make_shared<FakeWindowModeHost>();
    int browserView = 0, documentView = 0;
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
    int anyView = 0;
    EXPECT_EQ(sharedStringFlags().CurrentDocumentURL, "CurrentDocumentURL");
    sharedStringFlags().CurrentDocumentURL = std::string(WindowModeLocalDoc);
    EXPECT_TRUE(isLocalDocMode(&anyView));
    EXPECT_TRUE(isLocalDocMode(nullptr));
    auto host = std::make_shared<FakeWindowModeHost>();
    host->scenes = false;
    setWindowModeHost(host);
    EXPECT_TRUE(isLocalDocMode(&anyView));
}

TEST_F(WindowModesTest, FlagsStartAsTheirNames) {
    const auto& flags = sharedStringFlags();
    EXPECT_EQ(flags.BringSyncSpinnerView, "BringSyncSpinnerView");
    EXPECT_EQ(flags.BeginFullSyncNoAlert, "BeginFullSyncNoAlert");
    EXPECT_EQ(flags.DoNotReadAppleReminders, "DoNotReadAppleReminders");
    EXPECT_EQ(flags.OpenNewCloudFile, "OpenNewCloudFile");
    EXPECT_FALSE(flags.NewCloudFilePath1);
}

}  // namespace
}  // namespace shell
