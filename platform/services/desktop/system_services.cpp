#include "platform/services/desktop/system_services.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"

namespace platform {
namespace {

Error unavailable() { return Error{"SystemServices", 1, u"No system service is available here.", {}}; }

class NoSystemServices final : public SystemServices {
public:
    void open(const Url&, std::function<void(bool)> done) override {
        // Posted rather than called directly, so callers see the same later-turn answer as from a
        // real service. An empty callback is accepted here, but the other requests call theirs
        // unchecked.
        RunLoop::main().post([done = std::move(done)] {
            if (done) done(false);
        });
    }
    void print(PrintJob, std::function<void(Result<PrintOutcome>)> done) override {
        RunLoop::main().post([done = std::move(done)] { done(unavailable()); });
    }
    bool hasMailProgram() const override { return false; }
    void composeMail(MailMessage, std::function<void(Result<void>)> done) override {
        RunLoop::main().post([done = std::move(done)] { done(unavailable()); });
    }
    void chooseSaveLocation(std::u16string, std::function<void(std::optional<std::string>)> done) override {
        RunLoop::main().post([done = std::move(done)] { done(std::nullopt); });
    }
};

// Gives the context a concrete type to store and look up the services by.
struct SystemServicesHolder {
    std::unique_ptr<SystemServices> services;
};

}  // namespace

SystemServices::~SystemServices() = default;

SystemServices& SystemServices::current() {
    PlatformContext& c = context();
    if (auto* holder = c.extension<SystemServicesHolder>()) return *holder->services;
    return *c.setExtension(std::make_unique<SystemServicesHolder>(SystemServicesHolder{std::make_unique<NoSystemServices>()}))
                .services;
}

// `services` must not be null, as current() dereferences it without a check.
void SystemServices::install(std::unique_ptr<SystemServices> services) {
    context().setExtension(std::make_unique<SystemServicesHolder>(SystemServicesHolder{std::move(services)}));
}

}  // namespace platform
