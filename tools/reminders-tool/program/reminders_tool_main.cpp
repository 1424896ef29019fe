// reminders-tool [--container DIR | --file PATH] list
// reminders-tool [--container DIR | --file PATH] complete ID-OR-TITLE...
// Stands in for the system's reminders app on Library/Reminders.ics: lists its
// reminders, or marks the named open ones completed. A running app sees the
// change at its next check of the file.

#include <iostream>
#include <string>
#include <vector>

#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "tools/reminders-tool/reminder_completion.hpp"

namespace {

int usage() {
    std::cerr << "usage: reminders-tool [--container DIR | --file PATH] list\n"
                 "       reminders-tool [--container DIR | --file PATH] complete ID-OR-TITLE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file, container;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--container" || option == "--file") && i + 1 < argc) {
            (option == "--container" ? container : file) = argv[++i];
        } else if (option.rfind("--", 0) == 0) {
            return usage();
        } else {
            words.push_back(option);
        }
    }
    if (words.empty() || (words[0] != "list" && words[0] != "complete") || (words[0] == "complete" && words.size() < 2) ||
        (words[0] == "list" && words.size() != 1) || (!file.empty() && !container.empty()))
        return usage();
    if (file.empty())
        file = platform::path::append(container.empty() ? platform::Container::defaultRoot() : container,
                                      "Library/Reminders.ics");

    auto& files = platform::FileManager::shared();
    std::string text;
    if (files.stat(file, true).exists) {
        auto bytes = files.read(file);
        if (!bytes) {
            std::cerr << "reminders-tool: cannot read " << file << ": " << platform::utf8(bytes.error().localizedDescription)
                      << "\n";
            return 1;
        }
        text.assign(bytes->begin(), bytes->end());
    }
    auto reminders = platform::RemindersFile::parse(text);
    if (!reminders) {
        std::cerr << "reminders-tool: " << file << " is not a reminders file; it is left as it is\n";
        return 1;
    }
    if (words[0] == "list") {
        std::cout << tools::describeReminders(*reminders);
        return 0;
    }

    std::vector<std::string> selectors(words.begin() + 1, words.end());
    auto outcome = tools::completeReminders(*reminders, selectors, platform::now());
    if (!outcome.unmatched.empty()) {
        for (const auto& s : outcome.unmatched) std::cerr << "reminders-tool: no open reminder is " << s << "\n";
        std::cerr << "reminders-tool: nothing was changed\n";
        return 1;
    }
    std::string written = reminders->serialize();
    auto saved = files.writeAtomically(
        file, platform::BytesView(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
    if (!saved) {
        std::cerr << "reminders-tool: cannot write " << file << ": " << platform::utf8(saved.error().localizedDescription)
                  << "\n";
        return 1;
    }
    for (const auto& r : outcome.completed) std::cout << "completed\t" << r.id << "\t" << platform::utf8(r.title) << "\n";
    return 0;
}
