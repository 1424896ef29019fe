/*
 * Makes uniquely named folders and reads whole files back as unaltered bytes.
 */
#include "platform/testing/temporary_files.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

std::string makeTemporaryFolder(const std::string& prefix) {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer: prefix "a" may give
    // "/tmp/a-k3Zq9P".
    auto pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("cannot make a temporary folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    return pattern;
}

std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace platform
