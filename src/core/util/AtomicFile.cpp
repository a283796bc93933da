/*
 * Writes a file through a hidden temporary beside its resolved target and renames that temporary
 * into place, so the target changes in one step. open() must come first, then any number of
 * write() calls, then exactly one of commit() or commitFree(). Each of these clears tempPath once
 * the rename succeeds, and abort() (run on failure and by the destructor) removes whatever
 * temporary is still recorded. writeAll and readAll wrap these steps in a PathLock on the given
 * path.
 */
#include "util/AtomicFile.h"
#include "util/PathLock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace zentrova {

QString systemErrorText(const QString& path, int errorNumber)
{
    return path + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errorNumber)) + QLatin1Char(')');
}

namespace {
// Follows at most 40 links, so a link loop ends at whatever name was last reached instead of
// spinning.
QString resolveLinks(const QString& path)
{
    QFileInfo info(path);
    int hops = 0;
    while (info.isSymLink() && hops++ < 40) {
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            break;
        info = QFileInfo(target);
    }
    return info.absoluteFilePath();
}
} // namespace

AtomicFile::AtomicFile(const QString& target) : resolved(resolveLinks(target)) {}

AtomicFile::~AtomicFile()
{
    abort();
}

bool AtomicFile::open(QString* error)
{
    // Reopening discards an earlier temporary, so each writer owns at most one.
    abort();
    const QFileInfo info(resolved);
    // Same folder as the target, so the later rename never crosses file systems; "/d/a.txt" gives
    // "/d/.a.txt.XXXXXX", and mkstemp replaces the X's in place.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                           + QStringLiteral(".XXXXXX"));
    fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        if (error)
            *error = systemErrorText(info.absolutePath(), errno);
        return false;
    }
    tempPath = QFile::decodeName(pattern);
    struct stat st {};
    const QByteArray native = QFile::encodeName(resolved);
    // An existing target lends its permission bits (07777 drops the file-type bits). Otherwise
    // umask is set and put back only to read it, and 0666 with a mask of 022 gives 0644.
    if (::stat(native.constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return true;
}

bool AtomicFile::write(const char* data, qint64 size, QString* error)
{
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("File not open: ") + resolved;
        return false;
    }
    // write() may store fewer bytes than asked, so the loop advances by n until everything is
    // written; an interrupted call is retried.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = systemErrorText(tempPath, errno);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

int AtomicFile::renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only a file system or kernel without the flag falls back; other errors, EEXIST among them,
    // go to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // link() itself refuses an existing name, which keeps the no-replace rule in the fallback.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

void AtomicFile::syncFolderOf(const QString& file)
{
    const int dfd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool AtomicFile::syncAndClose(QString* error)
{
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("File not open: ") + resolved;
        return false;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        // errno is saved before abort(), whose close and unlink could overwrite it.
        const int e = errno;
        fd = -1;
        if (error)
            *error = systemErrorText(tempPath, e);
        abort();
        return false;
    }
    fd = -1;
    return true;
}

bool AtomicFile::commit(QString* error, bool replaceExisting)
{
    if (!syncAndClose(error))
        return false;
    const QByteArray from = QFile::encodeName(tempPath);
    const QByteArray to = QFile::encodeName(resolved);
    if ((replaceExisting ? ::rename(from.constData(), to.constData()) : renameNoReplace(from, to)) != 0) {
        if (error)
            *error = systemErrorText(resolved, errno);
        abort();
        return false;
    }
    // Cleared before anything else can call abort(), which would otherwise unlink the committed
    // file.
    tempPath.clear();
    syncFolderOf(resolved);
    return true;
}

QString AtomicFile::numberedName(const QString& fileName, int k)
{
    // The last dot splits the name: "a.tar.gz" with k 2 gives "a.tar_2.gz", and ".bashrc" gives
    // "_2.bashrc".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QLatin1Char('_') + QString::number(k);
    return dot < 0 ? fileName + suffix : fileName.left(dot) + suffix + fileName.mid(dot);
}

bool AtomicFile::commitFree(QString* committed, QString* error)
{
    if (!syncAndClose(error))
        return false;
    const QFileInfo info(resolved);
    const QByteArray from = QFile::encodeName(tempPath);
    // k of -1 tries the target's own name, then base_0 up to base_99999.
    for (int k = -1; k < 100000; ++k) {
        const QString target = k < 0 ? resolved : info.absolutePath() + QLatin1Char('/') + numberedName(info.fileName(), k);
        if (renameNoReplace(from, QFile::encodeName(target)) == 0) {
            tempPath.clear();
            // targetPath() then reports the name actually used.
            resolved = target;
            if (committed)
                *committed = target;
            syncFolderOf(target);
            return true;
        }
        // Any error other than a taken name stops the search.
        if (errno != EEXIST) {
            if (error)
                *error = systemErrorText(target, errno);
            abort();
            return false;
        }
    }
    if (error)
        *error = QStringLiteral("No free name for ") + resolved;
    abort();
    return false;
}

void AtomicFile::abort()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!tempPath.isEmpty()) {
        ::unlink(QFile::encodeName(tempPath).constData());
        tempPath.clear();
    }
}

bool AtomicFile::writeAll(const QString& target, const QByteArray& data, QString* error)
{
    // The lock spans open, write and commit, so readAll on the same path sees either the old
    // content or the new.
    const PathLock lock(target);
    AtomicFile file(target);
    // Stops at the first failure, and the destructor's abort() then removes the temporary.
    return file.open(error) && file.write(data, error) && file.commit(error);
}

bool AtomicFile::readAll(const QString& path, QByteArray* data, QString* error)
{
    const PathLock lock(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
        return false;
    }
    *data = file.readAll();
    // QFile::readAll gives whatever it managed to read, so the device error is checked afterwards.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = path + QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
        return false;
    }
    return true;
}

} // namespace zentrova
