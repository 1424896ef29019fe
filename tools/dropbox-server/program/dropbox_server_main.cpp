// dropbox-server --root DIR [--port N]: serves DIR as a Dropbox account on
// 127.0.0.1, so the app's sync can be tried without an account. Point the
// app's Dropbox addresses at the printed URL.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/dropbox-server/dropbox_server.hpp"

namespace {

constexpr const char* kUsage = "usage: dropbox-server --root DIR [--port N]\n";

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--root" || option == "--port") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (option == "--root") {
                root = value;
            } else {
                char* end = nullptr;
                const long n = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end || n < 0 || n > 65535) {
                    std::cerr << "dropbox-server: --port needs a number from 0 to 65535\n" << kUsage;
                    return 2;
                }
                port = static_cast<int>(n);
            }
        } else {
            const bool known = option == "--root" || option == "--port";
            std::cerr << "dropbox-server: " << option << (known ? " needs a value\n" : ": unknown argument\n") << kUsage;
            return 2;
        }
    }
    if (root.empty()) {
        std::cerr << "dropbox-server: --root is required\n" << kUsage;
        return 2;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);   // the server's threads inherit the mask

    // A mistyped root would otherwise serve an empty account.
    tools::DropboxServer server;
    if (!server.serveFolder(root)) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(root, ec);
        std::cerr << "dropbox-server: --root " << root << (exists ? ": not a folder\n" : ": no such folder\n") << kUsage;
        return 2;
    }
    if (!server.start(port)) {
        std::cerr << "dropbox-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "Serving " << root << " at " << server.baseUrl() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
