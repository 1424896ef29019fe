/*
 * Copies bundled samples into Documents on a first run and uses the stored version string to tell
 * a first run, an update and a repeat launch apart. The version is written after the copies, so a
 * repeat launch returns before any of them.
 */
#include "shell/sample_documents.hpp"

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace shell {

std::optional<std::string> loadBundleFile(std::string_view fileName) {
    std::string_view stem = fileName, extension;
    // A dot at index 0 does not split the name: ".notes" stays whole as the stem with an empty
    // extension, while "Hello.txt" gives "Hello" and "txt".
    if (size_t dot = fileName.rfind('.'); dot != std::string_view::npos && dot > 0) {
        stem = fileName.substr(0, dot);
        extension = fileName.substr(dot + 1);
    }
    std::optional<std::string> source = platform::Bundle::main().path(stem, extension);
    if (!source) return std::nullopt;
    platform::FileManager& files = platform::FileManager::shared();
    std::string destination = files.documents() + "/" + std::string(fileName);
    if (!files.copy(*source, destination)) return std::nullopt;
    return destination;
}

std::optional<std::string> recordLaunchedVersion(bool linked) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    std::optional<std::u16string> bundleVersion = platform::Bundle::main().info("CFBundleVersion");
    std::optional<std::u16string> recorded = defaults.string(LastLaunchedVersionKey);
    // Two absent values are equal as well, so a bundle without a version copies nothing on a first
    // run.
    if (bundleVersion == recorded) return std::nullopt;
    std::optional<std::string> hello;
    // After an update there is a recorded version, so no samples are copied but the new version is
    // still stored.
    if (!recorded && !linked) {
        hello = loadBundleFile(HelloSampleFileName);
        loadBundleFile(TipsSampleFileName);
    }
    defaults.set(LastLaunchedVersionKey, bundleVersion ? platform::Value(*bundleVersion) : platform::Value());
    return hello;
}

}  // namespace shell
