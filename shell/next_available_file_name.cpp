/*
 * Finds a free file name by asking the file manager about one candidate after another; nothing is
 * created, so the name is not reserved.
 */
#include "shell/next_available_file_name.hpp"

#include "platform/foundation/file_manager.hpp"

namespace shell {
namespace {

std::string withExtension(std::string name, std::string_view extension) {
    if (extension.empty()) return name;
    return name + "." + std::string(extension);
}

}  // namespace

std::string getNextAvailableFileName(std::string_view base, std::string_view extension) {
    const platform::FileManager& files = platform::FileManager::shared();
    std::string candidate = withExtension(std::string(base), extension);
    // With "a.txt" and "a-1.txt" taken, n = 2 gives "a-2.txt" and the loop ends.
    for (unsigned long long n = 1; files.stat(candidate).exists; ++n)
        candidate = withExtension(std::string(base) + "-" + std::to_string(n), extension);
    return candidate;
}

}  // namespace shell
