// Odd input from a desktop user's files and other programs: a document that
// is a link to a file elsewhere handed to the program again, a document whose
// name is not UTF-8 with an alarm, a reminders file another program wrote
// with odd bytes, its folder moved away and made again, and silent programs
// holding every place of the program's socket.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"
#include "app/testing/user_steps.hpp"
#include "platform/testing/desktop/notification_service_stand_in.hpp"
#include "platform/testing/temporary_files.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using platform::desktop::NotificationServiceStandIn;
using platform::desktop::Screenshot;
using screen::rowShowsText;

bool showsText(const Screenshot& shot, const screen::Area& area) {
    return shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A document in Documents that is a link to a file elsewhere, handed to the program again as
// the link or as the file it leads to: it opens as it is, with no question whether to replace
// it with itself, and what is typed into it reaches the file elsewhere.
TEST(DesktopOddInput, ADocumentThatLinksElsewhereHandedOverAgainOpensAndStaysTheLink) {
    ProgramOnDesktop program;
    const std::string elsewhere = program.container() + "/Elsewhere/Plan.txt";
    writeFile(elsewhere, "Plan:\n\t- draft\n");
    fs::create_directories(program.documents());
    fs::create_symlink(elsewhere, program.documents() + "/Plan.txt");
    program.start();
    program.openDocumentsFolder();
    auto& window = program.window();

    for (const std::string& handed : {program.documents() + "/Plan.txt", elsewhere}) {
        SCOPED_TRACE(handed);
        EXPECT_EQ(program.runAgain({"--open-url", handed}), 0) << program.process().output();
        EXPECT_TRUE(platform::desktop::eventually([&] { return window.title() == "Plan \u2014 Rellumo"; }))
            << window.title();
        window.waitUntilStill();
        EXPECT_FALSE(showsText(window.screenshot(), screen::AlertMessage)) << "asked to replace the file with itself";
        EXPECT_TRUE(fs::is_symlink(program.documents() + "/Plan.txt"));
    }
    window.doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    window.waitUntilStill();
    window.type(" today");
    window.key("ctrl+k");
    window.waitUntilStill();
    EXPECT_TRUE(platform::desktop::eventually(
        [&] { return platform::fileContents(elsewhere) == "Plan:\n\t- draft today\n"; }))
        << platform::fileContents(elsewhere);
    EXPECT_TRUE(fs::is_symlink(program.documents() + "/Plan.txt"));
    EXPECT_FALSE(fs::exists(program.documents() + "/Plan-1.txt"));
}

// A document whose name is Latin-1, not UTF-8: its alarm's "Check" on the desktop opens that
// document, filtered to the item, and no other path.
TEST(DesktopOddInput, TheAlarmOfADocumentWhoseNameIsNotUtf8OpensThatDocument) {
    ProgramOnDesktop program;
    NotificationServiceStandIn service(program.session());
    program.putDocument("Caf\xE9.txt", "Errands:\n\t- not yet paid rent\n\t- Call Ann or Bob\n\t- buy milk\n");
    program.start();
    testing::useNotificationsForAlarms(program);
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    ASSERT_TRUE(platform::desktop::eventually([&] { return program.window().title().starts_with("Caf"); }))
        << program.window().title();
    ASSERT_TRUE(program.window().waitForScreen([](const Screenshot& shot) { return rowShowsText(shot, 1); }));
    const Clock::time_point due = testing::typeAlarmOnRow(program, 1);
    ASSERT_NE(program.document("Caf\xE9.txt").find("rent @alarm("), std::string::npos)
        << program.document("Caf\xE9.txt");
    // Another document shown, so that only the alarm can show this one again.
    program.openDocumentRow(1);
    program.window().minimize();

    const double wait = std::max(0.0, std::chrono::duration<double>(due - Clock::now()).count()) + 30;
    ASSERT_TRUE(service.waitForNotifications(1, wait)) << program.process().output();
    service.invokeAction(service.notifications().front().id, "check");
    EXPECT_TRUE(program.window().waitForScreen([](const Screenshot& shot) {
        return rowShowsText(shot, 0) && rowShowsText(shot, 1) && !rowShowsText(shot, 2);
    })) << "the document was not opened filtered to the item";
    EXPECT_NE(program.window().title().find("Caf"), std::string::npos) << program.window().title();
    EXPECT_EQ(program.document("Caf\xE9.txt").substr(0, 8), "Errands:");
}

constexpr const char* PayRent = "Errands:\n\t- pay rent @alarm(2030-01-07 09:00)\n\t\tbring the form \n";

// Another program's reminders: one the program only reads, holding a backspace and a form feed,
// a byte that is not UTF-8 and a note ending in a blank, and one of the open document's item.
std::string remindersFile(const std::string& payRentStatus) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
           "X-RELLUMO-LIST;X-RELLUMO-ID=L1;X-RELLUMO-SOURCE=Local:Nodewick\r\n"
           "BEGIN:VTODO\r\nUID:odd\b1\r\nSUMMARY:call\fAnn \xE9t\xE9\r\nDESCRIPTION:keys \r\nX-RELLUMO-LIST-ID:L1\r\n"
           "STATUS:NEEDS-ACTION\r\nEND:VTODO\r\n"
           "BEGIN:VTODO\r\nUID:rent\r\nSUMMARY:pay rent\r\nX-RELLUMO-LIST-ID:L1\r\nDUE:20300107T090000\r\n" +
           payRentStatus + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

bool holds(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// Opening the document puts its item's reminder with the note the item now has: the file
// written keeps the other reminder's id and texts, and the note's blank at its end.
TEST(DesktopOddInput, TheRemindersFileWrittenBackKeepsWhatAnotherProgramWrote) {
    ProgramOnDesktop program;
    const std::string reminders = program.container() + "/Library/Reminders.ics";
    writeFile(reminders, remindersFile("STATUS:NEEDS-ACTION\r\n"));
    program.putDocument("Errands.txt", PayRent);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);

    ASSERT_TRUE(platform::desktop::eventually(
        [&] { return holds(platform::fileContents(reminders), "DESCRIPTION:bring the form"); }, 15))
        << platform::fileContents(reminders);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string written = platform::fileContents(reminders);
    EXPECT_TRUE(holds(written, "UID:odd\\b1\r\n")) << written;
    EXPECT_TRUE(holds(written, "SUMMARY:call\\fAnn \xE9t\xE9\r\n")) << written;
    EXPECT_TRUE(holds(written, "DESCRIPTION:keys \r\n")) << written;
    EXPECT_TRUE(holds(written, "DESCRIPTION:bring the form \r\n")) << written;
    EXPECT_TRUE(holds(written, "UID:rent\r\n")) << written;
}

// The reminders folder moved away and made again (as a backup tool restores it): a reminder
// another program then marks completed still marks the item done.
TEST(DesktopOddInput, AReminderCompletedAfterItsFolderWasMadeAgainMarksTheItemDone) {
    ProgramOnDesktop program;
    const std::string library = program.container() + "/Library";
    const std::string reminders = library + "/Reminders.ics";
    writeFile(reminders, remindersFile("STATUS:NEEDS-ACTION\r\n"));
    program.putDocument("Errands.txt", PayRent);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    auto& window = program.window();
    ASSERT_TRUE(platform::desktop::eventually(
        [&] { return holds(platform::fileContents(reminders), "DESCRIPTION:bring the form"); }, 15));

    fs::rename(library, library + ".old");
    fs::copy(library + ".old", library, fs::copy_options::recursive);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::string completed = platform::fileContents(reminders);
    const std::string open = "STATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR";
    ASSERT_TRUE(holds(completed, open)) << completed;
    completed.replace(completed.find(open), open.size(),
                      "STATUS:COMPLETED\r\nCOMPLETED:20300107T080000Z\r\nEND:VTODO\r\nEND:VCALENDAR");
    writeFile(reminders + ".new", completed);
    fs::rename(reminders + ".new", reminders);

    // Each row laid out again looks at its reminder.
    bool wide = false;
    EXPECT_TRUE(platform::desktop::eventually(
        [&] {
            window.resize(wide ? 1100 : 1040, 800);
            wide = !wide;
            window.waitUntilStill();
            return holds(program.document("Errands.txt"), "pay rent @done");
        },
        20))
        << program.document("Errands.txt");
}

// Silent programs hold every place of the running program's socket: a start handing a URL over
// waits for a place and the URL arrives.
TEST(DesktopOddInput, AHandOverWaitsForAPlaceSilentProgramsHold) {
    ProgramOnDesktop program;
    program.start();
    program.openDocumentsFolder();
    const std::string runtime = program.session().environment().at("XDG_RUNTIME_DIR");
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator(runtime + "/rellumo"))
        if (entry.path().extension() == ".socket") sockets.push_back(entry.path().string());
    ASSERT_EQ(sockets.size(), 1u);
    std::vector<int> silent;
    for (int i = 0; i < 32; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, sockets.front().c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        silent.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(program.runAgain({"--open-url", "rellumo://new/Held?body=-%20waited"}, 30), 0)
        << program.process().output();
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.document("Held.txt") == "- waited"; }))
        << program.document("Held.txt");
    for (int fd : silent) close(fd);
}

}  // namespace
}  // namespace app
