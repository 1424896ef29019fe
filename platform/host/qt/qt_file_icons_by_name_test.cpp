#include "platform/host/qt/qt_file_icons_by_name.hpp"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/graphics/qt/gui_application.hpp"

namespace platform {
namespace {

// A file whose bytes say one kind and whose name another: the dialog's icons
// go by the name, so nothing had to open the file. Qt's own provider, asked
// alike, reads the bytes.
TEST(FileIconsByNameTest, AFileIsKnownByItsNameAndNeverByItsBytes) {
    ensureGuiApplication();
    auto root = (std::filesystem::temp_directory_path() / "rellumo-file-icons-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(root.data()));
    const std::string pngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (const char* name : {"notes.txt", "notes"}) {
        std::ofstream(root + "/" + name, std::ios::binary) << pngBytes;
    }
    const QMimeDatabase mimes;
    const QString png = mimes.mimeTypeForName("image/png").comment();
    const QFileInfo text(QString::fromStdString(root + "/notes.txt"));
    const QFileInfo nameless(QString::fromStdString(root + "/notes"));

    EXPECT_EQ(QAbstractFileIconProvider().type(nameless), png);
    EXPECT_EQ(fileIconsByName().type(text), mimes.mimeTypeForName("text/plain").comment());
    EXPECT_EQ(fileIconsByName().type(nameless), mimes.mimeTypeForName("application/octet-stream").comment());
    EXPECT_EQ(fileIconsByName().type(QFileInfo(QString::fromStdString(root))),
              QAbstractFileIconProvider().type(QFileInfo(QString::fromStdString(root))));

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
}  // namespace platform
