#include "catalogue/CatalogueLoader.h"

#include "image/ExifTagUtil.h"
#include "models/FileTableModel.h"
#include "util/Names.h"

#include <QDir>
#include <QFileInfo>

namespace zentrova::CatalogueLoader {

QStringList recurseDirectory(const QString& folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& e : entries) {
        if (e.isDir()) {
            if (e.fileName() != QLatin1String("errored"))
                out += recurseDirectory(e.absoluteFilePath());
            continue;
        }
        if (Names::isImageName(e.fileName()))
            out.append(e.absoluteFilePath());
    }
    return out;
}

QStringList collect(const QStringList& paths)
{
    QStringList files;
    for (const QString& p : paths)
        files += QFileInfo(p).isDir() ? recurseDirectory(p) : QStringList{p};
    return files;
}

QStringList load(FileTableModel& catalogue, const QStringList& paths, bool sort)
{
    catalogue.enableFilters(false);
    catalogue.clear();
    const QStringList files = collect(paths);
    catalogue.setFiles(files);
    if (sort)
        catalogue.sort(QStringLiteral("NAME"), false, true);
    return files;
}

void gatherAlbums(const QStringList& files)
{
    ExifTagUtil::fireTagListEvent();
    ExifTagUtil::loadTagsFromFiles(files);
}

} // namespace zentrova::CatalogueLoader
