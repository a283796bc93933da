// Rescaling as a whole process, for timing against other tools on the same files:
//   bench_rescale FOLDER OUTPUT CORES   every JPEG in FOLDER to 1024 x 768 JPEG copies in OUTPUT
#include "archive/ExportJob.h"
#include "features/rescale/RescaleController.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace zentrova;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_rescale FOLDER OUTPUT CORES\n");
        return 2;
    }
    QStringList files;
    for (const QString& f : QDir(args[0]).entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name))
        files << QDir(args[0]).filePath(f);
    ScaleOptions o;
    o.destination = ScaleOptions::SELECTED_DIRECTORY;
    o.outputDir = args[1];
    o.format = ScaleOptions::JPG;
    o.width = 1024, o.height = 768;
    ArchiveProgress quiet;
    const RescaleController::Outcome out = RescaleController::rescale(files, o, quiet, args[2].toInt());
    std::fprintf(stderr, "%lld pictures written\n", static_cast<long long>(out.written.size()));
    return out.errors.isEmpty() ? 0 : 1;
}
