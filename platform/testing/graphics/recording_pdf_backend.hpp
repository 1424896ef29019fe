#pragma once
// A PDF back end for tests: each page is a recording, so tests read the
// text and shapes of every page instead of parsing a file. Finishing
// writes a short placeholder file at the path, so code that moves or
// opens the result finds one.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/text.hpp"
#include "platform/graphics/pdf_backend.hpp"
#include "platform/graphics/recording_context.hpp"

namespace platform {

struct RecordedPdf {
    struct Page {
        Size size;
        RecordingContext context;
        // The texts drawn on the page, in drawing order.
        std::vector<std::u16string> texts() const {
            std::vector<std::u16string> out;
            for (const TextOp& op : context.opsOf<TextOp>()) out.push_back(op.text);
            return out;
        }
    };
    std::string path;
    std::vector<std::unique_ptr<Page>> pages;
    bool finished = false;
};

class RecordingPdfBackend final : public PdfBackend {
public:
    Result<std::unique_ptr<PdfWriter>> open(const std::string& path) const override {
        documents_.push_back(std::make_unique<RecordedPdf>());
        documents_.back()->path = path;
        return std::unique_ptr<PdfWriter>(std::make_unique<Writer>(*documents_.back()));
    }

    // Every document opened, oldest first.
    const std::vector<std::unique_ptr<RecordedPdf>>& documents() const { return documents_; }
    const RecordedPdf& last() const { return *documents_.back(); }

private:
    class Writer final : public PdfWriter {
    public:
        explicit Writer(RecordedPdf& pdf) : pdf_(pdf) {}
        void beginPage(Size size) override {
            pdf_.pages.push_back(std::make_unique<RecordedPdf::Page>());
            pdf_.pages.back()->size = size;
        }
        Context& context() override { return pdf_.pages.back()->context; }
        Result<void> finish() override {
            std::ofstream out(pdf_.path, std::ios::binary | std::ios::trunc);
            out << "%PDF-1.4\n% recorded, " << pdf_.pages.size() << " pages\n";
            out.close();
            if (!out) return Error{"PdfDocument", 2, u"cannot write " + u16(pdf_.path), {}};
            pdf_.finished = true;
            return {};
        }

    private:
        RecordedPdf& pdf_;
    };

    mutable std::vector<std::unique_ptr<RecordedPdf>> documents_;
};

}  // namespace platform
