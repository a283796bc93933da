#include "catalogue/CatalogueLoader.h"

#include "catalogue/FolderWalk.h"
#include "data/FileSortComparator.h"
#include "image/ExifTagUtil.h"
#include "models/FileTableModel.h"

#include <QDir>
#include <QFileInfo>

namespace zentrova::CatalogueLoader {

QStringList recurseDirectory(const QString& folder)
{
    FolderWalk walk;
    walk.add(folder);
    return walk.files();
}

Collected collect(const QStringList& paths)
{
    FolderWalk walk;
    Collected out;
    for (const QString& p : paths) {
        if (QFileInfo(p).isDir()) {
            const qsizetype before = walk.files().size();
            walk.add(p);
            out.files += walk.files().mid(before);
        } else {
            out.files.append(p);
        }
    }
    out.unreadableNames = walk.unreadableNames();
    out.firstUnreadableFolder = walk.firstUnreadableFolder();
    return out;
}

Collected load(FileTableModel& catalogue, const QStringList& paths, bool sort)
{
    catalogue.enableFilters(false);
    catalogue.clear();
    Collected collected = collect(paths);
    if (sort)
        catalogue.setFiles(collected.files, FileSortComparator::getIndexOf(QStringLiteral("NAME")), false, true);
    else
        catalogue.setFiles(collected.files);
    return collected;
}

QString unreadableNamesReport(const Collected& c)
{
    if (c.unreadableNames == 0)
        return {};
    return QStringLiteral("%1 picture(s) could not be loaded because their names are not valid text.\nThe first is in:\n%2")
        .arg(c.unreadableNames)
        .arg(c.firstUnreadableFolder);
}

void gatherAlbums(const QStringList& files)
{
    ExifTagUtil::fireTagListEvent();
    ExifTagUtil::loadTagsFromFiles(files);
}

} // namespace zentrova::CatalogueLoader
