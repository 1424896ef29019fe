/*
 * Filters messages by a minimum level and writes the rest to the system log. Both settings are
 * read from the user defaults when a logger is made and stored again by the setters, so a later
 * logger starts with them. The shared logger hangs on the platform context and lives as long as
 * its place there.
 */
#include "support/logger.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace shell {

namespace {

std::u16string levelName(unsigned level) {
    switch (level) {
        case LogLevelDebug: return u"DEBUG";
        case LogLevelInfo: return u"INFO";
        case LogLevelWarn: return u"WARN";
        case LogLevelError: return u"ERROR";
        default: return u"(null)";   // the formatter's text for a missing object
    }
}

void registerLoggerDefaults() {
    platform::UserDefaults::standard().registerDefaults(
        {{std::string(LogLevelDefaultsKey), platform::Value(2)}, {std::string(LogLocationDefaultsKey), platform::Value(true)}});
}

}  // namespace

Logger& Logger::sharedInstance() {
    auto& context = platform::context();
    if (Logger* logger = context.extension<Logger>()) return *logger;
    // Has to come before the constructor, which reads both settings at once: with nothing stored
    // it then gets 2 and true, so WARN is the lowest level written.
    registerLoggerDefaults();
    return context.setExtension(std::make_unique<Logger>());
}

Logger::Logger()
    : logLevel_(static_cast<unsigned>(platform::UserDefaults::standard().integer(LogLevelDefaultsKey))),
      logLocation_(platform::UserDefaults::standard().boolean(LogLocationDefaultsKey)) {}

void Logger::setLogLevel(unsigned level) {
    // log reads this member and not the store, so both are set; another Logger made earlier keeps
    // its old level.
    logLevel_ = level;
    platform::UserDefaults::standard().set(LogLevelDefaultsKey, platform::Value(level));
}

void Logger::setLogLocation(bool on) {
    logLocation_ = on;
    platform::UserDefaults::standard().set(LogLocationDefaultsKey, platform::Value(on));
}

void Logger::log(std::u16string_view message, unsigned level, const char* prettyFunction, unsigned long line) const {
    // The minimum itself passes: with 2, WARN is written and INFO is not. Level 4 passes as well
    // and is labelled (null).
    if (level < logLevel_) return;
    std::u16string text = u"[" + levelName(level) + u"] ";
    if (logLocation_)
        text += platform::u16(prettyFunction ? prettyFunction : "") + u"(" + platform::u16(std::to_string(line)) + u") ";
    text += message;
    platform::systemLog(text);
}

}  // namespace shell
