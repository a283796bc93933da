// Rewrites the pictures named on its command line for ever, the way the organizer does: album names added
// and removed, dates stamped, quarter turns. The crash test kills it at random moments and then checks
// that every picture is whole. Prints "ready" once it has started writing. With --export, one export that
// deletes its sources, the way the organizer runs it;
// likewise one reorganizing, renaming or card import run.
#include "archive/ExportJob.h"
#include "cardimport/CardImport.h"
#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"
#include "image/ImageProcessor.h"
#include "organize/Rename.h"
#include "organize/Reorganize.h"
#include "rescale/Rescale.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>

using namespace zentrova;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (files.value(0) == QLatin1String("--export") || files.value(0) == QLatin1String("--export-loose")) {
        // One export with "Delete source files after exporting": --export <folder> <root> files...
        ArchiveProgress quiet;
        ExportRequest request;
        const bool archive = files.takeFirst() == QLatin1String("--export");
        request.exportDir = files.takeFirst();
        request.rootdir = files.takeFirst();
        request.files = files;
        if (archive)
            request.zipFileName = QStringLiteral("export.zip");
        std::printf("ready\n");
        std::fflush(stdout);
        const ExportResult result = archive ? Export::writeArchive(request, quiet) : Export::copyLoose(request, quiet);
        if (result.completed)
            Export::deleteSourceFiles(files, result.failed);
        std::printf("done\n");
        return 0;
    }
    if (files.value(0) == QLatin1String("--organize")) {
        // One reorganizing run that deletes its sources: --organize <destination> files...
        files.removeFirst();
        const QString destination = files.takeFirst();
        std::printf("ready\n");
        std::fflush(stdout);
        const Reorganize::Outcome out = Reorganize::organize(files, destination);
        Reorganize::deleteSources(out.placed, destination);
        return 0;
    }
    if (files.value(0) == QLatin1String("--rename-move") || files.value(0) == QLatin1String("--import-move")) {
        // One renaming run or card import that moves its files: --rename-move <folder> files...
        const bool rename = files.takeFirst() == QLatin1String("--rename-move");
        const QString folder = files.takeFirst();
        std::printf("ready\n");
        std::fflush(stdout);
        if (rename) {
            Rename::Options o;
            o.prefix = QStringLiteral("Trip");
            o.outputDir = folder;
            o.useYearMonthDay = false;
            Rename::renameFiles(files, o);
        } else {
            CardImport::importFiles(files, folder, std::nullopt, true);
        }
        return 0;
    }
    if (files.value(0) == QLatin1String("--rescale-in-place")) {
        // Rescaling in place for ever, the box changing each round so every round rewrites.
        files.removeFirst();
        std::printf("ready\n");
        std::fflush(stdout);
        ScaleOptions o;
        o.destination = ScaleOptions::OVERWRITE_ORIGINAL;
        o.format = ScaleOptions::KEEP_ORIGINAL;
        for (long round = 0;; ++round) {
            o.width = round % 2 ? 640 : 320;
            o.height = round % 2 ? 480 : 240;
            for (const QString& f : files)
                Rescale::scaleImageFile(f, o);
        }
    }
    if (files.value(0) == QLatin1String("--albums")) {
        // Whole runs of tagging and untagging, as the album commands do them.
        files.removeFirst();
        std::printf("ready\n");
        std::fflush(stdout);
        for (long round = 0;; ++round) {
            ExifTagUtil::albumTagAllFiles(files, QStringLiteral("Album%1").arg(round % 5));
            ExifTagUtil::albumUntagAllFiles(files, QStringLiteral("Album%1").arg((round + 3) % 5));
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (long round = 0;; ++round) {
        for (const QString& f : files) {
            switch (round % 4) {
            case 0: ExifTagUtil::addImageAlbumTag(f, QStringLiteral("Album%1").arg(round % 7), false); break;
            case 1: ExifTagUtil::removeImageAlbumTag(f, QStringLiteral("Album%1").arg((round - 1) % 7)); break;
            case 2: ImageDateTime::setImageDateTime(f, QDateTime::fromSecsSinceEpoch(1262304000 + round * 3600)); break;
            case 3: ImageProcessor::rotateImage90Degrees(f, true); break;
            }
        }
    }
}
