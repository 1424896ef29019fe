// The reminders file, as another program or an older version may have left it.
#include "platform/services/reminders/reminders_file.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace platform {

// A file that reads writes back as a file that reads to the same lists and reminders.
RELLUMO_FUZZ_TARGET(reminders_file, "platform/services/reminders") {
    const std::optional<RemindersFile> file = RemindersFile::parse(input);
    if (!file) return;
    const std::optional<RemindersFile> again = RemindersFile::parse(file->serialize());
    FUZZ_EXPECT(again.has_value());
    if (!again) return;
    FUZZ_EXPECT(again->calendars().size() == file->calendars().size());
    FUZZ_EXPECT(again->reminders().size() == file->reminders().size());
}

}  // namespace platform
