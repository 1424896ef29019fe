#pragma once
// How a print job is described to the print service.

#include <string>

namespace platform {

struct PrintInfo {
    enum class OutputType { General, Grayscale };
    OutputType outputType = OutputType::General;
    std::u16string jobName;
    // What a copy of the pages saved instead of printed is called; the job's name when empty.
    std::u16string documentName{};
};

// Pages of a job, from 1, both ends included.
struct PageRange {
    int first = 1, last = 1;
    friend bool operator==(const PageRange&, const PageRange&) = default;
};

}  // namespace platform
