/*
 * Drives DesktopSystemServices with a fake program runner and a scripted save dialog, and checks
 * the argument vectors, the files written and the answers. Both fakes post their answers to the
 * main run loop, so a test has to call runUntilIdle before it looks at a result. The fixture
 * points XDG_CONFIG_HOME at a folder in the test's container, so the machine's own settings do not
 * decide where the dialog starts.
 */
#include "platform/host/qt/desktop_system_services.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

// Programs the test says exist, each answering as told; every run is kept.
class FakeProgramRunner final : public ProgramRunner {
public:
    // Empty at first, so a test names the programs it needs; without lp, printing takes the save
    // dialog's way.
    std::set<std::string> installed;
    std::map<std::string, ProgramResult> answers;   // by program name; default: success
    std::vector<std::vector<std::string>> runs;

    // The path is made up: the services only ask whether there is one.
    std::optional<std::string> find(std::string_view name) const override {
        if (!installed.count(std::string(name))) return std::nullopt;
        return "/usr/bin/" + std::string(name);
    }
    // Does not look at installed, so running a program that find denies would still show up in
    // runs. The answer is looked up before the arguments are moved into the record.
    void run(std::vector<std::string> arguments, std::function<void(ProgramResult)> done) override {
        ProgramResult result{0, {}, {}};
        if (auto it = answers.find(arguments.at(0)); it != answers.end()) result = it->second;
        runs.push_back(std::move(arguments));
        RunLoop::main().post([done = std::move(done), result] { done(result); });
    }
};

class DesktopSystemServicesTest : public TestContext {
protected:
    DesktopSystemServicesTest() {
        home = containerRoot() + "/home";
        std::filesystem::create_directories(home + "/Papers");
        std::filesystem::create_directories(containerRoot() + "/config");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is read. Its first line must be skipped by the reader, and $HOME must become
        // the fixture's home, not the user's.
        std::ofstream(containerRoot() + "/config/user-dirs.dirs") << "# made by a test\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
        setenv("XDG_CONFIG_HOME", (containerRoot() + "/config").c_str(), 1);
        services = std::make_unique<DesktopSystemServices>(
            runner, containerRoot(), home, [this](const std::string& suggested, SaveLocationAnswer answer) {
                asked.push_back(suggested);
                // The capture copies the fixture's chosen at the moment the dialog is asked, so a
                // test sets it before the call, and a later change does not touch an answer under
                // way.
                RunLoop::main().post([answer = std::move(answer), chosen = chosen] { answer(chosen); });
            });
    }
    // The environment belongs to the whole process and would otherwise reach the tests that
    // follow.
    ~DesktopSystemServicesTest() override { unsetenv("XDG_CONFIG_HOME"); }

    // A callback that never came also gives false, so the tests of refusals count the runs as
    // well.
    bool opened(const std::string& url) {
        std::optional<bool> answer;
        services->open(*Url::parse(url), [&](bool ok) { answer = ok; });
        runUntilIdle();
        return answer.value_or(false);
    }
    // Lies in the container's temporary folder, so open accepts it. The content need not be a real
    // PDF, as only its bytes are compared.
    std::string madeFile(const std::string& name) {
        std::string path = FileManager::shared().tmp() + "/" + name;
        std::ofstream(path) << "%PDF-1.4 test";
        return path;
    }

    // Shared with the services, so a test can change programs and answers after they were built.
    std::shared_ptr<FakeProgramRunner> runner = std::make_shared<FakeProgramRunner>();
    std::string home;
    // What the save dialog was asked with, and what the user answers it.
    std::vector<std::string> asked;
    // Empty at first, which stands for a user who cancels.
    std::optional<std::string> chosen;
    std::unique_ptr<DesktopSystemServices> services;
};

