/*
 * Reads a main thread's processor time from /proc, and samples it about every 50 ms to tell when
 * the thread has gone quiet.
 */
#include "app/testing/main_thread_time.hpp"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app::testing {

double mainThreadMs(pid_t pid) {
    // On Linux the main thread's id equals the process id, hence pid twice.
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat";
    std::ifstream in(path);
    unsigned long long nanoseconds = 0;
    if (!(in >> nanoseconds)) throw std::runtime_error("cannot read " + path + ": has the program ended?");
    return static_cast<double>(nanoseconds) / 1e6;
}

bool waitUntilMainThreadQuiet(pid_t pid, double seconds, double quiet) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::vector<std::pair<double, double>> samples;   // (time, processor time)
    while (since() < seconds) {
        const double now = since();
        samples.emplace_back(now, mainThreadMs(pid));
        while (samples.size() > 1 && samples[1].first <= now - quiet) samples.erase(samples.begin());
        // The erasing leaves in front the newest sample at least `quiet` old. With quiet 0.5 at
        // 0.62 s, samples from 0, 0.05, 0.10 and 0.15 on are cut to start at 0.10. Until one is
        // that old the answer cannot be true.
        if (samples.front().first <= now - quiet && samples.back().second - samples.front().second < 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace app::testing
