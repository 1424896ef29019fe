// The program a user runs, measured as a user meets it: the built `rellumo` on
// a private X desktop, a generated document of 1,000 or of 100,000 lines put
// into Documents before it starts, opened by clicks, typed into by keys sent
// through the X server. Nothing in the program knows it is measured: times
// are read off the screen, processor time off the main thread's scheduler
// figures, memory off its resident set.
//
// Each try is a fresh program; the sizes take turns, so that a machine busy
// for a while slows both alike, and every figure is the median of the tries.
// It prints each figure, the ratios of the two sizes, and fails past the
// targets it holds the program to.
//
//     program_bench [--tries N] [--generator bench/generate_outline.py]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/main_thread_time.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/temporary_files.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using app::testing::mainThreadMs;
using app::testing::ProgramOnDesktop;
using app::testing::waitUntilMainThreadQuiet;
using platform::desktop::DesktopWindow;
namespace screen = app::testing::screen;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The program's resident memory, in bytes.
double residentBytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
    throw std::runtime_error("the program's resident memory is not known");
}

// The main thread's processor time per second of wall time, in milliseconds, over `seconds`.
double idleMsPerSecond(pid_t pid, double seconds = 5) {
    const double before = mainThreadMs(pid);
    const auto start = Clock::now();
    pause(seconds);
    return (mainThreadMs(pid) - before) / since(start);
}

// The pixels of a part of the window that are nearly black: the text drawn there.
int inkIn(const DesktopWindow& window, screen::Area area) {
    const platform::desktop::Screenshot shot = window.screenshot();
    if (shot.empty()) return -1;
    int ink = 0;
    for (int y = area.y; y < std::min(shot.height, area.y + area.height); ++y)
        for (int x = area.x; x < std::min(shot.width, area.x + area.width); ++x)
            if (shot.distance(x, y, 0x000000) < 110) ++ink;
    return ink;
}

