#include "platform/host/qt/qt_file_icons_by_name.hpp"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace platform {

namespace {

QMimeType mimeTypeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

class FileIconsByName : public QAbstractFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
    using QAbstractFileIconProvider::icon;
};

// Folders, devices, pipes and sockets are told from their kind, which Qt
// reads without opening them; only regular files need the name.
QIcon FileIconsByName::icon(const QFileInfo& info) const {
    if (!info.isFile()) return QAbstractFileIconProvider::icon(info);
    const QIcon themed = QIcon::fromTheme(mimeTypeByName(info).iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString FileIconsByName::type(const QFileInfo& info) const {
    if (!info.isFile()) return QAbstractFileIconProvider::type(info);
    return mimeTypeByName(info).comment();
}

}  // namespace

QAbstractFileIconProvider& fileIconsByName() {
    static FileIconsByName icons;
    return icons;
}

}  // namespace platform
