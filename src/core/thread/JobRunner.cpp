#include "thread/JobRunner.h"

#include "thread/WorkerThread.h"

namespace zentrova {

JobRunner::~JobRunner()
{
    waitForAll();
}

void JobRunner::start(const QString& name, std::function<void()> body)
{
    {
        std::lock_guard guard(lock);
        ++count;
    }
    WorkerThread::startDetached(name, [this, body = std::move(body)] {
        body();
        // Told under the lock: the waiter cannot go (and destroy this runner) before the notice is out.
        std::lock_guard guard(lock);
        --count;
        idle.notify_all();
    });
}

void JobRunner::waitForAll()
{
    std::unique_lock guard(lock);
    idle.wait(guard, [this] { return count == 0; });
}

int JobRunner::running() const
{
    std::lock_guard guard(lock);
    return count;
}

} // namespace zentrova