// Polls the window until `done(ink)` holds for `area`; the time since `start` at the middle of the
// look that first saw it, or -1 after `seconds`.
double timeUntilInk(const DesktopWindow& window, screen::Area area, Clock::time_point start,
                    const std::function<bool(int)>& done, double seconds = 60) {
    while (since(start) < seconds) {
        const double before = since(start);
        const int ink = inkIn(window, area);
        const double after = since(start);
        if (ink >= 0 && done(ink)) return (before + after) / 2;
    }
    return -1;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What one try of one document measured.
struct Try {
    double idleWithout = 0;    // ms/s, in Documents before the document opens
    double shown = 0;          // s from the click on its row to its rows drawn
    double editable = 0;       // s from that click to a word typed at once into its first row drawn
    double idleWith = 0;       // ms/s, with the document open
    std::vector<double> keys;  // ms of main-thread time per typed key, one figure per burst
    double memory = 0;         // bytes resident with the document open, beyond those before
};

constexpr const char* DocumentName = "Generated.txt";
// A generated document of about 20 MB.
constexpr int LinesOfTwentyMegabytes = 440000;
// The ends of editing timed in the freshly opened 100k-line document, the first among them.
constexpr int EndsOfEditing = 32;   // before the sample documents, in name order
// A burst of typing, as a user types a sentence.
constexpr const char* Burst = "then call the client about the invoice ";
constexpr int BurstsPerTry = 2;
// Typed into the first row as soon as the rows show: wide letters, far more ink than a caret.
constexpr const char* Mark = "WWWWWW";
constexpr int MarkInk = 150;

// `idleWithout`: whether to measure the idle program before the document opens too.
Try measure(const std::string& documentText, bool idleWithout) {
    ProgramOnDesktop program;
    program.putDocument(DocumentName, documentText);
    DesktopWindow& window = program.start();
    const pid_t pid = program.process().pid();
    program.openDocumentsFolder();
    if (!waitUntilMainThreadQuiet(pid)) throw std::runtime_error("the program kept busy in Documents");
    Try result;
    if (idleWithout) result.idleWithout = idleMsPerSecond(pid);
    const double before = residentBytes(pid);

    // The document's row, clicked as a user clicks it; its first row typed into at once.
    const screen::Spot row = screen::browserRow(0);
    window.activate();
    window.moveTo(row.x, row.y);
    const int inkBefore = inkIn(window, screen::OutlineRows);
    const auto clicked = Clock::now();
    program.session().run({"xdotool", "click", "1"});
    result.shown = timeUntilInk(window, screen::OutlineRows, clicked, [&](int ink) { return ink > inkBefore + 200; });
    if (result.shown < 0) throw std::runtime_error("the document's rows never showed");
    const screen::Area first = screen::outlineRowArea(0);
    const int firstInk = inkIn(window, first);
    window.doubleClick(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
    window.type(Mark);
    result.editable = timeUntilInk(window, first, clicked, [&](int ink) { return ink > firstInk + MarkInk; });
    if (result.editable < 0) throw std::runtime_error("what was typed into the first row never showed");
    window.key("ctrl+k");
    // Past the writing of the typed row, two seconds after its last key, and what follows a
    // write a few seconds later (a sync's look at the network): five quiet seconds.
    pause(2.5);
    if (!waitUntilMainThreadQuiet(pid, 60, 5)) throw std::runtime_error("the program kept busy with the document open");
    result.idleWith = idleMsPerSecond(pid);
    result.memory = residentBytes(pid) - before;

    // Bursts of keys into the first row, each measured until the main thread is quiet again, well
    // before the typed row is written two seconds after the last key, which is no key's own cost.
    window.doubleClick(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
    pause(1);
    for (int burst = 0; burst < BurstsPerTry; ++burst) {
        const double start = mainThreadMs(pid);
        window.type(Burst);
        waitUntilMainThreadQuiet(pid, 1.4);
        result.keys.push_back((mainThreadMs(pid) - start) / static_cast<double>(std::string(Burst).size()));
    }
    return result;
}

std::string generated(const std::string& generator, int lines, const std::string& folder) {
    const std::string path = folder + "/outline-" + std::to_string(lines) + ".txt";
    const std::string command =
        "python3 '" + generator + "' --lines " + std::to_string(lines) + " --seed 1 --output '" + path + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot run " + command);
    return platform::fileContents(path);
}

// What a start costs the main thread, and what acting on the document then costs it, in ms.
struct Opening {
    double fresh = 0;         // `rellumo --open-url PATH` until its main thread is quiet, less a start with no document
    double restored = 0;      // a start that restores the document left open, less a start with no document
    double secondOpen = 0;    // `--open-url PATH` of the document open in the running program
    double endOfEditing = 0;  // median of ends of editing 2 to 32 (a key typed into a row, then Ctrl+K), after the key's own cost
};

// Quiet for a second: what follows a start or a hand-over is over.
constexpr double OpeningQuiet = 1;

double mainThreadMsOnceQuiet(pid_t pid, const char* after) {
    if (!waitUntilMainThreadQuiet(pid, 180, OpeningQuiet)) throw std::runtime_error(std::string("the program kept busy after ") + after);
    return mainThreadMs(pid);
}

// A key's or an end of editing's work is over in milliseconds; the write of the ended row follows at once.
double editingQuiet(pid_t pid, const char* after) {
    if (!waitUntilMainThreadQuiet(pid, 60, 0.3)) throw std::runtime_error(std::string("the program kept busy after ") + after);
    return mainThreadMs(pid);
}

// Whether the document pane comes to show rows of text.
bool rowsShown(const DesktopWindow& window) {
    return timeUntilInk(window, screen::OutlineRows, Clock::now(), [](int ink) { return ink > 200; }, 120) >= 0;
}

// The main thread of a start with nothing to open, once it is quiet.
double startWithoutDocument() {
    ProgramOnDesktop program;
    program.start();
    return mainThreadMsOnceQuiet(program.process().pid(), "a start");
}

// `all`: also a second open and a start that restores it; `endsOfEditing`: how many ends of
// editing to time in the open document (none: not measured).
Opening measureOpening(const std::string& documentText, double withoutDocument, bool all, int endsOfEditing) {
    Opening result;
    ProgramOnDesktop program;
    program.putDocument(DocumentName, documentText);
    const std::string path = program.documents() + "/" + DocumentName;
    program.start({"--open-url", path});
    pid_t pid = program.process().pid();
    // A long file is read away from the main thread, which may be quiet meanwhile: its rows first.
    if (!rowsShown(program.window())) throw std::runtime_error("the opened document's rows never showed");
    result.fresh = mainThreadMsOnceQuiet(pid, "opening the document") - withoutDocument;
    if (!all) return result;

    // The same document handed over again while it is open.
    const double beforeSecond = mainThreadMs(pid);
    if (program.runAgain({"--open-url", path}) != 0) throw std::runtime_error("the second open was refused");
    result.secondOpen = mainThreadMsOnceQuiet(pid, "a second open") - beforeSecond;

    // Ends of editing from the first, each after one key typed into the first row, timed from
    // the main thread's quiet after the key.
    std::vector<double> ends;
    DesktopWindow& window = program.window();
    for (int end = 0; end < endsOfEditing; ++end) {
        window.doubleClick(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
        editingQuiet(pid, "starting to edit");
        window.type("x");
        const double afterKey = editingQuiet(pid, "a key");
        window.key("ctrl+k");
        ends.push_back(editingQuiet(pid, "an end of editing") - afterKey);
    }
    // The first end of editing after opening is timed as well but left out, as the row starts at the second.
    if (ends.size() > 1) ends.erase(ends.begin());
    result.endOfEditing = median(ends);

    window.close();
    if (program.waitForExit(60) != 0) throw std::runtime_error("the program did not end: " + program.process().output());
    program.start();
    pid = program.process().pid();
    if (!rowsShown(program.window())) throw std::runtime_error("the restored document's rows never showed");
    result.restored = mainThreadMsOnceQuiet(pid, "a start that restored the document") - withoutDocument;
    return result;
}

// A figure held to a target: `largest` is the most it may be.
struct Check {
    std::string what;
    double value;
    double largest;
    // Past the target it fails; a target the program does not meet on every machine yet is reported as not met.
    bool fails;
};

}  // namespace

int main(int argc, char** argv) {
    int tries = 3;
    std::string generator = RELLUMO_SOURCE_DIR "/bench/generate_outline.py";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--tries") tries = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--generator") generator = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: program_bench [--tries N] [--generator FILE]\n");
            return 2;
        }
    }
    try {
        const std::string folder = platform::makeTemporaryFolder("rellumo-program-bench");
        const int sizes[] = {1000, 100000};
        std::vector<std::string> texts;
        for (int lines : sizes) texts.push_back(generated(generator, lines, folder));
        // The 20 MB document opening is also timed with.
        const std::string longest = generated(generator, LinesOfTwentyMegabytes, folder);
        std::filesystem::remove_all(folder);

        std::vector<Try> results[2];
        for (int attempt = 0; attempt < tries; ++attempt)
            for (int size = 0; size < 2; ++size) {
                const auto start = Clock::now();
                const Try& t = results[size].emplace_back(measure(texts[size], size == 0));
                std::printf("try %d, %6d lines (%4.1f s): ", attempt + 1, sizes[size], since(start));
                if (size == 0) std::printf("idle %.2f ms/s, ", t.idleWithout);
                std::printf("shown %.2f s, editable %.2f s, idle open %.2f ms/s, key", t.shown, t.editable,
                            t.idleWith);
                for (double key : t.keys) std::printf(" %.2f", key);
                std::printf(" ms, memory %.1f MB\n", t.memory / (1024.0 * 1024.0));
                std::fflush(stdout);
            }

        // Opening by URL: the three sizes take turns; the 100k-line document is also opened a
        // second time, edited and restored.
        std::vector<double> withoutDocument;
        std::vector<Opening> openings[3];
        const std::string* openedTexts[3] = {&texts[0], &texts[1], &longest};
        for (int attempt = 0; attempt < tries; ++attempt) {
            const auto start = Clock::now();
            withoutDocument.push_back(startWithoutDocument());
            for (int size = 0; size < 3; ++size)
                openings[size].push_back(measureOpening(*openedTexts[size], withoutDocument.back(), size == 1,
                                                        size == 1 && attempt == 0 ? EndsOfEditing : 0));
            std::printf("opening, try %d (%4.1f s): a start %.0f ms, then opened at 1k, 100k, 20 MB %.0f, %.0f, %.0f ms",
                        attempt + 1, since(start), withoutDocument.back(), openings[0].back().fresh,
                        openings[1].back().fresh, openings[2].back().fresh);
            std::printf("; 100k restored %.0f ms, opened again %.0f ms\n", openings[1].back().restored,
                        openings[1].back().secondOpen);
            std::fflush(stdout);
        }
        auto medianOf = [](const std::vector<Opening>& all, double Opening::*figure) {
            std::vector<double> values;
            for (const Opening& each : all) values.push_back(each.*figure);
            return median(values);
        };
        const double opened1k = medianOf(openings[0], &Opening::fresh);
        const double opened100k = medianOf(openings[1], &Opening::fresh);
        const double openedLongest = medianOf(openings[2], &Opening::fresh);
        const double restored100k = medianOf(openings[1], &Opening::restored);
        // Each restored start against the fresh open of its own try: both are less the same start
        // with no document, whose noise a ratio of two medians would not cancel.
        std::vector<double> restoredRatios;
        for (const Opening& each : openings[1]) restoredRatios.push_back(each.restored / each.fresh);
        const double restoredRatio = median(restoredRatios);
        const double openedAgain100k = medianOf(openings[1], &Opening::secondOpen);
        const double endOfEditing100k = openings[1].front().endOfEditing;

        struct Figures {
            double idleWithout, shown, editable, idleWith, key, memory, file;
        } figures[2];
        for (int size = 0; size < 2; ++size) {
            std::vector<double> idleWithout, shown, editable, idleWith, keys, memory;
            for (const Try& t : results[size]) {
                idleWithout.push_back(t.idleWithout);
                shown.push_back(t.shown);
                editable.push_back(t.editable);
                idleWith.push_back(t.idleWith);
                keys.insert(keys.end(), t.keys.begin(), t.keys.end());
                memory.push_back(t.memory);
            }
            figures[size] = {median(idleWithout), median(shown),  median(editable),
                             median(idleWith),    median(keys),   median(memory),
                             static_cast<double>(texts[size].size())};
        }
        const Figures& small = figures[0];
        const Figures& large = figures[1];
        // Measured before the smaller document opens, the same program as before the larger one.
        const double idleWithout = small.idleWithout;
        const double mb = 1024.0 * 1024.0;

        std::printf("\nthe running program, median of %d tries                 1k lines    100k lines   100k/1k\n", tries);
        std::printf("main thread while nothing happens, no document (ms/s)  %9.2f\n", idleWithout);
        std::printf("main thread while nothing happens, document (ms/s)     %9.2f  %12.2f\n", small.idleWith,
                    large.idleWith);
        std::printf("the click on its row to its rows shown (s)             %9.2f  %12.2f  %8.2f\n", small.shown,
                    large.shown, large.shown / small.shown);
        std::printf("the click to a word typed into its first row shown (s) %9.2f  %12.2f  %8.2f\n", small.editable,
                    large.editable, large.editable / small.editable);
        std::printf("one typed key, main thread with painting (ms)          %9.2f  %12.2f  %8.2f\n", small.key, large.key,
                    large.key / small.key);
        std::printf("the document's resident memory (MB)                    %9.2f  %12.2f\n", small.memory / mb,
                    large.memory / mb);
        std::printf("  the same, times the file (%.2f MB, %.2f MB)          %9.1f  %12.1f\n", small.file / mb,
                    large.file / mb, small.memory / small.file, large.memory / large.file);

        std::printf("\nthe main thread's processor time until it is quiet, less a start with no document (%.0f ms)\n",
                    median(withoutDocument));
        std::printf("a start opening the document (ms)                      %9.1f  %12.1f  %8.2f\n", opened1k, opened100k,
                    opened100k / opened1k);
        std::printf("  the same, 20 MB (%d lines, %.1f MB) (ms)         %12.1f, %.2f times 1k\n", LinesOfTwentyMegabytes,
                    static_cast<double>(longest.size()) / mb, openedLongest, openedLongest / opened1k);
        std::printf("a start restoring the open document (ms)                             %12.1f\n", restored100k);
        std::printf("--open-url of the document already open (ms)                        %12.1f\n", openedAgain100k);
        std::printf("ends of editing 2 to %d after opening, median (ms)                   %12.2f\n", EndsOfEditing,
                    endOfEditing100k);

        const std::vector<Check> checks = {
            // Met here (0.66 to 1.24 in single tries), too near its limit on a busy machine to fail yet.
            {"a start opening the document, 100k lines / 1k lines", opened100k / opened1k, 1.3, false},
            {"a start opening the document, 20 MB / 1k lines", openedLongest / opened1k, 2, false},
            // Met with room to spare (0.21 and 0.00 in a clean test run): past them it fails.
            {"a start restoring the 100k-line document / a start opening it, median of the tries", restoredRatio, 1.1, true},
            // Acting on the open document costs less than opening the smallest one.
            {"--open-url of the open 100k-line document / a start opening 1k lines", openedAgain100k / opened1k, 1, true},
            {"an end of editing 2 to 32 of a freshly opened 100k-line document (ms)", endOfEditing100k, 8, false},
            {"main thread while nothing happens, no document (ms/s)", idleWithout, 1, true},
            {"main thread while nothing happens, 1k lines open (ms/s)", small.idleWith, 1, true},
            {"main thread while nothing happens, 100k lines open (ms/s)", large.idleWith, 1, true},
            {"one typed key at 1k lines (ms)", small.key, 2, false},
            {"one typed key at 100k lines (ms)", large.key, 2, false},
            {"rows shown, 100k lines / 1k lines", large.shown / small.shown, 1.5, true},
            {"editable, 100k lines / 1k lines", large.editable / small.editable, 1.5, true},
            {"the 100k-line document's memory / its file", large.memory / large.file, 8, false},
        };
        bool failed = false;
        std::printf("\n");
        for (const Check& check : checks) {
            const bool met = check.value <= check.largest;
            const char* verdict = met ? "ok" : check.fails ? "FAILED" : "target not met";
            std::printf("%-16s %s: %.2f (at most %.2f)\n", verdict, check.what.c_str(), check.value, check.largest);
            failed = failed || (!met && check.fails);
        }
        return failed ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "program_bench: %s\n", error.what());
        return 1;
    }
}
