#pragma once
// The levelled log of the sync engine: drops messages below the user's minimum
// level and writes the rest to the system log, optionally with function and line.

#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view LogLevelDefaultsKey = "LogLevelDefaultsKey";
inline constexpr std::string_view LogLocationDefaultsKey = "LogLocationDefaultsKey";

enum LogLevel : unsigned { LogLevelDebug = 0, LogLevelInfo = 1, LogLevelWarn = 2, LogLevelError = 3 };

class Logger {
public:
    // The one logger of the installed platform context, made on first use; its
    // first use also registers the two defaults.
    static Logger& sharedInstance();

    // Loads both settings from the standard user defaults.
    Logger();

    unsigned logLevel() const { return logLevel_; }
    bool logLocation() const { return logLocation_; }
    void setLogLevel(unsigned level);
    void setLogLocation(bool on);

    // Writes one line unless level is below logLevel().
    void log(std::u16string_view message, unsigned level, const char* prettyFunction, unsigned long line) const;

private:
    unsigned logLevel_;
    bool logLocation_;
};

}  // namespace shell

// Builds the message only when the level is enabled, and passes the caller's
// function and line.
#define RELLUMO_LOG(level, message)                                                        \
    do {                                                                                   \
        const ::shell::Logger& rellumoLogger_ = ::shell::Logger::sharedInstance();         \
        if (rellumoLogger_.logLevel() <= static_cast<unsigned>(level))                     \
            rellumoLogger_.log((message), (level), __PRETTY_FUNCTION__, __LINE__);         \
    } while (0)
