#include "util/FileUtil.h"

#include "util/AtomicFile.h"
#include "util/ProgressTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <thread>
#include <vector>
#include <unistd.h>

namespace zentrova::FileUtil {

namespace {
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

class Fd {
public:
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() { close(); }
    int get() const { return fd; }
    int close()
    {
        int r = 0;
        if (fd >= 0)
            r = ::close(fd);
        fd = -1;
        return r;
    }

private:
    int fd;
};

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

bool isSameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (::stat(native(a).constData(), &sa) != 0 || ::stat(native(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool copyFile(const QString& infile, const QString& outfile, ProgressTarget* bar, QString* error)
{
    Fd in(openRegularFile(infile, error)); // a folder, pipe or device is never read
    if (in.get() < 0)
        return false;
    struct stat opened {};
    const bool haveTime = ::fstat(in.get(), &opened) == 0;

    // Opening the destination with truncation would destroy the source when both are one file.
    if (isSameFile(infile, outfile))
        return fail(error, QStringLiteral("Cannot copy a file onto itself: ") + infile);

    const int maximum = opened.st_size > INT_MAX ? INT_MAX : static_cast<int>(opened.st_size);

    Fd out(::open(native(outfile).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return fail(error, systemErrorText(outfile, errno));

    if (bar)
        bar->setDeterminate(0, maximum, 0);

    char buffer[BUFFER_SIZE];
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, systemErrorText(infile, errno));
        }
        if (n == 0)
            break;
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out.get(), buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return fail(error, systemErrorText(outfile, errno));
            }
            done += w;
        }
        std::this_thread::yield();
        total += n;
        if (bar)
            bar->setValue(total > INT_MAX ? INT_MAX : static_cast<int>(total));
    }
    if (out.close() != 0)
        return fail(error, systemErrorText(outfile, errno));
    if (haveTime) {
        const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
        ::utimensat(AT_FDCWD, native(outfile).constData(), times, 0);
    }
    return true;
}

std::size_t readAt(int fd, std::size_t offset, std::size_t length, void* into)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, static_cast<char*>(into) + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

int openRegularFile(const QString& path, QString* error, struct stat* opened)
{
    // Non-blocking, so a pipe without a writer cannot hold the open; the flag is cleared for the reads
    // (some file systems in user space honour it even for regular files).
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(error, systemErrorText(path, errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(error, S_ISDIR(st.st_mode) ? systemErrorText(path, EISDIR) : path + QStringLiteral(" (not a regular file)"));
        return -1;
    }
    ::fcntl(fd, F_SETFL, 0); // the only status flag set at the open is O_NONBLOCK
    if (opened)
        *opened = st;
    return fd;
}

bool isWritableFolder(const QString& path)
{
    struct stat st;
    const QByteArray name = native(path);
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(name.constData(), W_OK) == 0;
}

bool isRegularFile(const QString& path)
{
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool setModificationTime(const QString& path, const QDateTime& when, QString* error)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    times[1].tv_nsec = long((ms - qint64(times[1].tv_sec) * 1000) * 1000000);
    if (::utimensat(AT_FDCWD, native(path).constData(), times, 0) == 0)
        return true;
    return fail(error, systemErrorText(path, errno));
}

namespace {
// The source's bytes into the writer's temporary file, which then carries the source's modification time.
// The source's size in *size.
bool copyIntoTemporary(const QString& infile, AtomicFile& out, ProgressTarget* bar, QString* error, qint64* size)
{
    struct stat st {};
    Fd in(openRegularFile(infile, error, &st));
    if (in.get() < 0)
        return false;
    *size = st.st_size;
    const auto clamp = [](qint64 v) { return int(std::min<qint64>(v, INT_MAX)); };
    if (bar)
        bar->setDeterminate(0, clamp(st.st_size), 0);
    if (!out.open(error))
        return false;
    std::vector<char> buffer(256 * 1024);
    qint64 done = 0;
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(error, systemErrorText(infile, errno));
        if (n == 0)
            break;
        if (!out.write(buffer.data(), n, error))
            return false;
        done += n;
        if (bar)
            bar->setValue(clamp(done));
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, native(out.temporaryPath()).constData(), times, 0);
    return true;
}
} // namespace

bool copyToFreeName(const QString& infile, const QString& target, QString* committed, ProgressTarget* bar, QString* error)
{
    AtomicFile out(target);
    qint64 size = 0;
    QString path;
    if (!copyIntoTemporary(infile, out, bar, error, &size) || !out.commitFree(&path, error)) {
        out.abort();
        return false;
    }
    if (committed)
        *committed = path;
    return true;
}

Put putNoReplace(const QString& src, const QString& target, bool move, ProgressTarget* bar, QString* error)
{
    struct stat there {};
    if (::lstat(native(target).constData(), &there) == 0)
        return Put::TAKEN;
    struct stat link {};
    // A link is not moved as a link (it could point nowhere from its new folder): its picture is copied.
    if (move && ::lstat(native(src).constData(), &link) == 0 && !S_ISLNK(link.st_mode)) {
        // Within one file system a move is one rename: the picture is at its old place or its new one.
        if (AtomicFile::renameNoReplace(native(src), native(target)) == 0) {
            AtomicFile::syncFolderOf(target);
            AtomicFile::syncFolderOf(src);
            if (bar)
                bar->setDeterminate(0, 1, 1);
            if (::lstat(native(src).constData(), &link) == 0) // linked, but the old name could not go
                fail(error, QStringLiteral("Cannot remove soucre file: ") + QFileInfo(src).fileName());
            return Put::DONE;
        }
        if (errno == EEXIST)
            return Put::TAKEN;
        // Another file system, or a folder we may not change (a locked card): a copy, and the source's
        // removal tried after it.
    }
    AtomicFile out(target);
    qint64 size = 0;
    if (!copyIntoTemporary(src, out, bar, error, &size)) {
        out.abort();
        return Put::FAILED;
    }
    if (!out.commit(error, false)) {
        return ::lstat(native(target).constData(), &there) == 0 ? Put::TAKEN : Put::FAILED;
    }
    if (!move)
        return Put::DONE;
    // The source goes only when the copy on disk has its size and time.
    // (File systems that keep times in two-second steps round the copy's.)
    struct stat source {}, copy {};
    if (::stat(native(src).constData(), &source) != 0 || ::stat(native(target).constData(), &copy) != 0
        || source.st_size != size || copy.st_size != size || std::abs(source.st_mtim.tv_sec - copy.st_mtim.tv_sec) > 2) {
        fail(error, QStringLiteral("Cannot remove soucre file: ") + QFileInfo(src).fileName());
        return Put::DONE;
    }
    if (::unlink(native(src).constData()) != 0)
        fail(error, QStringLiteral("Cannot remove soucre file: ") + QFileInfo(src).fileName());
    else
        AtomicFile::syncFolderOf(src);
    return Put::DONE;
}

bool moveFile(const QString& src, const QString& dest, ProgressTarget* bar, QString* error)
{
    if (!copyFile(src, dest, bar, error))
        return false;
    if (bar)
        bar->setIndeterminate(true);
    if (::unlink(native(src).constData()) != 0)
        return fail(error, QStringLiteral("Cannot remove soucre file: ") + QFileInfo(src).fileName());
    return true;
}

bool removeDirectory(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink())
        return false;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is removed as a link; what it points at is not ours to delete.
        const bool removed = (entry.isDir() && !entry.isSymLink())
                                 ? removeDirectory(entry.filePath())
                                 : ::unlink(native(entry.filePath()).constData()) == 0;
        if (!removed)
            return false;
    }
    return ::rmdir(native(dir).constData()) == 0;
}

QDateTime modificationTime(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QDateTime::fromMSecsSinceEpoch(0);
    return QDateTime::fromMSecsSinceEpoch(fileTimeMillis(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
}

qint64 fileTimeMillis(qint64 seconds, long nanoseconds)
{
    constexpr qint64 LIMIT = 9'000'000'000'000; // seconds, about 285,000 years
    if (seconds > LIMIT || seconds < -LIMIT)
        return 0;
    return seconds * 1000 + nanoseconds / 1000000;
}

} // namespace zentrova::FileUtil
