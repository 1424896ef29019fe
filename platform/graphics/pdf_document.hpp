#pragma once
// A PDF file drawn page by page: at 72 dpi, in points with the origin at
// the top left of each page. Written by the environment's PDF back end;
// the file appears, whole, when the document closes.

#include <memory>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/graphics/context.hpp"

namespace platform {

class PdfDocument {
public:
    // A US Letter page unless told otherwise; fails without a PDF back end
    // or when the file cannot be made.
    static Result<PdfDocument> create(std::string path, Size page = {612, 792});
    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;
    // Closes an open document; its error is lost, so callers close themselves.
    ~PdfDocument();

    // Starts a page, of the document's size when `size` is empty. Each page
    // starts with a fresh drawing state.
    void beginPage(Size size = {});
    // The current page's context; starts the first page when none has begun.
    Context& context();
    int pageCount() const;
    const std::string& path() const;
    // Ends the last page and writes the file; a document with no page gets
    // one empty page. Closing twice is an error.
    Result<void> close();

private:
    struct State;
    explicit PdfDocument(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
