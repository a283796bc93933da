/*
 * Writes an export request's files either into one ZIP archive or as loose copies in the export
 * folder, and can delete the sources afterwards. In writeArchive the bytes run zip → PipelinedSink
 * → PbeEncryptSink (when there is a passphrase) → AtomicSink → AtomicFile. They are finished from
 * the front, so the pipe's worker is joined before commitFree gives the file its final name. A
 * file that cannot be read or copied is added to result.failed and reported through
 * progress.failure, and the export goes on. A failure that stops the archive sets result.error and
 * ends the loop, and the entries written before it are still committed.
 */
#include "archive/ExportJob.h"

#include "archive/ByteStream.h"
#include "archive/PbeCipher.h"
#include "archive/PipelinedSink.h"
#include "archive/ZipStreamReader.h"
#include "archive/ZipStreamWriter.h"
#include "util/AtomicFile.h"
#include "util/Console.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace zentrova {

namespace {
// Size of each read in copyFrom; writeArchive allocates one buffer of this size and reuses it for
// every file.
constexpr int COPY_BUFFER = 256 * 1024;

// The archive file being written, under its temporary name until it is complete.
class AtomicSink : public ByteSink {
public:
    explicit AtomicSink(AtomicFile& file) : file(file) {}
    bool write(const char* data, qint64 size, QString* error) override { return file.write(data, size, error); }
    // Nothing is buffered here; the file is closed and renamed only by commitFree in writeArchive.
    bool finish(QString*) override { return true; }

private:
    // A reference: in writeArchive the AtomicFile is declared before this sink, so it outlives it.
    AtomicFile& file;
};

// Streams an open file through the buffer to `sink` and closes it; false with the reason.
template <typename Sink>
bool copyFrom(int fd, const QString& path, std::vector<char>& buffer, Sink&& sink, QString* error)
{
    bool ok = true;
    for (;;) {
        // Fills at most the whole buffer per call; a short read is passed on as it is.
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            // A read interrupted by a signal is retried rather than treated as a failure.
            if (errno == EINTR)
                continue;
            if (error)
                *error = systemErrorText(path, errno);
            ok = false;
            break;
        }
        // Zero bytes read means end of file, the only way the loop ends successfully.
        if (n == 0)
            break;
        // On a sink failure the sink's own message is left in *error.
        if (!sink(buffer.data(), qint64(n), error)) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    // The descriptor has been closed on every path above, so callers must not close it again.
    return ok;
}
} // namespace

QString Export::entryName(const QString& item, const QString& rootdir, bool directory)
{
    // Example: item /data/a/b.txt with rootdir /data gives "a/b.txt"; /other/c.txt gives "c.txt";
    // /data itself gives "data", since it does not start with "/data/".
    const QString path = QFileInfo(item).absoluteFilePath();
    // An empty rootdir stays empty, so every item is named by its file name alone.
    const QString root = rootdir.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(rootdir).absoluteFilePath());
    QString name;
    // With root "/" the test would need "//", so the separate branch below strips the single
    // leading slash instead.
    if (!root.isEmpty() && path.startsWith(root + QLatin1Char('/')))
        name = path.mid(root.size() + 1);
    else if (!root.isEmpty() && root == QStringLiteral("/"))
        name = path.mid(1);
    else
        name = QFileInfo(path).fileName();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes are stripped so an entry name is never absolute.
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    // Example: a folder /data/a/sub becomes "a/sub/".
    if (directory && !name.endsWith(QLatin1Char('/')))
        name += QLatin1Char('/');
    return name;
}

QString Export::defaultArchiveName(const QStringList& lastLoad, const QDateTime& now)
{
    if (lastLoad.isEmpty())
        return QStringLiteral("archive_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".zip");
    QStringList names;
    for (const QString& item : lastLoad) {
        const QFileInfo info(item);
        // A folder contributes its own name and a file contributes the name of the folder holding
        // it; a repeated name is used once.
        const QString name = info.isDir() ? info.fileName() : info.absoluteDir().dirName();
        if (!names.contains(name))
            names << name;
    }
    QString text;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('_');
        // The length is checked before the name is appended. Example: with 61 characters so far
        // (60 plus "_") and a 10-character name next, 71 > 64, so the result ends "_etc.zip".
        if (text.size() + names[i].size() > 64) {
            text += QStringLiteral("etc");
            break;
        }
        text += names[i];
    }
    return text + QStringLiteral(".zip");
}

QString Export::looseName(const QString& fileName, QSet<QString>& used)
{
    QString name = fileName;
    // The plain name is tried first, then numberedName with k = 0, 1, … until one is not in
    // `used`.
    for (int k = 0; used.contains(name); ++k)
        name = AtomicFile::numberedName(fileName, k);
    used.insert(name);
    return name;
}

