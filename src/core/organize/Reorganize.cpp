/*
 * Files pictures into destination/year/month folders by their picture dates. organize makes each
 * month folder with monthFolderFor, copies the file with Placement::byName in copy mode and
 * tallies the result. Sources are never deleted during organize; deleteSources removes the placed
 * sources in a separate step afterwards.
 */
#include "organize/Reorganize.h"

#include "image/ImageDateTime.h"
#include "organize/Placement.h"
#include "util/Console.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace zentrova::Reorganize {

QString monthFolderFor(const QString& file, const QString& destination, QString* failedFolder)
{
    const ImageDateTime date(file);
    // A picture without a year or month string goes under 1970 and January.
    const QString year = QDir(destination).filePath(date.getYearString().value_or(QStringLiteral("1970")));
    const QString month = QDir(year).filePath(date.getMonthString().value_or(QStringLiteral("January")));
    // The year folder is made before the month folder, so failedFolder names the first level that
    // could not be made.
    for (const QString& folder : {year, month})
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            if (failedFolder)
                *failedFolder = folder;
            return {};
        }
    return month;
}

Step place(const QString& file, const QString& folder, ProgressTarget* bar)
{
    return Placement::byName(file, folder, false, bar);
}

Outcome organize(const QStringList& files, const QString& destination, ProgressTarget* bar, const std::function<void(int, int)>& progress)
{
    Outcome out;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString failedFolder;
        const QString folder = monthFolderFor(files[i], destination, &failedFolder);
        if (folder.isEmpty()) {
            // A folder that cannot be made ends the run: files already handled stay in placed or
            // failed, and later files appear in neither.
            out.fatal = failedFolder;
            return out;
        }
        const Step s = place(files[i], folder, bar);
        if (s.placed == Placed::FAILED) {
            Console::err(s.error);
            out.failed << files[i];
        } else {
            out.placed << files[i];
            if (s.placed == Placed::ALREADY_THERE)
                ++out.skipped;
        }
        if (progress)
            progress(int(i), int(files.size()));
    }
    return out;
}

QStringList deleteSources(const QStringList& placed, const QString& destination)
{
    // Canonical paths resolve links and "..", so a source reached by another path still matches
    // the destination.
    const QString root = QFileInfo(destination).canonicalFilePath();
    QStringList deleted;
    for (const QString& f : placed) {
        const QString real = QFileInfo(f).canonicalFilePath();
        // A file that no longer exists has an empty canonical path and is skipped. The appended
        // '/' keeps /pics2 from counting as inside /pics. If the destination does not exist, root
        // is empty and no file is excluded as lying inside it.
        if (real.isEmpty() || (!root.isEmpty() && (real == root || real.startsWith(root + QLatin1Char('/')))))
            continue; // inside the destination: a copy, never a source to delete
        if (QFile::remove(f))
            deleted << f;
    }
    return deleted;
}

} // namespace zentrova::Reorganize
