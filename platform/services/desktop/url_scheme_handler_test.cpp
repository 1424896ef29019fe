/*
 * Checks hasUrlSchemeHandler against small trees of desktop entries and mimeapps.list files
 * written to disk, and XdgSearchPaths::fromEnvironment against set and unset variables. The table
 * test hands over the paths that install returns for each case. The environment test changes the
 * process's real variables, so the fixture saves them when it is built and puts them back when it
 * is destroyed.
 */
#include "platform/services/desktop/url_scheme_handler.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class UrlSchemeHandlerTest : public TestContext {
protected:
    // getenv gives null for an unset variable, so only set ones get an entry in saved_; the
    // destructor takes a missing entry to mean "was unset".
    UrlSchemeHandlerTest() {
        for (const char* variable : kVariables)
            if (const char* value = std::getenv(variable)) saved_[variable] = value;
    }
    ~UrlSchemeHandlerTest() override {
        for (const char* variable : kVariables) {
            auto it = saved_.find(variable);
            if (it == saved_.end())
                unsetenv(variable);
            else
                setenv(variable, it->second.c_str(), 1);
        }
    }
    // Files by path below the test's folder.
    XdgSearchPaths install(const std::map<std::string, std::string>& files) {
        const std::string root = containerRoot() + "/xdg";
        // Each case starts from an empty tree; otherwise a mail.desktop left by one case would
        // still be found by the next.
        std::filesystem::remove_all(root);
        for (const auto& [relative, text] : files) {
            std::filesystem::path file = root + "/" + relative;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
        // Home comes before system, so that an entry under home can hide the one of the same id
        // under system. With no files given, none of these folders exists.
        return {{root + "/config"}, {root + "/home", root + "/system"}};
    }

    static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                                 "XDG_DATA_DIRS"};

private:
    std::map<std::string, std::string> saved_;
};

// Ends inside the [Desktop Entry] group with a line break, so a case can append a further key such
// as Hidden=true.
constexpr const char* kMailEntry =
    "[Desktop Entry]\nType=Application\nName=Mail\nExec=mail %u\n"
    "MimeType=text/plain;x-scheme-handler/mailto;\n";
// mailtox begins with mailto: a lookup by prefix or substring would find this program, and the
// cases that expect false would fail.
constexpr const char* kPlainEntry =
    "[Desktop Entry]\nType=Application\nName=Editor\nExec=edit %f\n"
    "MimeType=text/plain;x-scheme-handler/mailtox;\n";

TEST_F(UrlSchemeHandlerTest, FindsTheProgramsTheOpenerWouldHandTheAddressTo) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        bool found;
    } cases[] = {
        {"nothing installed", {}, false},
        {"an entry that lists the scheme", {{"system/applications/mail.desktop", kMailEntry}}, true},
        {"in a subfolder", {{"system/applications/kde/mail.desktop", kMailEntry}}, true},
        {"only other types", {{"system/applications/editor.desktop", kPlainEntry}}, false},
        {"the scheme outside the entry's group",
         {{"system/applications/editor.desktop",
           std::string(kPlainEntry) + "[Desktop Action x]\nMimeType=x-scheme-handler/mailto;\n"}},
         false},
        {"a hidden entry", {{"system/applications/mail.desktop", std::string(kMailEntry) + "Hidden=true\n"}}, false},
        {"hidden by the user's entry of that id",
         {{"system/applications/mail.desktop", kMailEntry},
          {"home/applications/mail.desktop", "[Desktop Entry]\nHidden=true\n"}},
         false},
        {"its association removed",
         {{"system/applications/mail.desktop", kMailEntry},
          {"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/mailto=mail.desktop;\n"}},
         false},
        {"named the default",
         {{"system/applications/editor.desktop", kPlainEntry},
          {"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=gone.desktop;editor.desktop\n"}},
         true},
        {"added by a data folder's list, by its id in a subfolder",
         {{"system/applications/kde/editor.desktop", kPlainEntry},
          {"system/applications/mimeapps.list",
           "[Added Associations]\r\nx-scheme-handler/mailto = kde-editor.desktop;\r\n"}},
         true},
        {"a default that is not installed",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=gone.desktop\n"}},
         false},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as all cases share one EXPECT line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasUrlSchemeHandler("mailto", install(c.files)), c.found);
    }
}

TEST_F(UrlSchemeHandlerTest, SearchPathsComeFromTheEnvironmentOrTheDefaults) {
    // A relative path counts as unset, so the default below the home folder is expected.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    // Of the four items, the relative one and the empty one between the two colons drop out; the
    // other two keep their order.
    setenv("XDG_CONFIG_DIRS", "/etc/one:relative::/etc/two", 1);
    setenv("XDG_DATA_HOME", "/data/home", 1);
    // Nothing usable is left in this list, so the default pair is expected.
    setenv("XDG_DATA_DIRS", "relative", 1);
    XdgSearchPaths paths = XdgSearchPaths::fromEnvironment("/home/ann");
    EXPECT_EQ(paths.config, (std::vector<std::string>{"/home/ann/.config", "/etc/one", "/etc/two"}));
    EXPECT_EQ(paths.data, (std::vector<std::string>{"/data/home", "/usr/local/share", "/usr/share"}));
    for (const char* variable : kVariables) unsetenv(variable);
    paths = XdgSearchPaths::fromEnvironment("/home/ann");
    EXPECT_EQ(paths.config, (std::vector<std::string>{"/home/ann/.config", "/etc/xdg"}));
    EXPECT_EQ(paths.data, (std::vector<std::string>{"/home/ann/.local/share", "/usr/local/share", "/usr/share"}));
}

}  // namespace
}  // namespace platform
