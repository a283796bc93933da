#include "thread/WorkerThread.h"

#include <QCoreApplication>

namespace zentrova {

WorkerThread::WorkerThread(const QString& name, std::function<void()> b, QObject* parent)
    : QThread(parent), body(std::move(b))
{
    setObjectName(name);
}

WorkerThread* WorkerThread::startDetached(const QString& name, std::function<void()> body)
{
    auto* thread = new WorkerThread(name, std::move(body));
    // Deleted by the application's event loop: a starting thread without a loop of its own (a worker that
    // starts workers) would never run the deletion.
    if (QCoreApplication* app = QCoreApplication::instance())
        thread->moveToThread(app->thread());
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

void WorkerThread::run()
{
    if (body)
        body();
}

} // namespace zentrova
