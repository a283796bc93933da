#include "widgets/ProgressWindow.h"

#include "widgets/UiThread.h"

#include <QGuiApplication>
#include <QScreen>

namespace zentrova {

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - window->rect().center());
}

ProgressWindow::ProgressWindow(QWidget* owner, Qt::WindowType kind)
    : QWidget(owner, kind | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Progress only: the keyboard stays with the window the user works in (a reload during a full-screen
    // show would otherwise take its keys away).
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void ProgressWindow::showCentred()
{
    onUiThread(this, [this] {
        beforeShow();
        centreOnScreen(this);
        show();
        raise();
    });
}

void ProgressWindow::closeLater()
{
    onUiThread(this, [this] { close(); });
}

} // namespace zentrova
