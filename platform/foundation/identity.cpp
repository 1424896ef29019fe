/*
 * Asks the system for the executable path and host name and reduces each to a plain name.
 */
#include "platform/foundation/identity.hpp"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/text.hpp"

namespace platform {

std::string processName() {
    // The kernel's record of the executable; the invocation name only when /proc is missing.
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string exe = n > 0 ? std::string(buffer, size_t(n)) : std::string(program_invocation_name);
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string bundleIdentifier() { return Bundle::main().identifier(); }

std::u16string deviceName() {
    // The last byte is never offered to gethostname, so the name stays terminated.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return u"localhost";
    return sanitizedDeviceName(buffer);
}

std::u16string sanitizedDeviceName(std::string_view hostName) {
    // Decoding comes first so that 0x80 to 0x9F match control characters, not bytes inside a UTF-8
    // sequence.
    std::u16string name = u16(hostName);
    for (char16_t& c : name)
        if (c == u'/' || c == u':' || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = u'-';
    return name;
}

}  // namespace platform
