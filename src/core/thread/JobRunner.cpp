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
    WorkerThread::startDetached(name, [this, body = std::move(body)]() mutable {
        // Counted off however the job ends, told under the lock: the waiter cannot go (and destroy this
        // runner) before the notice is out.
        struct Done {
            JobRunner* runner;
            ~Done()
            {
                std::lock_guard guard(runner->lock);
                --runner->count;
                runner->idle.notify_all();
            }
        } done{this};
        // The job and what it holds are gone before the runner hears it ended.
        std::function<void()> job = std::move(body);
        job();
        job = nullptr;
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
