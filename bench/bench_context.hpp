#pragma once
// The platform a benchmark program runs in: a virtual clock, inline
// dispatch (or another mode), no settings kept, and a container of its own in the temporary
// folder, removed with the context.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"

class BenchContext {
public:
    explicit BenchContext(platform::DispatchMode mode = platform::DispatchMode::Inline)
        : container_((std::filesystem::temp_directory_path() / "rellumo-bench-XXXXXX").string()) {
        if (!mkdtemp(container_.data())) throw std::runtime_error("cannot make a container in " + container_);
        platform::PlatformContext::Options options;
        options.runLoop = std::make_unique<platform::VirtualRunLoop>(0);
        options.dispatchMode = mode;
        options.containerRoot = container_;
        options.persistentSettings = false;
        context_ = std::make_unique<platform::PlatformContext>(std::move(options));
        context_->install();
    }
    ~BenchContext() {
        context_.reset();
        std::filesystem::remove_all(container_);
    }
    BenchContext(const BenchContext&) = delete;
    BenchContext& operator=(const BenchContext&) = delete;

    const std::string& container() const { return container_; }
    platform::PlatformContext& context() { return *context_; }

private:
    std::string container_;
    std::unique_ptr<platform::PlatformContext> context_;
};
