/*
 * A frameless, always-on-top message window that closes itself after delayMs milliseconds. The
 * constructor builds a fixed-size panel holding the message. showAndStart centres and shows the
 * window, then a detached worker sleeps on the shared sleeper and queues the close on the
 * application object. The destructor ends that sleep early, so a window closed before its delay
 * leaves the worker nothing to do. Because of WA_DeleteOnClose, closing also deletes the window.
 */
#include "widgets/DelayDialog.h"

#include "thread/InterruptibleSleep.h"
#include "thread/WorkerThread.h"
#include "widgets/Resources.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace zentrova {

DelayDialog::DelayDialog(QWidget* owner, const QString& message, int delay)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      delayMs(delay), sleeper(std::make_shared<InterruptibleSleep>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DelayDialog"));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("delayPanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setStyleSheet(QStringLiteral("#delayPanel { background: #add8e6; }"));
    text = new QLabel(message, panel);
    text->setObjectName(QStringLiteral("delayText"));
    text->setTextFormat(Qt::PlainText); // a message is text: "<Holiday>" shows as typed
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setStyleSheet(QStringLiteral("QLabel { color: #00008b; background: #e6e6fa; font-weight: bold; "
                                       "font-size: 14pt; padding: 10px; }"));
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->addWidget(text);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    setWindowIcon(QPixmap::fromImage(Resources::iconImage()));
    adjustSize();
    // Fixed at the size found after laying out the message, so the window cannot be resized.
    setFixedSize(sizeHint());
}

DelayDialog::~DelayDialog()
{
    sleeper->setDone();
}

QString DelayDialog::message() const
{
    return text->text();
}

void DelayDialog::showAndStart()
{
    const QRect area = parentWidget() && parentWidget()->isVisible()
                           ? parentWidget()->frameGeometry()
                           : QGuiApplication::primaryScreen()->geometry();
    // Example: a 1920×1080 screen at 0,0 has its centre at (959, 539) and a 400×100 window at
    // (199, 49), so the window moves to (760, 490).
    move(area.center() - rect().center());
    show();
    raise();
    activateWindow();
    // The QPointer becomes null once the window is deleted, so a close that arrives late does
    // nothing.
    QPointer<DelayDialog> self(this);
    auto sleep = sleeper;
    const int ms = delayMs;
    WorkerThread::startDetached(QStringLiteral("DelayDialog"), [self, sleep, ms] {
        // When sleepFor returns false, the worker ends without closing anything.
        if (!sleep->sleepFor(std::chrono::milliseconds(ms)))
            return;
        // The close is queued to qApp, so it runs on the application's thread rather than the
        // worker's.
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    self->close();
            },
            Qt::QueuedConnection);
    });
}

} // namespace zentrova
