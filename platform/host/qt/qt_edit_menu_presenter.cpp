#include "platform/host/qt/qt_edit_menu_presenter.hpp"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include <cmath>
#include <optional>

#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// A click outside the menu closes it and is also a click on the window under it, which
// the menu's hold on the pointer would otherwise keep from it.
void clickOnWindowUnder(const QMenu& menu, const QMouseEvent& press) {
    const QPoint global = press.globalPosition().toPoint();
    QWindow* under = QGuiApplication::topLevelAt(global);
    if (!under || under == menu.windowHandle()) return;
    const QPointF local = under->mapFromGlobal(press.globalPosition());
    QCoreApplication::postEvent(under, new QMouseEvent(QEvent::MouseButtonPress, local, press.globalPosition(),
                                                       press.button(), press.button(), press.modifiers()));
    // The button's own release may stay with the closed menu's window; one that reaches the
    // window finds the click ended and changes nothing.
    QCoreApplication::postEvent(under, new QMouseEvent(QEvent::MouseButtonRelease, local, press.globalPosition(),
                                                       press.button(), Qt::NoButton, press.modifiers()));
}

// While completions show, the keys that move through the menu or choose in it stay with it;
// the others are typing, which goes on in the window typed in, and a click outside the
// menu goes on to the window under it.
class TypingGoesOn : public QObject {
public:
    TypingGoesOn(QMenu& menu, QWindow& typedIn) : QObject(&menu), menu_(menu), typedIn_(&typedIn) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &menu_) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (!menu_.rect().contains(press->position().toPoint())) clickOnWindowUnder(menu_, *press);
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Escape: return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return chooses the entry picked with the arrows; with none it is typing.
            if (menu_.activeAction()) return false;
            break;
        default: break;
        }
        if (!typedIn_) return true;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(typedIn_, &copy);
        return true;
    }

private:
    QMenu& menu_;
    QPointer<QWindow> typedIn_;
};

}  // namespace

struct QtEditMenuPresenter::Popup {
    // Deleted once Qt is done with it: it may be closing inside its own event.
    ~Popup() {
        if (!menu) return;
        QObject::disconnect(menu, nullptr, nullptr, nullptr);
        menu->hide();
        menu->deleteLater();
    }
    QPointer<QMenu> menu;
};

QtEditMenuPresenter::QtEditMenuPresenter(std::function<QWindow*(const Window&)> desktopWindow)
    : desktopWindow_(std::move(desktopWindow)) {}

QtEditMenuPresenter::~QtEditMenuPresenter() = default;

void QtEditMenuPresenter::hide() { popup_.reset(); }

void QtEditMenuPresenter::show(EditMenu& editMenu) {
    popup_.reset();
    View* target = editMenu.targetView();
    Window* window = target ? target->window() : nullptr;
    QWindow* over = window && desktopWindow_ ? desktopWindow_(*window) : nullptr;
    if (!over) return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        systemLog(u"The edit menu needs the widget application; it is not drawn.");
        return;
    }
    auto popup = std::make_unique<Popup>();
    QMenu* menu = new QMenu();
    popup->menu = menu;
    // The entry chosen, read once the menu has closed: Qt closes it before it tells of the choice.
    auto chosen = std::make_shared<std::optional<std::size_t>>();
    const std::vector<EditMenu::Entry>& entries = editMenu.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::u16string& title = entries[i].title;
        // Shown as it stands: Qt would take a lone "&" (a tag "R&D") as a shortcut mark.
        QString text = QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()));
        QAction* action = menu->addAction(text.replace(QLatin1Char('&'), QLatin1String("&&")));
        QObject::connect(action, &QAction::triggered, [chosen, i] { *chosen = i; });
    }
    QObject::connect(menu, &QMenu::aboutToHide, [this, menu, chosen] {
        RunLoop::main().post([this, menu, chosen] {
            // A menu shown since then is not this one's to close.
            if (!popup_ || popup_->menu != menu) return;
            popup_.reset();
            EditMenu& shown = EditMenu::shared();
            if (*chosen)
                shown.choose(**chosen);
            else
                shown.setVisible(false, true);
        });
    });
    if (editMenu.use() == EditMenu::Use::Completions) menu->installEventFilter(new TypingGoesOn(*menu, *over));

    const Rect rect = target->convert(editMenu.targetRect(), window);
    const QRect onScreen(over->mapToGlobal(QPoint(static_cast<int>(std::floor(rect.origin.x)),
                                                   static_cast<int>(std::floor(rect.origin.y)))),
                         QSize(static_cast<int>(std::ceil(rect.size.width)), static_cast<int>(std::ceil(rect.size.height))));
    // A right click on the target opens the menu where it clicked.
    QPoint at(onScreen.left(), onScreen.bottom() + 1);
    if (editMenu.use() == EditMenu::Use::Commands && onScreen.contains(QCursor::pos())) at = QCursor::pos();
    menu->winId();   // makes the menu's own window, which then gets its parent
    if (QWindow* own = menu->windowHandle()) own->setTransientParent(over);
    popup_ = std::move(popup);
    menu->popup(at);
}

}  // namespace platform
