/*
 * Captures what the logger writes by hooking the system log, then checks filtering, line layout,
 * stored settings and the macro. The hook refers to the fixture, so the destructor puts the
 * previous one back; otherwise a later log call would reach a destroyed object.
 */
#include "support/logger.hpp"

#include <string>
#include <vector>

#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/test_context.hpp"

namespace shell {
namespace {

class LoggerTest : public platform::TestContext {
protected:
    LoggerTest() {
        previous_ = platform::setSystemLogHook([this](std::u16string_view line) { lines.push_back(platform::utf8(line)); });
    }
    ~LoggerTest() override { platform::setSystemLogHook(previous_); }

    std::vector<std::string> lines;

private:
    platform::SystemLogHook previous_;
};

TEST_F(LoggerTest, DefaultsDropDebugAndInfoAndWriteLocation) {
    Logger& logger = Logger::sharedInstance();
    EXPECT_EQ(logger.logLevel(), 2u);
    EXPECT_TRUE(logger.logLocation());
    // Levels 0 and 1 are below the minimum of 2, so four calls leave two lines.
    for (unsigned level = 0; level <= 3; ++level) logger.log(u"message", level, "void f()", 42);
    EXPECT_EQ(lines, (std::vector<std::string>{"[WARN] void f()(42) message", "[ERROR] void f()(42) message"}));
}

TEST_F(LoggerTest, LineFormats) {
    Logger& logger = Logger::sharedInstance();
    // The lowest minimum lets all the cases through, so the expected text depends only on the case
    // itself.
    logger.setLogLevel(0);
    struct Case {
        bool location;
        unsigned level;
        std::string expected;
    } cases[] = {
        {true, 0, "[DEBUG] int g(int)(7) hi"},
        {true, 1, "[INFO] int g(int)(7) hi"},
        {false, 2, "[WARN] hi"},
        {false, 3, "[ERROR] hi"},
        {false, 4, "[(null)] hi"},   // a level without a name
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the comparison also proves that one call writes exactly one
        // line.
        lines.clear();
        logger.setLogLocation(c.location);
        logger.log(u"hi", c.level, "int g(int)", 7);
        EXPECT_EQ(lines, std::vector<std::string>{c.expected}) << c.level;
    }
}

TEST_F(LoggerTest, SettingsSurviveANewLogger) {
    Logger::sharedInstance().setLogLevel(0);
    Logger::sharedInstance().setLogLocation(false);
    // Made directly, because sharedInstance would return the existing logger, whose members
    // already hold the new values, and would prove nothing about the store.
    const Logger reloaded;   // as at the next launch, from the stored defaults
    EXPECT_EQ(reloaded.logLevel(), 0u);
    EXPECT_FALSE(reloaded.logLocation());
    EXPECT_EQ(platform::UserDefaults::standard().integer(LogLevelDefaultsKey), 0);
}

TEST_F(LoggerTest, MacroBuildsTheMessageOnlyWhenEnabled) {
    int built = 0;
    auto message = [&] {
        ++built;
        return std::u16string(u"x");
    };
    // The minimum is still 2, so INFO, which is 1, fails the macro's own test and the message
    // argument is not evaluated.
    RELLUMO_LOG(LogLevelInfo, message());
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(lines.empty());
    RELLUMO_LOG(LogLevelError, message());
    EXPECT_EQ(built, 1);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix. The whole line
    // is not compared, as the function text varies by compiler and the line number with edits.
    EXPECT_EQ(lines[0].rfind("[ERROR] ", 0), 0u);
    EXPECT_NE(lines[0].find("MacroBuildsTheMessageOnlyWhenEnabled"), std::string::npos);
}

}  // namespace
}  // namespace shell
