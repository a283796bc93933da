#pragma once

#include "organize/Placement.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zentrova {

class ProgressTarget;

// Copies pictures into year and month folders of a destination (2010/March, 2011/Febuary) by their picture
// dates. Nothing is ever replaced: a name taken by another file gets the first free base_k.ext, and a file
// whose bytes are already there under its name (the same card filed twice) is not copied again. A file
// that already lies at its place (a tree reorganized into itself) is left alone.
namespace Reorganize {

using Placed = Placement::Placed;
using Step = Placement::Step;

struct Outcome {
    QStringList placed;  // sources whose complete copy is in the destination (copied or found there)
    int skipped = 0;     // found there already, byte for byte
    QStringList failed;  // sources not copied (on the error output)
    QString fatal;       // a year or month folder that could not be made: the run ended there
};

// The month folder of a picture below the destination (its picture date; may stamp an undated JPEG).
// Empty, with *folder naming it, when a folder cannot be made.
QString monthFolderFor(const QString& file, const QString& destination, QString* failedFolder);
// One file into its folder.
Step place(const QString& file, const QString& folder, ProgressTarget* bar = nullptr);
// The whole run; `progress(i, n)` after each file.
Outcome organize(const QStringList& files, const QString& destination, ProgressTarget* bar = nullptr,
                 const std::function<void(int, int)>& progress = {});
// Deletes the sources placed by a run, never anything inside the destination. The files deleted.
QStringList deleteSources(const QStringList& placed, const QString& destination);

} // namespace Reorganize

} // namespace zentrova
