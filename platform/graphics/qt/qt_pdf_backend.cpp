/*
 * Writes PDF pages through one QPainter that stays active from the first page to the end. Opening
 * creates a QSaveFile and hands it to the writer; beginPage then starts a page and a fresh
 * context, which the caller draws on. finish ends the painter before it commits, so the PDF is
 * complete when the file takes its final name.
 */
#include "platform/graphics/qt/qt_pdf_backend.hpp"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/foundation/text.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/graphics/qt/qt_context.hpp"

namespace platform {
namespace {

Error writeError(const QString& path, const QString& reason) {
    return Error{"PdfDocument", 2,
                 u"The PDF file “" + u16(path.toStdString()) + u"” could not be written: " + u16(reason.toStdString()),
                 {}};
}

// ExactMatch keeps the given numbers: 594 by 841 points stays so, where a fuzzy match would turn
// it into A4, 595 by 842.
QPageSize pageSize(Size size) { return QPageSize(QSizeF(size.width, size.height), QPageSize::Point, QString(), QPageSize::ExactMatch); }

class QtPdfWriter final : public PdfWriter {
public:
    explicit QtPdfWriter(std::unique_ptr<QSaveFile> file) : file_(std::move(file)), writer_(file_.get()) {
        writer_.setResolution(72);
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_.setCreator(QStringLiteral("Rellumo"));
    }

    void beginPage(Size size) override {
        if (!painter_.isActive()) {
            writer_.setPageSize(pageSize(size));
            writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
            if (!painter_.begin(&writer_)) {
                failed_ = true;
                return;
            }
        } else {
            // Drops the transform and clip left by the last page, back to the state saved when it
            // began. The new size must be set before newPage, which applies it.
            painter_.restore();
            writer_.setPageSize(pageSize(size));
            writer_.newPage();
        }
        painter_.save();
        context_ = std::make_unique<QtContext>(painter_);
    }

    Context& context() override { return *context_; }

    Result<void> finish() override {
        context_.reset();
        if (painter_.isActive()) {
            painter_.restore();
            painter_.end();
        }
        // The file's error is read after the painter has ended, since ending it writes the rest of
        // the PDF. The reason is copied before cancelWriting.
        if (failed_ || file_->error() != QFileDevice::NoError) {
            QString reason = file_->errorString();
            file_->cancelWriting();
            return writeError(file_->fileName(), reason);
        }
        if (!file_->commit()) return writeError(file_->fileName(), file_->errorString());
        return {};
    }

private:
    // Declared in order of dependence: the writer uses the file and the painter uses the writer,
    // so destruction in reverse takes the users down first.
    std::unique_ptr<QSaveFile> file_;
    QPdfWriter writer_;
    QPainter painter_;
    std::unique_ptr<QtContext> context_;
    bool failed_ = false;
};

}  // namespace

Result<std::unique_ptr<PdfWriter>> QtPdfBackend::open(const std::string& path) const {
    ensureGuiApplication();
    auto file = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::WriteOnly)) return writeError(file->fileName(), file->errorString());
    return std::unique_ptr<PdfWriter>(std::make_unique<QtPdfWriter>(std::move(file)));
}

}  // namespace platform
