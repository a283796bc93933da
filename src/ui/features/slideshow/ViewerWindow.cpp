/*
 * Builds the borderless window that holds one SlidePane, edge to edge. The constructor routes the
 * pane's mouse events through this window's event filter. bind adds shortcut actions that act
 * anywhere in the window. showOverScreen sizes, raises and focuses the window. Presses and wheel
 * turns on the pane reach the onPress and onWheel callbacks, and closing runs onClose at most once
 * before the widget deletes itself.
 */
#include "features/slideshow/ViewerWindow.h"

#include "widgets/Resources.h"
#include "widgets/SlidePane.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zentrova {

ViewerWindow::ViewerWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // After closing, Qt deletes the window, so anyone keeping a pointer to it must be able to see
    // it go, as a QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QPixmap::fromImage(Resources::iconImage())));
    slidePane = new SlidePane(this);
    // Without this filter the pane would handle its own presses and wheel turns, and onPress and
    // onWheel would never run.
    slidePane->installEventFilter(this);
    slidePane->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slidePane);
}

QAction* ViewerWindow::bind(const char* name, const QList<QKeySequence>& keys, std::function<void()> act)
{
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    // The shortcut fires whichever child of this window has the focus, not only the action's
    // owner.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [act = std::move(act)] { act(); });
    addAction(action);
    return action;
}

void ViewerWindow::showOverScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the window falls back to 1024×768 at the origin.
    setGeometry(QRect(QPoint(0, 0), screen ? screen->geometry().size() : QSize(1024, 768)));
    show();
    raise();
    activateWindow();
    slidePane->setFocus();
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == slidePane) {
        if (event->type() == QEvent::MouseButtonPress && onPress) {
            onPress(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
            return true;
        }
        if (event->type() == QEvent::Wheel && onWheel) {
            // Negated so that turning towards the user is positive. One notch is 120 eighths of a
            // degree, and any remainder carries over. For example, three touchpad steps of -40
            // leave rests of 40, 80 and 120, and the third gives one notch with a rest of 0.
            wheelRest += -static_cast<QWheelEvent*>(event)->angleDelta().y();
            const int notches = wheelRest / 120;
            wheelRest -= notches * 120;
            if (notches != 0)
                onWheel(notches);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    if (onClose) {
        // Moved out and cleared before the call, so a close started again from inside the callback
        // does not run it twice.
        auto close = std::move(onClose); // once, whoever closes
        onClose = nullptr;
        close();
    }
    QWidget::closeEvent(event);
}

} // namespace zentrova
