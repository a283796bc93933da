#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace zentrova {

// What a long file job (export, import, rescale) tells while it works, on its thread. This base listens
// to nothing: a caller without a window uses it as it is.
class ArchiveProgress {
public:
    virtual ~ArchiveProgress() = default;
    virtual void progress(qint64 done, qint64 total) { (void)done, (void)total; }
    virtual void indeterminate() {}
    virtual void text(const QString& line) { (void)line; }
    // One item's failure: the work waits until it returns, then goes on with the next item.
    virtual void failure(const QString& message) { (void)message; }
};

struct ExportRequest {
    QStringList files;                   // the items in order, as they were when the export started
    QString rootdir;                     // entry names are relative to it
    QString exportDir;
    std::optional<QString> zipFileName;  // none: loose copies
    std::optional<QString> passPhrase;   // none: no encryption
};

struct ExportResult {
    bool completed = false; // the archive finished and on disk / every item tried
    QString archive;        // the archive's path (it may have taken a free name)
    QStringList failed;     // items that could not be read or written: never deleted
    QString error;          // why an archive could not be finished
};

// Export of files as loose copies or as one ZIP archive, plain or encrypted behind the marker. Nothing in
// the export folder is ever replaced: an archive or copy whose name is taken gets the first free
// base_k.ext; every file is written under a temporary name and renamed once complete on disk.
namespace Export {
// The entry name: the path below rootdir with "/" separators (a folder's name ends in "/"); an item not
// below rootdir is named by its file name alone.
QString entryName(const QString& item, const QString& rootdir, bool directory);
// The options dialog's default archive name: the load's folder names joined by "_" ("etc" past 64
// characters) + ".zip", or archive_YYYYMMDD_HHMMSS.zip without a load.
QString defaultArchiveName(const QStringList& lastLoad, const QDateTime& now);
// A loose copy's name, unique within this export: name, then base_0.ext, base_1.ext ...
QString looseName(const QString& fileName, QSet<QString>& used);

ExportResult writeArchive(const ExportRequest& request, ArchiveProgress& progress, const std::atomic<bool>* cancel = nullptr);
ExportResult copyLoose(const ExportRequest& request, ArchiveProgress& progress);
// Deletes each item not in `keep` (folders with everything below); "Unable to delete: " + path on the error
// output for one that stays. The items deleted.
QStringList deleteSourceFiles(const QStringList& items, const QStringList& keep = {});
} // namespace Export

} // namespace zentrova