TEST_F(DesktopSystemServicesTest, TheOpenerGetsWebMailAndPhoneAddressesAndOnlyTheAppsOwnFiles) {
    runner->installed = {"xdg-open"};
    EXPECT_TRUE(opened("https://example.com/a?b=1"));
    EXPECT_TRUE(opened("MAILTO:ann@example.com"));
    EXPECT_TRUE(opened("tel:555-1234"));
    const std::string inside = madeFile("Groceries.pdf");
    EXPECT_TRUE(opened(Url::file(inside).absoluteString));
    ASSERT_EQ(runner->runs.size(), 4u);
    EXPECT_EQ(runner->runs[0], (std::vector<std::string>{"xdg-open", "https://example.com/a?b=1"}));
    // The opener is given the resolved path instead of the file URL, hence the comparison with
    // realpath.
    EXPECT_EQ(runner->runs[3].at(1), *FileManager::shared().realpath(inside));

    // Other schemes, files elsewhere, and links leading out of the container are refused unrun.
    std::filesystem::create_symlink("/etc/hostname", FileManager::shared().tmp() + "/escape");
    // The container's root and a missing file are in the list too: the first is not inside itself,
    // the second has no real path.
    for (const std::string& refused : std::vector<std::string>{"file:///etc/hostname", Url::file(FileManager::shared().tmp() + "/escape").absoluteString,
                                Url::file(containerRoot()).absoluteString, "javascript:alert(1)", "rellumo://open",
                                "ftp://example.com/x", Url::file(containerRoot() + "/missing").absoluteString})
        EXPECT_FALSE(opened(refused)) << refused;
    // Still the four runs from above, so the refusals came before any program was started.
    EXPECT_EQ(runner->runs.size(), 4u);

    // Replaces the whole set, so xdg-open is gone and gio has to take over.
    runner->installed = {"gio"};
    EXPECT_TRUE(opened("https://example.com/"));
    EXPECT_EQ(runner->runs.back(), (std::vector<std::string>{"gio", "open", "https://example.com/"}));
    // The program is found and run but fails, and open must pass on that result, not the mere
    // start.
    runner->answers["gio"] = {4, "", "no handler"};
    EXPECT_FALSE(opened("https://example.com/"));
    runner->installed.clear();
    EXPECT_FALSE(opened("https://example.com/"));
}

TEST_F(DesktopSystemServicesTest, PrintsThroughLpAsAnArgumentVector) {
    runner->installed = {"lp"};
    const std::string pdf = madeFile("Job.pdf");
    std::optional<Result<PrintOutcome>> outcome;
    // Shell syntax in the job's name has to arrive unchanged as a single argument. The greyscale
    // flag is what adds the -o pair; the second job below goes without both.
    services->print({pdf, u"Job; rm -rf ~ $(x)", u"", true, 3}, [&](Result<PrintOutcome> r) { outcome = std::move(r); });
    runUntilIdle();
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_EQ((*outcome)->kind, PrintOutcome::Kind::Printed);
    EXPECT_EQ(runner->runs.at(0), (std::vector<std::string>{"lp", "-t", "Job; rm -rf ~ $(x)", "-o",
                                                            "print-color-mode=monochrome", "--", pdf}));

    // The line break at the end must be missing from the description checked below.
    runner->answers["lp"] = {1, "", "lp: Error - no default destination available.\n"};
    outcome.reset();
    services->print({pdf, u"Job", u"", false, 1}, [&](Result<PrintOutcome> r) { outcome = std::move(r); });
    runUntilIdle();
    ASSERT_TRUE(outcome);
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(utf8(outcome->error().localizedDescription),
              "The pages could not be printed: lp: Error - no default destination available.");
    EXPECT_EQ(runner->runs.at(1), (std::vector<std::string>{"lp", "-t", "Job", "--", pdf}));
}

TEST_F(DesktopSystemServicesTest, WithoutLpThePdfIsSavedWhereTheUserPicksUnderTheDocumentsName) {
    const std::string pdf = madeFile("Job.pdf");
    // The dialog's answer is posted as well, so asking, reading and saving all happen before
    // runUntilIdle returns and outcome is set.
    auto print = [&](std::u16string documentName) {
        std::optional<Result<PrintOutcome>> outcome;
        services->print({pdf, u"Rellumo", std::move(documentName), false, 2},
                        [&](Result<PrintOutcome> r) { outcome = std::move(r); });
        runUntilIdle();
        return *outcome;
    };
    // The dialog starts in the documents folder, at the document's name.
    EXPECT_EQ(services->documentsFolder(), home + "/Papers");
    chosen = home + "/Papers/Groceries.pdf";
    auto first = print(u"Groceries");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, PrintOutcome::Kind::Saved);
    EXPECT_EQ(first->savedPath, home + "/Papers/Groceries.pdf");
    EXPECT_EQ(*FileManager::shared().read(first->savedPath), *FileManager::shared().read(pdf));
    // A name already taken is not offered again; what the user picks is overwritten, as they confirmed.
    std::ofstream(home + "/chosen.pdf") << "old";
    // Groceries.pdf exists since the first print, so the dialog is offered "Groceries 2.pdf",
    // while the user picks this other file.
    chosen = home + "/chosen.pdf";
    auto second = print(u"Groceries");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->savedPath, home + "/chosen.pdf");
    EXPECT_EQ(*FileManager::shared().read(second->savedPath), *FileManager::shared().read(pdf));
    // Without a document the job's name is the file's; a name with a folder in it stays one name.
    (void)print(u"");
    (void)print(u"../a/b");
    // One question for each print so far. In the last, "../a/b.pdf" has its slashes turned into
    // dashes and gets "Untitled" in front because it starts with a dot.
    EXPECT_EQ(asked, (std::vector<std::string>{home + "/Papers/Groceries.pdf", home + "/Papers/Groceries 2.pdf",
                                               home + "/Papers/Rellumo.pdf", home + "/Papers/Untitled..-a-b.pdf"}));

    // Cancelled: nothing is saved; a relative answer is no place.
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("x.pdf")}) {
        chosen = answer;
        auto cancelled = print(u"Groceries");
        ASSERT_TRUE(cancelled);
        // Cancelling is an outcome, not an error: the result itself holds a value.
        EXPECT_EQ(cancelled->kind, PrintOutcome::Kind::Cancelled);
    }
    // This name was suggested several times but never picked, so suggesting one must not create
    // the file.
    EXPECT_FALSE(std::filesystem::exists(home + "/Papers/Groceries 2.pdf"));

    // A place that cannot be written fails with the reason.
    chosen = home + "/missing/Groceries.pdf";
    // The folder does not exist and saving does not make it, so the write's own error comes
    // through.
    auto failed = print(u"Groceries");
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().localizedDescription.empty());
    EXPECT_TRUE(runner->runs.empty());
}

