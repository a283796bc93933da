// Export and import as whole processes, for timing against zip, openssl and unzip on the same files:
//   bench_export export FOLDER ARCHIVE [PASSPHRASE]   every file below FOLDER into ARCHIVE
//   bench_export import ARCHIVE FOLDER [PASSPHRASE]   every entry of ARCHIVE below FOLDER
// Prints the peak memory on the error output, so it can be compared across archive sizes.
#include "archive/ExportJob.h"
#include "archive/ImportJob.h"
#include "archive/ZipStreamReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>

using namespace zentrova;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_export export FOLDER ARCHIVE [PASSPHRASE] | import ARCHIVE FOLDER [PASSPHRASE]\n");
        return 2;
    }
    const std::optional<QString> pass = args.size() > 3 ? std::optional<QString>(args[3]) : std::nullopt;
    ArchiveProgress quiet;
    bool ok;
    if (args[0] == "export") {
        QStringList files;
        QDirIterator it(args[1], QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        const QFileInfo archive(args[2]);
        ExportRequest request{files, QFileInfo(args[1]).absoluteFilePath(), archive.absolutePath(), archive.fileName(), pass};
        const ExportResult result = Export::writeArchive(request, quiet);
        ok = result.completed;
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(result.error));
    } else {
        QDir().mkpath(args[2]);
        ArchiveImport in(args[1], pass, ArchiveMarker::isEncryptedFile(args[1]));
        QString error;
        ok = in.open(&error) && in.extractAll(args[2], false, quiet, &error);
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak memory %ld MB\n", usage.ru_maxrss / 1024);
    return ok ? 0 : 1;
}
