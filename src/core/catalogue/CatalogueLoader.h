#pragma once

#include <QStringList>

namespace zentrova {

class FileTableModel;

// The file work of a load: collecting the pictures of the chosen paths and filling the catalogue with
// them. Runs on the loader worker; asks nothing and touches no widget.
namespace CatalogueLoader {

// The pictures below the folder (see Names::isImageName), depth first; folders named "errored" are skipped.
QStringList recurseDirectory(const QString& folder);
// Folders walked, other paths taken as given, in the order of the paths.
QStringList collect(const QStringList& paths);
// Switches the filters off, empties the catalogue, fills it with the collected files and sorts them by
// name (ignoring case) when asked. Answers the files in the order collected.
QStringList load(FileTableModel& catalogue, const QStringList& paths, bool sort);
// After a load: the album names found in the files join the registry (announced first, then gathered).
void gatherAlbums(const QStringList& files);

} // namespace CatalogueLoader

} // namespace zentrova
