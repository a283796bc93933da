/*
 * Gathers the pictures of chosen paths and loads them into the catalogue. collect shares one
 * FolderWalk across all folders and keeps plain file paths as given. load empties the catalogue
 * and fills it from collect's result. gatherAlbums reuses the album names a matching date tree
 * already read and lets the registry read the rest.
 */
#include "catalogue/CatalogueLoader.h"

#include "albums/AlbumRegistry.h"
#include "catalogue/FolderWalk.h"
#include "data/FileDateTreeRoot.h"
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
            // The walk's list only grows, so the pictures after `before` are this folder's. They
            // are appended at the path's place, between any plain files.
            const qsizetype before = walk.files().size();
            walk.add(p);
            out.files += walk.files().mid(before);
        } else {
            // A path that is not a folder is kept unchecked, even one the walk also reached.
            out.files.append(p);
        }
    }
    out.unreadableNames = walk.unreadableNames();
    out.firstUnreadableFolder = walk.firstUnreadableFolder();
    return out;
}

Collected load(FileTableModel& catalogue, const QStringList& paths, int criterion, bool descending)
{
    // Filters go off and the old rows go before the new files are set, so the filled catalogue
    // shows every collected file.
    catalogue.enableFilters(false);
    catalogue.clear();
    Collected collected = collect(paths);
    catalogue.setFiles(collected.files, criterion, descending, true);
    return collected;
}

int byName()
{
    return FileSortComparator::getIndexOf(QStringLiteral("NAME"));
}

QString unreadableNamesReport(const Collected& c)
{
    if (c.unreadableNames == 0)
        return {};
    // For example, 3 unreadable names whose first is in "/a/b" give "3 picture(s) could not be
    // loaded…" ending with "/a/b".
    return QStringLiteral("%1 picture(s) could not be loaded because their names are not valid text.\nThe first is in:\n%2")
        .arg(c.unreadableNames)
        .arg(c.firstUnreadableFolder);
}

void gatherAlbums(AlbumRegistry& registry, const QStringList& files, const FileDateTreeRoot* tree)
{
    registry.fireTagListEvent();
    QHash<QString, QStringList> known;
    // A tree listing a different number of files is ignored, and the registry reads every file
    // itself.
    if (tree && tree->getFiles().size() != files.size())
        tree = nullptr; // not this load's tree
    if (tree) {
        const QStringList& listed = tree->getFiles();
        const auto& read = tree->albumsRead();
        known.reserve(listed.size());
        // Bounded by both lists. A missing entry in `read` leaves that file out of `known`, for
        // the registry to read.
        for (qsizetype i = 0; i < listed.size() && i < qsizetype(read.size()); ++i)
            if (read[std::size_t(i)])
                known.insert(listed[i], *read[std::size_t(i)]);
    }
    registry.loadTagsFromFiles(files, tree ? &known : nullptr);
}

} // namespace zentrova::CatalogueLoader
