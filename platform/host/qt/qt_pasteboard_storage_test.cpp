#include "platform/host/qt/qt_pasteboard_storage.hpp"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/graphics/qt/gui_application.hpp"

namespace platform {
namespace {

TEST(QtPasteboardStorageTest, TextGoesBothWaysThroughTheClipboard) {
    ensureGuiApplication();
    QtPasteboardStorage storage;
    std::uint64_t start = storage.changeCount();

    storage.setString(u"caf\u00e9 \U0001F600");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\u00e9 \U0001F600"));
    EXPECT_EQ(storage.string(), std::u16string(u"caf\u00e9 \U0001F600"));
    std::uint64_t afterOurs = storage.changeCount();
    EXPECT_GT(afterOurs, start);

    // Another program's copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(storage.string(), std::u16string(u"from elsewhere"));
    EXPECT_GT(storage.changeCount(), afterOurs);

    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(storage.string(), std::nullopt);
}

}  // namespace
}  // namespace platform
