#pragma once
// PDF files through the drawing library's PDF writer: 72 dpi, no margins,
// real text. The file is written beside its final name and renamed into
// place when it is finished. Needs the GUI application object for fonts
// (made when a file is opened, if missing).

#include "platform/graphics/pdf_backend.hpp"

namespace platform {

class QtPdfBackend final : public PdfBackend {
public:
    Result<std::unique_ptr<PdfWriter>> open(const std::string& path) const override;
};

}  // namespace platform
