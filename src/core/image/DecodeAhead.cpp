/*
 * One worker thread, started on the first request, decodes the most recently requested file.
 * request, take and clear share the pending, working and done slots under one mutex, and the
 * condition variable wakes both the worker and a waiting take. A key includes the file's size and
 * its modification time in nanoseconds, so a file changed on disk after its decode no longer
 * matches.
 */
#include "image/DecodeAhead.h"

#include "image/ImageIO.h"
#include "thread/ParallelFor.h"

#include <QFile>

#include <sys/stat.h>

namespace zentrova {

DecodeAhead::~DecodeAhead()
{
    {
        std::lock_guard guard(lock);
        stopping = true;
        // stopping is set under the lock so the worker's wait sees it; a decode already under way
        // finishes before join returns.
        pending.reset();
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

std::optional<DecodeAhead::Key> DecodeAhead::keyOf(const QString& file, QSize box)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Key{file, box, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void DecodeAhead::request(const QString& file, QSize box)
{
    const std::optional<Key> key = keyOf(file, box);
    if (!key)
        return;
    {
        std::lock_guard guard(lock);
        // A request for the file already being decoded, or already decoded, is ignored, so
        // repeated requests do not redo the work.
        if (working == key || (done && done->first == *key))
            return;
        pending = key;
        if (!worker.joinable()) {
            try {
                worker = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                pending.reset(); // no thread to be had: every picture is decoded when shown
                return;
            }
        }
    }
    changed.notify_all();
}

std::optional<DecodeAhead::Result> DecodeAhead::take(const QString& file, QSize box)
{
    const std::optional<Key> key = keyOf(file, box);
    if (!key)
        return std::nullopt;
    std::unique_lock guard(lock);
    if (pending == key)
        pending.reset(); // not begun: the caller decodes it as soon
    // This waits only while this exact key is being decoded; the worker notifies once it has
    // stored the result.
    changed.wait(guard, [&] { return working != key; });
    if (!done || done->first != *key)
        return std::nullopt;
    Result out = std::move(done->second);
    done.reset();
    return out;
}

void DecodeAhead::clear()
{
    std::lock_guard guard(lock);
    pending.reset();
    done.reset();
}

void DecodeAhead::run()
{
    lowerThreadPriority(); // behind the picture being shown and its transition
    std::unique_lock guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return stopping || pending; });
        if (stopping)
            return;
        working = pending;
        pending.reset();
        done.reset(); // its pixels go back to the pool for this decode
        const Key key = *working;
        // The lock is released while decoding so that request, take and clear are not held up by a
        // slow decode.
        guard.unlock();
        Result result;
        result.image = ImageIO::read(key.file, &result.error, key.box, &result.fullSize, 1.0);
        guard.lock();
        done.emplace(key, std::move(result));
        working.reset();
        changed.notify_all();
    }
}

} // namespace zentrova
