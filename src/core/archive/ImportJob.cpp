/*
 * Imports an archive by reading it from the front through a chain kept in Impl: QFile →
 * DeviceSource → PbeDecryptSource (when there is a passphrase) → ZipStreamReader. open builds that
 * chain and must be called before maxFileIndex or extractAll. It reads the first entry to prove
 * the archive is usable and keeps that entry so extractAll starts with it. extractAll checks each
 * entry name and its folder against the canonical output folder, writes each file through an
 * AtomicFile under a free name, and reports one entry's failure through progress without stopping.
 */
#include "archive/ImportJob.h"

#include "archive/ByteStream.h"
#include "archive/PbeCipher.h"
#include "archive/ZipStreamReader.h"
#include "util/AtomicFile.h"
#include "util/DeleteOnExit.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>
#include <vector>

namespace zentrova {

struct ArchiveImport::Impl {
    QString path;
    std::optional<QString> passPhrase;
    // The file starts with the encryption marker, whose bytes are skipped before reading.
    bool marked;
    qint64 maxEntrySize;
    QFile file;
    std::unique_ptr<DeviceSource> raw;
    std::unique_ptr<PbeDecryptSource> decrypted;
    std::unique_ptr<ZipStreamReader> reader;
    // The entry open already read; extractAll takes it, so it is consumed once.
    std::optional<ZipEntry> first;
};

ArchiveImport::ArchiveImport(const QString& archive, std::optional<QString> passPhrase, bool marked, qint64 maxEntrySize)
    : d(std::make_unique<Impl>())
{
    d->path = archive;
    d->passPhrase = std::move(passPhrase);
    d->marked = marked;
    d->maxEntrySize = maxEntrySize;
}

ArchiveImport::~ArchiveImport() = default;

bool ArchiveImport::open(QString* error)
{
    d->file.setFileName(d->path);
    if (!FileUtil::isRegularFile(d->path) || !d->file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = d->file.errorString().isEmpty() ? QStringLiteral("Not a regular file: ") + d->path : d->file.errorString() + QStringLiteral(": ") + d->path;
        return false;
    }
    if (d->marked)
        d->file.read(ArchiveMarker::MARKER_LENGTH);
    d->raw = std::make_unique<DeviceSource>(d->file);
    ByteSource* source = d->raw.get();
    if (d->passPhrase) {
        // Same key derivation as the export, from the Latin-1 bytes of the passphrase.
        d->decrypted = std::make_unique<PbeDecryptSource>(*d->raw, PbeCipher::derive(d->passPhrase->toLatin1()));
        source = d->decrypted.get();
    }
    d->reader = std::make_unique<ZipStreamReader>(*source, d->maxEntrySize);
    QString why;
    // The reader's own reason is not passed on. With a passphrase the message names the password,
    // since a wrong key also yields no readable entry.
    d->first = d->reader->nextEntry(&why);
    if (!d->first) {
        if (error)
            *error = d->passPhrase ? QStringLiteral("No entries in zip file found may be empty, corrupted, or invalid password")
                                   : QStringLiteral("No entries in zip file found may be empty or corrupted");
        return false;
    }
    return true;
}

qint64 ArchiveImport::maxFileIndex() const
{
    // Example: a first entry whose extra is "12" announces 12. Once extractAll has consumed the
    // first entry, this returns 0.
    return d->first ? ZipExtra::countOf(d->first->extra) : 0;
}

QString ArchiveImport::refusalOf(const QString& entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Refuses an empty name, a leading "/", and a drive letter such as "C:x" (second character
    // ':').
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QStringLiteral("Refused entry (absolute name): ") + entryName;
    // Only a whole ".." part is refused: "a/../b" is refused, "a..b" is not.
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QStringLiteral(".."))
            return QStringLiteral("Refused entry (leaves the folder): ") + entryName;
    if (name.contains(QChar(0)))
        return QStringLiteral("Refused entry (bad name): ") + entryName;
    return {};
}

bool ArchiveImport::extractAll(const QString& outputDir, bool temporary, ArchiveProgress& progress, QString* error, qint64* extracted)
{
    // Links are resolved, so every later containment check compares real paths; the result is
    // empty when the folder does not exist.
    const QString root = QFileInfo(outputDir).canonicalFilePath();
    if (root.isEmpty()) {
        if (error)
            *error = QStringLiteral("No such folder: ") + outputDir;
        return false;
    }
    // Only drives progress; entries past this count are still extracted.
    const qint64 total = maxFileIndex();
    qint64 current = 0;
    std::vector<char> buffer(256 * 1024);
    // Inside the output folder once links are followed: a folder link planted there cannot lead out.
    auto inside = [&root](const QString& folder) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        // "/out" and "/out/x" are inside; "/outer" is not, thanks to the added "/".
        return !real.isEmpty() && (real == root || real.startsWith(root + QLatin1Char('/')));
    };
    // d->first is emptied so the archive cannot be extracted a second time starting from the same
    // entry.
    std::optional<ZipEntry> entry = std::move(d->first);
    d->first.reset();
    while (entry) {
        QString name = entry->name;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString refused = refusalOf(name);
        // refusalOf has already kept ".." and absolute names out, so cleanPath cannot climb above
        // root.
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
        // A folder entry's own path is the folder to create; a file's parent folder is used
        // instead.
        const QString parent = entry->isDirectory() ? target : QFileInfo(target).absolutePath();
        QString failure = refused;
        if (failure.isEmpty()) {
            // The nearest folder already there must lie inside before anything is made below it (a link
            // in the way would lead the new folders out).
            QString existing = parent;
            // Walks up to the nearest path that exists or is a link, never above root.
            while (!QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink() && existing.size() > root.size())
                existing = QFileInfo(existing).absolutePath();
            // Checked before mkpath so no folder is created through an outside link, and again
            // afterwards for the folder that mkpath produced.
            if (!inside(existing) || !QDir().mkpath(parent) || !inside(parent)) {
                failure = QStringLiteral("Unable to create folder for entry: ") + entry->name;
            } else if (temporary) {
                // Registers each folder from parent up to, but not including, root.
                for (QString p = parent; p.startsWith(root + QLatin1Char('/')); p = QFileInfo(p).absolutePath())
                    DeleteOnExit::add(p);
            }
        }
        if (failure.isEmpty() && !entry->isDirectory()) {
            // A name that is taken, by a file or by a link (whose target may lie anywhere), gets a free one.
            QString free = target;
            const auto taken = [](const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
            // Tries numbered names next to the target, at most 100000 of them.
            for (int k = 0; taken(free) && k < 100000; ++k)
                free = QFileInfo(target).absolutePath() + QLatin1Char('/') + AtomicFile::numberedName(QFileInfo(target).fileName(), k);
            AtomicFile out(free);
            QString why;
            bool ok = out.open(&why);
            // A read of 0 ends the entry, after the reader has checked its CRC and size.
            for (qint64 n; ok && (n = d->reader->read(buffer.data(), qint64(buffer.size()), &why)) != 0;) {
                // The stream itself broke: the partial file is dropped and the whole import stops.
                if (n < 0) { // the stream itself broke: nothing after this can be read
                    out.abort();
                    if (error)
                        *error = why;
                    if (extracted)
                        *extracted = current;
                    return false;
                }
                // A failed write ends this loop; the entry's unread rest is skipped by the next
                // nextEntry.
                ok = out.write(buffer.data(), n, &why);
            }
            QString committed;
            // The file gets its final name, the first free one, only after all its data is
            // written.
            if (ok && out.commitFree(&committed, &why)) {
                if (temporary)
                    DeleteOnExit::add(committed);
            } else {
                out.abort();
                failure = why;
            }
        }
        if (!failure.isEmpty())
            progress.failure(failure);
        // Refused and failed entries count too, so current reaches the number of entries read.
        ++current;
        progress.progress(current, total);
        std::this_thread::yield();
        QString why;
        // Drains whatever is left of the current entry before reading the next header.
        entry = d->reader->nextEntry(&why);
        // No entry with an empty reason is the normal end of the archive.
        if (!entry && !why.isEmpty()) {
            if (error)
                *error = why;
            if (extracted)
                *extracted = current;
            return false;
        }
    }
    if (extracted)
        *extracted = current;
    return true;
}

} // namespace zentrova
