/*
 * Feeds stored inputs to a fuzz target one by one, and sets up the context that a fuzzer's process
 * keeps until it exits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/testing/fuzz_target.hpp"
#include "platform/testing/temporary_files.hpp"
#include "platform/testing/test_context.hpp"

namespace platform::testing {

void replayFuzzCorpus(std::string_view folder, void (*target)(std::string_view input)) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a missing folder yields no entries instead of an exception, and the
    // check below then reports it.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder), error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << "no corpus in " << folder;
    // Directory order is unspecified; sorting makes each replay run in the same order.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Names the file in any failure that the target reports.
        SCOPED_TRACE(file.filename().string());
        target(input);
    }
}

void installFuzzContext() {
    // A static's initializer runs once, so later calls do nothing. At exit, teardown goes in
    // reverse: the context is destroyed first, then the handler removes the folder, and `root`
    // goes last.
    static const std::unique_ptr<PlatformContext> context = [] {
        static const std::string root = makeTemporaryFolder("rellumo-fuzz");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
        PlatformContext::Options options;
        options.runLoop = std::make_unique<VirtualRunLoop>(0);
        options.containerRoot = root;
        options.resourcesDir = sourceResourcesDir();
        options.persistentSettings = false;
        auto made = std::make_unique<PlatformContext>(std::move(options));
        made->install();
        return made;
    }();
}

}  // namespace platform::testing
