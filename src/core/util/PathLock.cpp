/*
 * Keeps one process-wide table that maps each resolved path to its owning thread and a depth
 * count, guarded by a mutex; waiters sleep on a condition variable until the entry for their key
 * is gone.
 */
#include "util/PathLock.h"

#include <QFileInfo>
#include <QHash>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zentrova {

namespace {

struct Holder {
    std::thread::id owner;
    int depth = 0;
};

struct Table {
    std::mutex lock;
    std::condition_variable released;
    QHash<QString, Holder> held;
};

Table& table()
{
    static Table t;
    return t;
}

QString keyOf(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // A path that does not exist yet has no canonical form, so its absolute path serves as the
    // key.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

PathLock::PathLock(const QString& path) : key(keyOf(path))
{
    Table& t = table();
    std::unique_lock guard(t.lock);
    const std::thread::id me = std::this_thread::get_id();
    t.released.wait(guard, [&] {
        const auto it = t.held.constFind(key);
        return it == t.held.constEnd() || it->owner == me;
    });
    Holder& h = t.held[key];
    h.owner = me;
    ++h.depth;
}

PathLock::~PathLock()
{
    Table& t = table();
    {
        std::lock_guard guard(t.lock);
        auto it = t.held.find(key);
        // Two nested locks on one thread give depth 2: the first destructor leaves 1, and the
        // second erases the entry and wakes the waiters.
        if (it != t.held.end() && --it->depth == 0)
            t.held.erase(it);
    }
    t.released.notify_all();
}

} // namespace zentrova
