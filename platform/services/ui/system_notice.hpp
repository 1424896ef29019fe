#pragma once
// What the system tells the user of work it did for the app (pages saved
// instead of printed, a print that failed, a file no program could show):
// an alert with one "OK" over what the key window shows on top.

#include <string>

namespace platform {

void presentSystemNotice(std::u16string title, std::u16string message);

}  // namespace platform