// Returns with result.error set and no archive when the file cannot be opened, the passphrase is
// refused or the marker cannot be written.
ExportResult Export::writeArchive(const ExportRequest& r, ArchiveProgress& progress, const std::atomic<bool>* cancel)
{
    ExportResult result;
    // The same total goes into every entry's extra field, which the import reads from the first
    // entry to size its progress.
    const qint64 total = r.files.size();
    // zipFileName must be set; a request without it is a loose-copy request for copyLoose.
    AtomicFile file(QDir(r.exportDir).filePath(*r.zipFileName));
    QString error;
    if (!file.open(&error)) {
        result.error = error;
        return result;
    }
    AtomicSink fileSink(file);
    std::unique_ptr<PbeEncryptSink> cipher;
    if (r.passPhrase) {
        // The marker goes first and the encrypted archive straight behind it: the same bytes as marking a
        // finished archive, without copying it twice.
        if (!PbeCipher::checkPassphrase(*r.passPhrase, &error)
            || !fileSink.write(ArchiveMarker::ENCRYPTION_MARKER, ArchiveMarker::MARKER_LENGTH, &error)) {
            result.error = error;
            return result;
        }
        // The key comes from the Latin-1 bytes of the passphrase, the same derivation
        // ArchiveImport::open uses to read the archive back.
        cipher = std::make_unique<PbeEncryptSink>(fileSink, PbeCipher::derive(r.passPhrase->toLatin1()));
    }
    // Deflating on this thread, encrypting and writing on another.
    PipelinedSink pipe(cipher ? static_cast<ByteSink&>(*cipher) : static_cast<ByteSink&>(fileSink));
    ZipStreamWriter zip(pipe);
    // Built once and given to every entry, so whichever entry comes first carries the count.
    const QByteArray extra = ZipStreamWriter::countExtra(total);
    std::vector<char> buffer(COPY_BUFFER);
    bool broken = false;
    for (qint64 i = 0; i < total && !broken; ++i) {
        // Checked before each item. A cancel keeps the entries already written and still commits
        // the archive with completed false.
        if (cancel && *cancel) {
            broken = true;
            result.error = QStringLiteral("export cancelled");
            break;
        }
        const QString& item = r.files[i];
        const QFileInfo info(item);
        // An item that has vanished is skipped silently: it is neither counted as failed nor
        // reported.
        if (!info.exists())
            continue;
        const bool directory = info.isDir();
        QString itemError;
        int fd = -1;
        // The file is opened before beginEntry so an unreadable file leaves no empty entry behind.
        if (!directory && (fd = FileUtil::openRegularFile(item, &itemError)) < 0) { // no entry for a file that cannot be read
            result.failed << item;
            progress.failure(itemError);
            continue;
        }
        const QString name = entryName(item, r.rootdir, directory);
        // A failing beginEntry ends the whole archive, not just this item.
        if (!zip.beginEntry(name, extra, info.lastModified(), &error)) {
            if (fd >= 0)
                ::close(fd);
            result.error = error; // an entry name used twice, or the archive can no longer be written
            broken = true;
            break;
        }
        // A folder is written as a header-only entry.
        if (directory)
            continue;
        // copyFrom closes fd on every path, so there is no close after this call.
        if (!copyFrom(fd, item, buffer, [&](const char* d, qint64 n, QString* e) { return zip.write(d, n, e); }, &itemError)) {
            result.failed << item;
            progress.failure(itemError);
            continue;
        }
        progress.progress(i, total);
    }
    // Finishing the deflate stream and draining the pipe has no per-item progress.
    progress.indeterminate();
    if (!broken) {
        // On success zip.finish also finishes the pipe, the cipher and the file sink in turn.
        if (!zip.finish(&error)) {
            result.error = error;
            broken = true;
        }
    } else {
        QString ignored;
        // Ends the ZIP structure so the entries before the failure stay readable; its error is not
        // reported over the first one.
        zip.finish(&ignored); // what was written before the failure stays readable
    }
    if (broken) {
        // The writer finishes its sink only when it succeeds: the pipe's worker must still be joined (and
        // the cipher padded) before the file is closed.
        QString ignored;
        pipe.finish(&ignored);
    }
    // A broken archive is kept with the entries written before the failure, as it is.
    QString committed;
    // Closes the temporary file and renames it to the first free name; `committed` receives the
    // path actually used.
    if (!file.commitFree(&committed, &error)) {
        Console::err(error);
        if (result.error.isEmpty())
            result.error = error;
        return result;
    }
    result.archive = committed;
    // A broken archive is still returned in result.archive, with completed false.
    result.completed = !broken;
    return result;
}

ExportResult Export::copyLoose(const ExportRequest& r, ArchiveProgress& progress)
{
    ExportResult result;
    QSet<QString> used;
    const qint64 total = r.files.size();
    for (qint64 i = 0; i < total; ++i) {
        const QString& item = r.files[i];
        const QFileInfo info(item);
        // The name is reserved before the item is checked, so a failing item still uses up its
        // name.
        const QString name = looseName(info.fileName(), used);
        QString error;
        // Only regular files are copied; a folder fails with "Not a file: ".
        bool ok = info.isFile();
        if (!ok)
            error = (info.exists() ? QStringLiteral("Not a file: ") : QStringLiteral("No such file: ")) + item;
        // Besides being unique within the export, the target may take a free numbered name if one
        // already exists on disk.
        ok = ok && FileUtil::copyToFreeName(item, QDir(r.exportDir).filePath(name), nullptr, nullptr, &error);
        if (!ok) {
            result.failed << item;
            progress.failure(error);
            continue;
        }
        progress.progress(i, total);
    }
    // Set even when items failed: every item was tried, and result.failed lists the ones that did
    // not copy.
    result.completed = true;
    return result;
}

QStringList Export::deleteSourceFiles(const QStringList& items, const QStringList& keep)
{
    QStringList deleted;
    for (const QString& item : items) {
        // An item listed twice is handled once; items in `keep` are never touched.
        if (keep.contains(item) || deleted.contains(item))
            continue;
        const QFileInfo info(item);
        // A link to a folder is removed as a link by QFile::remove, not followed into its target.
        const bool ok = info.isDir() && !info.isSymLink() ? FileUtil::removeDirectory(item) : QFile::remove(item);
        if (ok)
            deleted << item;
        else
            Console::err(QStringLiteral("Unable to delete: ") + item);
    }
    return deleted;
}

} // namespace zentrova
