#pragma once
// Folders and files of the tests' own, in the system's temporary folder.

#include <string>

namespace platform {

// A new empty folder whose name starts with `prefix`; throws when none can be made.
std::string makeTemporaryFolder(const std::string& prefix);

// The bytes a file holds; empty when it cannot be read.
std::string fileContents(const std::string& path);

}  // namespace platform
