/*
 * Builds a PDF through the back end of the current graphics environment, keeping track of whether
 * a page has begun and whether the document is still open. create() yields a document with no
 * page; beginPage() or the first context() call starts one, and close() passes on the writer's
 * result. A null writer in the shared State marks the document as closed.
 */
#include "platform/graphics/pdf_document.hpp"

#include "platform/foundation/text.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/pdf_backend.hpp"

namespace platform {

PdfWriter::~PdfWriter() = default;
PdfBackend::~PdfBackend() = default;

namespace {
Error pdfError(std::u16string description) { return Error{"PdfDocument", 1, std::move(description), {}}; }
}  // namespace

struct PdfDocument::State {
    std::string path;
    Size pageSize;
    std::unique_ptr<PdfWriter> writer;
    int pages = 0;
    bool pageOpen = false;
};

Result<PdfDocument> PdfDocument::create(std::string path, Size page) {
    const PdfBackend* backend = GraphicsEnvironment::current().pdfBackend();
    if (!backend) return pdfError(u"No PDF writer is available.");
    // Checked before the back end opens the path, so a bad size leaves no writer behind.
    if (page.width <= 0 || page.height <= 0) return pdfError(u"The page size must not be empty.");
    auto writer = backend->open(path);
    if (!writer) return writer.error();
    auto state = std::make_unique<State>();
    state->path = std::move(path);
    state->pageSize = page;
    state->writer = std::move(*writer);
    return PdfDocument(std::move(state));
}

PdfDocument::PdfDocument(std::unique_ptr<State> state) : state_(std::move(state)) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

PdfDocument::~PdfDocument() {
    // A moved-from document has a null state_ and a closed one a null writer; neither has a file
    // left to finish.
    if (state_ && state_->writer) (void)close();
}

void PdfDocument::beginPage(Size size) {
    if (!state_->writer) return;
    state_->writer->beginPage(size.width > 0 && size.height > 0 ? size : state_->pageSize);
    state_->pageOpen = true;
    ++state_->pages;
}

Context& PdfDocument::context() {
    if (!state_->pageOpen) beginPage();
    return state_->writer->context();
}

int PdfDocument::pageCount() const { return state_->pages; }

const std::string& PdfDocument::path() const { return state_->path; }

Result<void> PdfDocument::close() {
    if (!state_->writer) return pdfError(u"The PDF document “" + u16(state_->path) + u"” is already closed.");
    if (!state_->pageOpen) beginPage();
    // Taken out of the state before finish(), so the document counts as closed even when finish()
    // fails.
    auto writer = std::move(state_->writer);
    state_->pageOpen = false;
    return writer->finish();
}

}  // namespace platform
