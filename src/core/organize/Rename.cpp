#include "organize/Rename.h"

#include "image/ImageDateTime.h"
#include "organize/Placement.h"
#include "util/Console.h"
#include "util/FileUtil.h"

#include <QDateTime>
#include <QFileInfo>

namespace zentrova::Rename {

Outcome renameFiles(const QStringList& files, const Options& o, const Tagger& tag,
                    const std::function<void(int, int)>& progress, ProgressTarget* bar)
{
    Outcome out;
    int counter = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        const QString folder = o.outputDir ? *o.outputDir : QFileInfo(file).absolutePath();
        QString stem = o.prefix;
        bool usable = true;
        if (o.useYearMonthDay) {
            const ImageDateTime date(file); // may stamp the date into a JPEG that lacks one
            if (const std::optional<QString> part = date.getDateFileNameString()) {
                stem += QLatin1Char('_') + *part;
                QString error;
                const std::optional<qint64> ms = date.getMilliseconds(&error);
                if (!ms || !FileUtil::setModificationTime(file, QDateTime::fromMSecsSinceEpoch(*ms), &error))
                    Console::err(error);
            } else {
                Console::err(QStringLiteral("No picture date for ") + file);
                usable = false;
            }
        }
        if (usable) {
            const Placement::Step step = Placement::numbered(file, folder, stem, &counter, o.deleteOriginals, bar);
            if (!step.error.isEmpty())
                Console::err(step.error);
            if (step.placed == Placement::Placed::COPIED) {
                // A tag that fails leaves the file renamed all the same; it is a new file of the run.
                // Tagging rewrites the file; it keeps the time it was given (the picture date with the date option).
                QString made = step.target;
                if (o.tagWithPrefix && tag) {
                    const QDateTime time = FileUtil::modificationTime(step.target);
                    if (const std::optional<QString> tagged = tag(step.target)) {
                        made = *tagged;
                        FileUtil::setModificationTime(made, time);
                    } else {
                        Console::err(QStringLiteral("Unable to tag ") + step.target + QStringLiteral(" with ") + o.prefix);
                    }
                }
                out.newFiles << made;
            } else {
                out.failed << file;
            }
        } else {
            out.failed << file;
        }
        if (progress)
            progress(int(i), int(files.size()));
    }
    return out;
}

} // namespace zentrova::Rename
