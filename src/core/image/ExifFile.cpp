/*
 * Reads the EXIF block from a JPEG header, and rewrites a JPEG's EXIF through a temporary copy.
 * rewrite resolves a symlink, creates a temp file, parses the original header up to the scan and
 * builds the new TIFF block with ExifPatcher. It then writes the head before the old EXIF segment,
 * the new APP1 segment, the rest of the head and the rest of the file. The copy is synced, closed
 * and read back by two readers before it is renamed over the target; each failure returns false
 * with a Failure kind and an error text.
 */
#include "image/ExifFile.h"

#include "image/ExivMetadata.h"
#include "image/JpegSegments.h"
#include "util/AtomicFile.h"
#include "util/DeleteOnExit.h"
#include "util/PathLock.h"
#include "util/FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zentrova {

namespace {

// This fills whichever outputs were given and always answers false, so callers can return it
// directly.
bool setFailure(ExifFile::Failure* failure, ExifFile::Failure f, QString* error, const QString& text)
{
    if (failure)
        *failure = f;
    if (error)
        *error = text;
    return false;
}

bool writeFully(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        // A write interrupted by a signal is retried; a write of zero bytes counts as a failure,
        // so the loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies [from, end of file) of the source to the end of the output, in the kernel where it can.
bool copyRest(int in, qint64 from, qint64 size, int out)
{
    // copy_file_range advances inOff itself; with a null output offset it writes at the output's
    // current position, right after the head already written, as the fallback's plain write does.
    loff_t inOff = from;
    bool kernel = true;
    while (inOff < size && kernel) {
        const ssize_t n = copy_file_range(in, &inOff, out, nullptr, size_t(size - inOff), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            kernel = false; // not offered here (other file system, old kernel): copy by hand
    }
    // A single 1 MiB buffer per thread is reused by every fallback copy on that thread.
    static thread_local std::vector<char> buffer(1 << 20);
    while (inOff < size) {
        const ssize_t n = pread(in, buffer.data(), std::min<qint64>(qint64(buffer.size()), size - inOff), inOff);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !writeFully(out, buffer.data(), n))
            return false;
        inOff += n;
    }
    return true;
}

// Our own reading of the rewritten copy must find exactly the change.
bool checkOwnReading(const QString& path, const ExifChange& change, QString* error)
{
    JpegHeader header;
    if (!header.read(path, JpegHeader::Walk::UNTIL_SCAN, error))
        return false;
    TiffBlock block;
    if (header.exifSegments != 1 || !block.parse(header.exifTiff(), error)) {
        if (error && header.exifSegments != 1)
            *error = QStringLiteral("rewritten file holds %1 EXIF segments").arg(header.exifSegments);
        return false;
    }
    const TiffIfd* exif = block.directory(IfdKind::EXIF);
    for (const ExifField& f : change.addToExif) {
        const TiffEntry* e = exif ? exif->find(f.tag) : nullptr;
        // Each added field must be found in the EXIF directory with the same type and value, and
        // must also be the first occurrence of its tag anywhere in the block, so that no other
        // copy shadows it.
        if (!e || e->type != f.type || block.value(*e) != f.value || block.findFirst(f.tag) != e) {
            if (error)
                *error = QStringLiteral("rewritten EXIF field 0x%1 does not read back").arg(f.tag, 4, 16, QLatin1Char('0'));
            return false;
        }
    }
    for (uint16_t tag : change.removeEverywhere) {
        // A tag that is both removed and added is expected to be present, so only the tags that
        // were not added again must be gone.
        const bool added = std::any_of(change.addToExif.begin(), change.addToExif.end(), [tag](const ExifField& f) { return f.tag == tag; });
        if (!added && block.findFirst(tag)) {
            if (error)
                *error = QStringLiteral("removed EXIF field 0x%1 is still present").arg(tag, 4, 16, QLatin1Char('0'));
            return false;
        }
    }
    return true;
}

int createTemp(const QString& target, ExifFile::TempName kind, QString* tempPath)
{
    if (kind == ExifFile::TempName::DOT_TMP) {
        *tempPath = target + QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(*tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL makes an existing NAME.tmp fail with EEXIST instead of being overwritten; any
        // other error is returned as it is.
        if (fd >= 0 || errno != EEXIST)
            return fd;
        // NAME.tmp is taken (left by an earlier failure, or somebody else's): never write into it.
        QByteArray name = QFile::encodeName(target + QStringLiteral(".XXXXXX.tmp"));
        // mkstemps keeps the 4-character ".tmp" suffix and replaces the six X's with unique
        // characters.
        const int unique = mkstemps(name.data(), 4);
        if (unique >= 0)
            *tempPath = QFile::decodeName(name);
        return unique;
    }
    // The other kind goes into the target's folder as "exif", six unique characters, then "tmp" (a
    // suffix length of 3), and is registered for deletion at exit.
    QByteArray name = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/exifXXXXXXtmp"));
    const int fd = mkstemps(name.data(), 3);
    if (fd >= 0) {
        *tempPath = QFile::decodeName(name);
        DeleteOnExit::add(*tempPath);
    }
    return fd;
}

} // namespace

QString ExifFile::resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    // canonicalFilePath is empty for a broken link; the link path itself is used then.
    return target.isEmpty() ? path : target;
}

namespace {
bool takeOver(const JpegHeader& header, ExifFile::Contents* out, QString* error)
{
    out->hasExif = header.hasExif();
    if (!out->hasExif)
        return true;
    return out->block.parse(header.exifTiff(), error);
}
} // namespace

bool ExifFile::read(const QString& path, Contents* out, QString* error)
{
    JpegHeader header;
    return header.read(path, JpegHeader::Walk::UNTIL_EXIF, error) && takeOver(header, out, error);
}

bool ExifFile::read(const QByteArray& file, Contents* out, QString* error)
{
    JpegHeader header;
    return header.read(file, JpegHeader::Walk::UNTIL_EXIF, error) && takeOver(header, out, error);
}

bool ExifFile::rewrite(const QString& path, const ExifChange& change, const RewriteOptions& options, Failure* failure,
                       QString* error, QString* tempPathOut)
{
    if (failure)
        *failure = Failure::NONE;
    const QString target = resolvedPath(path);
    const PathLock exclusive(target);

    QString tempPath;
    const int out = createTemp(target, options.tempName, &tempPath);
    // The temp path is reported even when creating it failed, so the caller can see which name was
    // tried.
    if (tempPathOut)
        *tempPathOut = tempPath;
    if (out < 0)
        return setFailure(failure, Failure::TEMP_FAILED, error, systemErrorText(tempPath, errno));
    auto abandon = [&](Failure f, const QString& text) {
        ::close(out);
        // Only a write failure can keep the temp copy, and only when the options ask for it; every
        // other failure removes it.
        const bool keep = options.keepTempOnWriteFailure && f == Failure::WRITE_FAILED;
        if (!keep)
            ::unlink(QFile::encodeName(tempPath).constData());
        return setFailure(failure, f, error, text);
    };

    QString why;
    const int in = FileUtil::openRegularFile(target, &why);
    if (in < 0)
        return abandon(Failure::UNREADABLE, why);
    struct Closer { int fd; ~Closer() { ::close(fd); } } closeIn{in};

    JpegHeader header;
    if (!header.read(in, JpegHeader::Walk::UNTIL_SCAN, &why))
        return abandon(Failure::UNREADABLE, why);
    // More than one EXIF segment is refused, since the rewrite replaces a single byte range.
    if (header.exifSegments > 1)
        return abandon(Failure::NOT_WRITABLE, QStringLiteral("file holds %1 EXIF segments").arg(header.exifSegments));
    TiffBlock old;
    if (header.hasExif() && !old.parse(header.exifTiff(), &why))
        return abandon(Failure::NOT_WRITABLE, why);

    bool tooLarge = false;
    const std::optional<QByteArray> tiff = ExifPatcher::apply(header.hasExif() ? &old : nullptr, change, &why, &tooLarge);
    // A block too large to fit is reported as a write failure; other patch errors are reported as
    // not writable.
    if (!tiff)
        return abandon(tooLarge ? Failure::WRITE_FAILED : Failure::NOT_WRITABLE, why);
    const QByteArray app1 = JpegHeader::app1For(*tiff);

    // With EXIF, the range from exifStart to exifEnd is replaced; without it, the segment is
    // inserted at insertAt and nothing is cut. For example, with exifStart 2 and exifEnd 5000,
    // this writes head[0,2), the new APP1, head[5000, end of head), then the file from the head's
    // size onwards.
    const qint64 cut = header.hasExif() ? header.exifStart : header.insertAt;
    const qint64 resume = header.hasExif() ? header.exifEnd : header.insertAt;
    struct stat st;
    if (fstat(in, &st) != 0)
        return abandon(Failure::UNREADABLE, systemErrorText(target, errno));
    const bool written = writeFully(out, header.head.constData(), cut) && writeFully(out, app1.constData(), app1.size())
        && writeFully(out, header.head.constData() + resume, header.head.size() - resume)
        && copyRest(in, header.head.size(), st.st_size, out);
    if (!written)
        return abandon(Failure::WRITE_FAILED, systemErrorText(tempPath, errno));
    fchmod(out, st.st_mode & 07777);
    // fsync runs before the rename, so the copy's data is on disk before it takes the target's
    // name.
    if (fsync(out) != 0)
        return abandon(Failure::WRITE_FAILED, systemErrorText(tempPath, errno));
    // close is checked as well, since a close error can report a failed write; the descriptor is
    // gone by then, so abandon is not used.
    if (::close(out) != 0) {
        const int e = errno;
        if (!options.keepTempOnWriteFailure)
            ::unlink(QFile::encodeName(tempPath).constData());
        return setFailure(failure, Failure::WRITE_FAILED, error, systemErrorText(tempPath, e));
    }

    // Both readers must see what we wrote before the copy may replace the image.
    if (!checkOwnReading(tempPath, change, &why) || !ExivMetadata::confirms(tempPath, change, &why)) {
        if (!options.keepTempOnWriteFailure)
            ::unlink(QFile::encodeName(tempPath).constData());
        return setFailure(failure, Failure::WRITE_FAILED, error, QStringLiteral("check of the rewritten file failed: ") + why);
    }
    if (::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) != 0) {
        const int e = errno;
        ::unlink(QFile::encodeName(tempPath).constData());
        return setFailure(failure, Failure::REPLACE_FAILED, error, systemErrorText(target, e));
    }
    return true;
}

} // namespace zentrova
