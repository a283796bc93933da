/*
 * Copies or moves pictures from a card into an import folder. The collect helper gathers picture
 * paths recursively, and importFiles hands each one to Placement, by its own name or numbered.
 * importFiles sums the outcome of each file and reports progress after it. The helpers beside them
 * turn screen and area sizes into tile and grid dimensions.
 */
#include "cardimport/CardImport.h"

#include "organize/Placement.h"
#include "util/Console.h"
#include "util/Names.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace zentrova::CardImport {

namespace {
void collect(const QString& folder, QStringList& into)
{
    // The listing is sorted by name ignoring case, which gives the depth-first order. Entries are
    // kept only if QFileInfo sees a directory, or a file with a picture name.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                             QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries) {
        if (e.isDir()) {
            if (!e.isSymLink())
                collect(e.absoluteFilePath(), into);
        } else if (e.isFile() && Names::isImageName(e.fileName())) {
            into << e.absoluteFilePath();
        }
    }
}
} // namespace

QStringList collectImages(const QString& folder)
{
    QStringList files;
    collect(folder, files);
    return files;
}

QString defaultPrefix(const QDate& today)
{
    return QStringLiteral("Imported_") + today.toString(QStringLiteral("yyyy_MM_dd"));
}

bool isValidPrefix(const QString& prefix)
{
    return !prefix.contains(QDir::separator()) && !prefix.contains(QDir::listSeparator());
}

int tileSize(int screenHeight)
{
    // For example, a height of 1080 gives 259.2, rounded to 259.
    return int(std::lround(screenHeight * 0.24));
}

int gridRows(int areaHeight, int size)
{
    // The 20 adds space around each tile. For example, an 800-pixel area with 259-pixel tiles
    // gives 800 / 279 = 2 rows.
    return std::max(1, areaHeight / (size + 20));
}

int gridColumns(int files, int rows)
{
    // For example, 10 files in 2 rows gives 10 / 2 + 1 = 6 columns. The +1 adds a column even when
    // the files divide evenly.
    return files / std::max(1, rows) + 1;
}

Outcome importFiles(const QStringList& files, const QString& importDirectory, const std::optional<QString>& renamePrefix,
                    bool deleteOriginals, ProgressTarget* bar, const std::function<void(int, int)>& progress)
{
    Outcome out;
    // Every file gets the lowest free number. The numbers below the last one used were all taken when it
    // was chosen, so the search goes on from there instead of from 0 (2,000 files need not look at
    // 2,000,000 names).
    int counter = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Placement::Step step = renamePrefix
                                         ? Placement::numbered(files[i], importDirectory, *renamePrefix, &counter, deleteOriginals, bar)
                                         : Placement::byName(files[i], importDirectory, deleteOriginals, bar);
        // An error is only printed; the file still counts by what Placement reports.
        if (!step.error.isEmpty())
            Console::err(step.error);
        // The counter moves past a number only when a copy took it.
        if (step.placed == Placement::Placed::COPIED)
            ++counter;
        switch (step.placed) {
        case Placement::Placed::COPIED: out.imported << step.target; break;
        case Placement::Placed::ALREADY_THERE: ++out.skipped; break;
        case Placement::Placed::FAILED: out.failed << files[i]; break;
        }
        if (progress)
            progress(int(i), int(files.size()));
    }
    return out;
}

} // namespace zentrova::CardImport
