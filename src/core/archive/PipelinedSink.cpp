/*
 * Moves writing to inner onto a worker thread. write collects bytes into a bufferSize buffer, and
 * each full buffer joins a queue of at most depth buffers, which the worker writes in order. The
 * producer blocks while the queue is full. The worker's first failure is kept and returned by the
 * next push, and later buffers are discarded unwritten. finish pushes the partial buffer, joins
 * the worker, then finishes inner; the destructor also joins, so the worker never outlives the
 * sink.
 */
#include "archive/PipelinedSink.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zentrova {

struct PipelinedSink::Impl {
    ByteSink& inner;
    const int bufferSize;
    const size_t depth;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> queue;
    QByteArray filling;
    bool closing = false;
    bool failed = false;
    bool finished = false;
    QString failure;
    std::thread worker;

    Impl(ByteSink& i, int size, int d) : inner(i), bufferSize(size), depth(static_cast<size_t>(d))
    {
        // The thread starts once the other members are initialised; worker is the last member, so
        // the thread is started in the body.
        worker = std::thread([this] { run(); });
    }

    void run()
    {
        for (;;) {
            QByteArray next;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return !queue.empty() || closing; });
                // Returns only when closing and the queue is empty, so every queued buffer is
                // handled before stop's join completes.
                if (queue.empty())
                    return;
                next = std::move(queue.front());
                queue.pop_front();
            }
            // Wakes a producer in push waiting for room in the queue.
            changed.notify_all();
            QString error;
            // After a failure buffers are still dequeued but dropped, so a producer waiting for
            // room is never left blocked.
            if (!failed && !inner.write(next.constData(), next.size(), &error)) {
                std::lock_guard lock(mutex);
                failed = true;
                failure = error;
            }
        }
    }

    bool push(QString* error)
    {
        std::unique_lock lock(mutex);
        // Blocks while the queue holds depth buffers, unless the worker has already failed.
        changed.wait(lock, [this] { return queue.size() < depth || failed; });
        if (failed) {
            if (error)
                *error = failure;
            return false;
        }
        // The full buffer is moved, not copied, and a fresh one reserved in its place.
        queue.push_back(std::move(filling));
        filling = QByteArray();
        filling.reserve(bufferSize);
        changed.notify_all();
        return true;
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        changed.notify_all();
        if (worker.joinable())
            worker.join();
    }
};

PipelinedSink::PipelinedSink(ByteSink& inner, int bufferSize, int queueDepth)
    : d(std::make_unique<Impl>(inner, bufferSize, queueDepth))
{
    d->filling.reserve(bufferSize);
}

PipelinedSink::~PipelinedSink()
{
    d->stop();
}

bool PipelinedSink::write(const char* data, qint64 size, QString* error)
{
    while (size > 0) {
        // Example: bufferSize 100, 90 bytes filled, writing 30: 10 bytes complete the buffer, it
        // is pushed, and 20 start the next one.
        const qint64 room = d->bufferSize - d->filling.size();
        const qint64 take = std::min(room, size);
        d->filling.append(data, take);
        data += take;
        size -= take;
        if (d->filling.size() >= d->bufferSize && !d->push(error))
            return false;
    }
    return true;
}

bool PipelinedSink::finish(QString* error)
{
    // A second finish does nothing and reports success.
    if (d->finished)
        return true;
    d->finished = true;
    // A partial last buffer is pushed only if it holds bytes.
    const bool pushed = d->filling.isEmpty() || d->push(error);
    d->stop(); // the worker is joined whatever happened, so nothing writes on behind the caller
    if (!pushed)
        return false;
    if (d->failed) {
        if (error)
            *error = d->failure;
        return false;
    }
    // inner is finished only after every buffer was written without failure.
    return d->inner.finish(error);
}

} // namespace zentrova
