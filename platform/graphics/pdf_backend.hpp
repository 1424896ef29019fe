#pragma once
// What writes PDF files: the drawing back end gives a writer per file,
// whose pages are drawn through a Context in points, origin top left.
// The graphics environment carries one; without a drawing back end there
// is none.

#include <memory>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/graphics/context.hpp"

namespace platform {

class PdfWriter {
public:
    virtual ~PdfWriter();
    // Ends the current page, if any, and starts one of this size.
    virtual void beginPage(Size size) = 0;
    // The current page's; valid until the next page begins.
    virtual Context& context() = 0;
    // Ends the last page and puts the file in place.
    virtual Result<void> finish() = 0;
};

class PdfBackend {
public:
    virtual ~PdfBackend();
    // Nothing appears at `path` until the writer finishes.
    virtual Result<std::unique_ptr<PdfWriter>> open(const std::string& path) const = 0;
};

}  // namespace platform
