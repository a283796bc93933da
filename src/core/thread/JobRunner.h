#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace zentrova {

// The named workers a window starts (metadata readers, reloads, deletions, the features' jobs). It knows
// how many still run and waits for all of them before it goes, so no worker outlives what it uses.
class JobRunner {
public:
    JobRunner() = default;
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts body on a worker of its own under the name (may be empty); the worker deletes itself.
    void start(const QString& name, std::function<void()> body);
    // Blocks until no job runs. Never call it from a job.
    void waitForAll();
    int running() const;

private:
    mutable std::mutex lock;
    std::condition_variable idle;
    int count = 0;
};

} // namespace zentrova
