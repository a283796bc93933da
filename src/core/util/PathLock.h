#pragma once

#include <QString>

namespace zentrova {

// One rewrite of a given file at a time in this process. Held for the whole of a rewrite (date stamp,
// album write, rotation), so two threads never write the same picture through temporary files at once.
// The lock is keyed by the path a symlink finally names and may be taken again by the thread holding it.
class PathLock {
public:
    explicit PathLock(const QString& path);
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

private:
    QString key;
};

} // namespace zentrova
