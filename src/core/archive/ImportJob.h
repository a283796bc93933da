#pragma once

#include "archive/ExportJob.h"

#include <QString>

#include <memory>
#include <optional>

namespace zentrova {

// Reads an archive written by the export (or any ZIP file) from the front, plain or encrypted, and
// extracts it into a folder. Entry names that would leave the folder (absolute names, drive letters, ".."
// parts, paths through links) are refused one by one; a name already present gets a free name; nothing on
// disk is replaced. Each file is written under a temporary name and renamed once complete.
class ArchiveImport {
public:
    static constexpr qint64 DEFAULT_MAX_ENTRY_SIZE = 4LL << 30;

    ArchiveImport(const QString& archive, std::optional<QString> passPhrase, bool marked,
                  qint64 maxEntrySize = DEFAULT_MAX_ENTRY_SIZE);
    ~ArchiveImport();

    // Opens the archive and reads its first entry. False with the message for the user when there is none
    // ("No entries in zip file found ...") or the file cannot be opened.
    bool open(QString* error);
    // The total the first entry announces (its extra field), 0 when it announces none.
    qint64 maxFileIndex() const;
    // Extracts every entry into the folder (registered for removal at exit when temporary). One entry that
    // cannot be written, or whose name is refused, is told through progress.failure and the import goes on;
    // a broken stream ends it: false with the reason. *extracted counts the entries done.
    bool extractAll(const QString& outputDir, bool temporary, ArchiveProgress& progress, QString* error, qint64* extracted = nullptr);

    // Why an entry name may not be written below a folder; empty when it may.
    static QString refusalOf(const QString& entryName);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zentrova