TEST_F(DesktopSystemServicesTest, ThereIsAMailProgramOnlyWithAnOpenerAndAProgramForMailtoAddresses) {
    const std::string data = containerRoot() + "/data";
    std::filesystem::create_directories(data + "/applications");
    // The search paths all lead into the test's container, so a mail program installed on the
    // machine cannot change the result.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_DATA_DIRS", (containerRoot() + "/no-data").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (containerRoot() + "/no-config").c_str(), 1);
    runner->installed = {"gio"};
    EXPECT_FALSE(services->hasMailProgram());
    // Adds the missing half while the services are already in use; the next check passes only if
    // nothing was remembered from the one before.
    std::ofstream(data + "/applications/mail.desktop")
        << "[Desktop Entry]\nType=Application\nExec=mail %u\nMimeType=x-scheme-handler/mailto;\n";
    EXPECT_TRUE(services->hasMailProgram());
    // The other half alone: a handler is there, but no opener to reach it.
    runner->installed.clear();
    EXPECT_FALSE(services->hasMailProgram());
    EXPECT_TRUE(runner->runs.empty());
    // Reached even when a check above fails, since EXPECT goes on with the test where ASSERT would
    // leave it.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) unsetenv(variable);
}

TEST_F(DesktopSystemServicesTest, MailGoesToTheMailProgramAsAnAddressOrADraftFile) {
    runner->installed = {"xdg-open"};
    MailMessage message;
    message.to = {u"ann@example.com"};
    message.subject = u"Groceries";
    message.body = u"- milk";
    std::optional<Result<void>> result;
    services->composeMail(message, [&](Result<void> r) { result = std::move(r); });
    runUntilIdle();
    ASSERT_TRUE(result && *result);
    // The address is percent-encoded: "@" becomes %40 and the space after the dash %20.
    EXPECT_EQ(runner->runs.at(0).at(1), "mailto:ann%40example.com?subject=Groceries&body=-%20milk");

    // Three thousand characters are too many for an address, so the same message now takes the
    // draft's way.
    message.body = std::u16string(3000, u'x');
    result.reset();
    services->composeMail(message, [&](Result<void> r) { result = std::move(r); });
    runUntilIdle();
    ASSERT_TRUE(result && *result);
    const std::string draft = runner->runs.at(1).at(1);
    EXPECT_EQ(std::filesystem::path(draft).filename(), "Groceries.eml");
    // A match at position 0 means the draft's path begins with the resolved temporary folder.
    EXPECT_EQ(draft.rfind(*FileManager::shared().realpath(FileManager::shared().tmp()), 0), 0u);
    auto bytes = FileManager::shared().read(draft);
    ASSERT_TRUE(bytes);
    // This header marks the message as not yet sent, so that mail programs that know it open it
    // for editing.
    EXPECT_NE(std::string(bytes->begin(), bytes->end()).find("X-Unsent: 1\r\n"), std::string::npos);

    // The short text fits an address again, but no opener is left; open's false must reach the
    // caller as an error.
    runner->installed.clear();
    result.reset();
    message.body = u"short";
    services->composeMail(message, [&](Result<void> r) { result = std::move(r); });
    runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
}

}  // namespace
}  // namespace platform
