// Printing and PDF export of a 10,000-line document with the real text
// engine and PDF writer: the PDF of the shown items (laid out into frames,
// each page drawn with its number, the file written) and the print job's
// pages (the print formatter's layout, each page drawn into the PDF handed
// to the print service). The program prints pages per second for both.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/document_pdf.hpp"
#include "document/printed_text.hpp"
#include "model/tree.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/pdf_document.hpp"
#include "platform/host/headless/headless_host.hpp"
#include "platform/ui/simple_text_print_formatter.hpp"

namespace {

using namespace platform;

// The generator and the closing printout both take their line count from here, so the rates
// printed are for the document that was built.
constexpr std::int64_t kLines = 10000;

// Projects of tasks with tags and notes, every line different.
std::u16string documentOf(std::int64_t lines) {
    std::string text;
    for (std::int64_t line = 0; line < lines; ++line) {
        const std::string n = std::to_string(line);
        switch (line % 10) {
        case 0: text += "Project " + n + ":\n"; break;
        case 4: text += "\tA note about item " + n + " that runs on for a while, long enough to wrap on a page\n"; break;
        case 7: text += "\t\t- task " + n + " @done(2024-05-01)\n"; break;
        default: text += "\t- task " + n + " @priority(" + std::to_string(line % 9 + 1) + ")\n"; break;
        }
    }
    return u16(text);
}

// The text is built on the first call and kept until the program ends, so both benchmarks lay out
// the same string. The sections point into the tree, so they are used only while it lives, inside
// the lambda.
const std::u16string& pageText() {
    static const std::u16string text = [] {
        model::Tree tree(documentOf(kLines));
        std::vector<model::Section*> shown = tree.enumeratorOfSubtreeSections().allObjects();
        return document::printedPageText(shown);
    }();
    return text;
}

std::map<std::string, double>& pagesPerSecond() {
    static std::map<std::string, double> rates;
    return rates;
}

// The counter's rate is worked out by the library from the time it measured itself, while the
// map's rate uses the caller's steady-clock seconds, so the two can differ. Without measured time
// no rate is stored.
void record(benchmark::State& state, const std::string& name, double pages, double seconds) {
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    if (seconds > 0) pagesPerSecond()[name] = pages / seconds;
}

std::string outputPath(const char* name) { return path::append(FileManager::shared().tmp(), name); }

void exportPdf(benchmark::State& state) {
    double pages = 0, seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto pdf = document::DocumentPdf::create(pageText(), outputPath("Bench.pdf"), Font::system(12));
        // Returning here skips record, so a failed export leaves no rate and main prints no line
        // for it.
        if (!pdf) return state.SkipWithError("the PDF could not be made");
        if (!pdf->finish()) return state.SkipWithError("the PDF could not be written");
        // Pages and seconds are both summed over the iterations, so the rate is the total of one
        // over the total of the other.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pages += pdf->pageCount();
    }
    record(state, "PDF export", pages, seconds);
}

void printPages(benchmark::State& state) {
    double pages = 0, seconds = 0;
    const Size paper{612, 792};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SimpleTextPrintFormatter formatter(pageText());
        formatter.setFont(Font::system(12));
        // The insets leave 612 - 72 - 72 = 468 across, so the maximum width of 432 is the tighter
        // limit. Font, insets and width are set before the pages are counted, since the count
        // depends on them.
        formatter.setContentInsets({72, 72, 72, 72});
        formatter.setMaximumContentWidth(432);
        const int count = formatter.pageCount(paper);
        auto pdf = PdfDocument::create(outputPath("Print.pdf"), paper);
        if (!pdf) return state.SkipWithError("the print PDF could not be made");
        for (int page = 0; page < count; ++page) {
            pdf->beginPage(paper);
            formatter.drawPage(page, pdf->context(), paper);
        }
        if (!pdf->close()) return state.SkipWithError("the print PDF could not be written");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pages += count;
    }
    record(state, "printing", pages, seconds);
}

BENCHMARK(exportPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(printPages)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // The real fonts without a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The host is made before any benchmark runs and stays in scope until the rates are printed.
    auto host = HeadlessHost::make({.device = "desktop", .resourcesDir = {}, .realText = true});
    if (!host) {
        std::fprintf(stderr, "no headless host: %s\n", utf8(host.error().localizedDescription).c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The map holds just the benchmarks that finished, in the order of their names.
    for (const auto& [name, rate] : pagesPerSecond())
        std::printf("%s of %lld lines: %.0f pages per second\n", name.c_str(), static_cast<long long>(kLines), rate);
    return 0;
}
