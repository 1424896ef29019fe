#pragma once
// A fuzz target beside the code it feeds:
//
//   RELLUMO_FUZZ_TARGET(query, "model") { QueryParser().parse(platform::u16(input)); }
//
// Built for libFuzzer (RELLUMO_FUZZ=1) the body is the fuzzer's entry point.
// Otherwise it is a test of its folder's test binary that feeds the body every
// file of <folder>/fuzz/<name>/ in the source tree: the seed corpus and the
// inputs a fuzzer run once crashed on (kept there as crash-*), as regression
// cases. The body reports a broken promise with FUZZ_EXPECT, which aborts
// under the fuzzer and fails the test otherwise. Either way the body runs with
// a PlatformContext installed (a virtual clock and a temporary container).

#include <string_view>

namespace platform::testing {

// Calls `target` with each file of the folder, and fails when the folder holds none.
void replayFuzzCorpus(std::string_view folder, void (*target)(std::string_view input));
// For the fuzzer: installs one context for the whole run, the first time only.
void installFuzzContext();

}  // namespace platform::testing

#ifdef RELLUMO_LIBFUZZER
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define RELLUMO_FUZZ_TARGET(name, folder)                                                        \
    static void rellumoFuzz_##name(std::string_view input);                                      \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {          \
        ::platform::testing::installFuzzContext();                                               \
        rellumoFuzz_##name(std::string_view(reinterpret_cast<const char*>(data), size));         \
        return 0;                                                                                \
    }                                                                                            \
    static void rellumoFuzz_##name(std::string_view input)

#define FUZZ_EXPECT(condition)                                                                   \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);         \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)
#else
#include "platform/testing/test_context.hpp"

// The replays' fixture, at global scope as gtest names a fixture unqualified.
class FuzzCorpus : public ::platform::TestContext {};

#define RELLUMO_FUZZ_TARGET(name, folder)                                                        \
    static void rellumoFuzz_##name(std::string_view input);                                      \
    TEST_F(FuzzCorpus, name) {                                                                                            \
        ::platform::testing::replayFuzzCorpus(RELLUMO_SOURCE_DIR "/" folder "/fuzz/" #name,      \
                                              rellumoFuzz_##name);                               \
    }                                                                                            \
    static void rellumoFuzz_##name(std::string_view input)

#define FUZZ_EXPECT(condition) \
    do {                        \
        EXPECT_TRUE(condition); \
    } while (false)
#endif
