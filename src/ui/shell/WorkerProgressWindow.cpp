/*
 * Relays a worker's progress reports to a progress window that lives only on the UI thread. The
 * constructor posts the window's creation, and each later report is posted through post, which
 * runs its action only while the shared QPointer still holds a window. Once that window is closed,
 * WA_DeleteOnClose deletes it and the pointer goes null, so reports after that do nothing.
 */
#include "shell/WorkerProgressWindow.h"

#include "shell/FeatureHost.h"
#include "widgets/FileIndexProgressBar.h"
#include "widgets/UiThread.h"

namespace zentrova {

WorkerProgressWindow::WorkerProgressWindow(FeatureHost& h, QObject* g)
    : host(h), guard(g), window(std::make_shared<QPointer<FileIndexProgressBar>>())
{
    // A copy of the shared pointer goes into the lambda, so the slot stays alive for the posted
    // work even after this object is destroyed.
    auto slot = window;
    QWidget* owner = host.window();
    onUiThread(guard, [slot, owner] {
        auto* w = new FileIndexProgressBar(owner);
        // Closing deletes the window, which nulls the QPointer that every posted action checks.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setProgress(0, 0);
        w->showCentred();
        *slot = w;
    });
}

WorkerProgressWindow::~WorkerProgressWindow()
{
    post([](FileIndexProgressBar* w) { w->close(); });
}

void WorkerProgressWindow::setVisible(bool visible)
{
    post([visible](FileIndexProgressBar* w) { w->setVisible(visible); });
}

void WorkerProgressWindow::progress(qint64 done, qint64 total)
{
    post([done, total](FileIndexProgressBar* w) { w->setProgress(int(done), int(total)); });
}

void WorkerProgressWindow::indeterminate()
{
    post([](FileIndexProgressBar* w) { w->setIndeterminate(true); });
}

void WorkerProgressWindow::text(const QString& line)
{
    post([line](FileIndexProgressBar* w) { w->setString(line); });
}

void WorkerProgressWindow::failure(const QString& message)
{
    // Not posted: the host's error handling is called directly on the caller's thread.
    host.handleException(message);
}

void WorkerProgressWindow::post(std::function<void(FileIndexProgressBar*)> act)
{
    onUiThread(guard, [slot = window, act = std::move(act)] {
        if (*slot)
            act(*slot);
    });
}

} // namespace zentrova
