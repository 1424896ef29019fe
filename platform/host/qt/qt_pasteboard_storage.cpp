#include "platform/host/qt/qt_pasteboard_storage.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>

namespace platform {

struct QtPasteboardStorage::State {
    std::uint64_t changes = 0;
    QMetaObject::Connection connection;
};

QtPasteboardStorage::QtPasteboardStorage() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    state_->connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [state] { ++state->changes; });
}

QtPasteboardStorage::~QtPasteboardStorage() { QObject::disconnect(state_->connection); }

void QtPasteboardStorage::setString(std::u16string s) {
    std::uint64_t before = state_->changes;
    QGuiApplication::clipboard()->setText(QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size())));
    // A clipboard that signals nothing for our own change still counts it.
    if (state_->changes == before) ++state_->changes;
}

std::optional<std::u16string> QtPasteboardStorage::string() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    QString text = data->text();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

std::uint64_t QtPasteboardStorage::changeCount() const { return state_->changes; }

}  // namespace platform
