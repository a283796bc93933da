// Fuzz target: the whole import of an archive file, marker, cipher, reader and extraction into a folder.
// The first input byte chooses marked/unmarked and with/without pass phrase; the rest is the file. Every
// file written must lie below the output folder.
#include "archive/ExportJob.h"
#include "archive/ImportJob.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QTemporaryDir place;
    const QString archive = place.filePath("in.zip");
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        if (data[0] & 2)
            f.write("encrypted", 9);
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const QString out = place.filePath("out");
    QDir().mkpath(out);
    const std::optional<QString> pass = (data[0] & 1) ? std::optional<QString>(QStringLiteral("fuzzing pass phrase")) : std::nullopt;
    zentrova::ArchiveImport in(archive, pass, (data[0] & 2) != 0, 1 << 20);
    QString error;
    zentrova::ArchiveProgress quiet;
    if (in.open(&error))
        in.extractAll(out, false, quiet, &error);
    // Nothing but the archive and the output folder in the place.
    const QStringList top = QDir(place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (top != QStringList{"in.zip", "out"})
        std::abort();
    return 0;
}
