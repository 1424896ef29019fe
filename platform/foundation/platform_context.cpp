/*
 * Builds the platform services in dependency order and publishes one context through an atomic
 * pointer that other threads may read. The container and bundle supply the paths for the settings
 * files, and the dispatcher is tied to the run loop. Installing replaces the pointer without
 * destroying the previous context; uninstalling and destruction clear it if it still points to
 * this one.
 */
#include "platform/foundation/platform_context.hpp"

#include <atomic>
#include <cassert>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/container.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace platform {

namespace {

// Read by background jobs (dispatchMain), so atomic.
std::atomic<PlatformContext*> installedContext{nullptr};

}  // namespace

PlatformContext::Installation::~Installation() {
    // The exchange overwrites its expected value on failure, so it gets a local copy. If another
    // context has been installed since, the pointer stays as it is.
    PlatformContext* expected = context;
    installedContext.compare_exchange_strong(expected, nullptr);
}

PlatformContext::PlatformContext(Options options)
    : runLoop_(options.runLoop ? std::move(options.runLoop) : std::make_unique<RunLoop>()),
      notificationCenter_(std::make_unique<NotificationCenter>()),
      container_(std::make_unique<Container>(options.containerRoot.empty() ? Container::defaultRoot()
                                                                           : options.containerRoot)),
      bundle_(std::make_unique<Bundle>(options.resourcesDir)) {
    std::string defaultsFile, cloudFile;
    if (options.persistentSettings) {
        // Uses the container and the bundle, which the initializer list has already built.
        defaultsFile = path::append(container_->preferences(), bundle_->identifier() + ".json");
        cloudFile = options.cloudStorePath.empty() ? path::append(container_->applicationSupport(), "CloudKVS.json")
                                                   : options.cloudStorePath;
    }
    defaults_ = std::make_unique<UserDefaults>(defaultsFile);
    cloudStore_ = std::make_unique<CloudKeyValueStore>(cloudFile);
    pasteboard_ = std::make_unique<Pasteboard>();
    // Takes the run loop by reference, so the loop must exist first; being declared later, the
    // dispatcher is also destroyed before it.
    dispatcher_ = std::make_unique<Dispatcher>(options.dispatchMode, *runLoop_);
}

PlatformContext::~PlatformContext() {
    // The upper layers' objects go first, newest first; the members follow.
    while (!extensions_.empty()) {
        // Taken out of the list before it is destroyed, so its destructor can still look up the
        // older extensions but no longer finds itself.
        auto doomed = std::move(extensions_.back());
        extensions_.pop_back();
    }
}

void PlatformContext::install() { installedContext.store(this); }

void PlatformContext::uninstall() {
    PlatformContext* expected = this;
    installedContext.compare_exchange_strong(expected, nullptr);
}

bool PlatformContext::isInstalled() const { return installedContext.load() == this; }

PlatformContext& context() {
    PlatformContext* installed = installedContext.load();
    assert(installed && "no PlatformContext is installed");
    return *installed;
}

bool hasContext() { return installedContext.load() != nullptr; }

}  // namespace platform
