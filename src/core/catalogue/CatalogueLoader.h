#pragma once

#include <QStringList>

namespace zentrova {

class AlbumRegistry;
class FileDateTreeRoot;
class FileTableModel;

// The file work of a load: collecting the pictures of the chosen paths and filling the catalogue with
// them. Runs on the loader worker; asks nothing and touches no widget.
namespace CatalogueLoader {

// What a load gathered: the files, and the pictures the walk could not list because their names are not
// valid text (how many, and the folder of the first), which the window reports once.
struct Collected {
    QStringList files;
    int unreadableNames = 0;
    QString firstUnreadableFolder;
};

// The pictures below the folder (see FolderWalk), depth first; folders named "errored" are skipped.
QStringList recurseDirectory(const QString& folder);
// Folders walked (one walk for all of them, so a folder or picture reached twice counts once), other paths
// taken as given, in the order of the paths.
Collected collect(const QStringList& paths);
// Switches the filters off, empties the catalogue and fills it with the collected files, sorted (ignoring
// case) by that criterion of the file table, or as collected for -1. Answers what was collected, in the
// order collected.
Collected load(FileTableModel& catalogue, const QStringList& paths, int criterion, bool descending = false);
// The criterion of a load sorted by name.
int byName();
// The once-after-a-load report of pictures left out for their names, or an empty text when there were none.
QString unreadableNamesReport(const Collected& collected);
// After a load: the album names found in the files join the registry (announced first, then gathered).
// `tree`, when given, is the date tree built for this load: the names it read with the dates are used.
void gatherAlbums(AlbumRegistry& registry, const QStringList& files, const FileDateTreeRoot* tree = nullptr);

} // namespace CatalogueLoader

} // namespace zentrova
