#include "organize/Reorganize.h"

#include "image/ImageDateTime.h"
#include "util/AtomicFile.h"
#include "util/Console.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace zentrova::Reorganize {

bool sameContent(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    if (x.size() != y.size() || !x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 CHUNK = 256 * 1024;
    while (!x.atEnd()) {
        if (x.read(CHUNK) != y.read(CHUNK))
            return false;
    }
    return y.atEnd();
}

QString monthFolderFor(const QString& file, const QString& destination, QString* failedFolder)
{
    const ImageDateTime date(file);
    const QString year = QDir(destination).filePath(date.getYearString().value_or(QStringLiteral("1970")));
    const QString month = QDir(year).filePath(date.getMonthString().value_or(QStringLiteral("January")));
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
    Step s;
    const QFileInfo info(file);
    const QString target = QDir(folder).filePath(info.fileName());
    if (FileUtil::isSameFile(file, target)) {
        s.placed = Placed::ALREADY_THERE; // it is its own copy
        s.target = target;
        return s;
    }
    // The name taken: the same bytes mean the work is done; anything else gets a free name.
    for (int k = -1; k < 100000; ++k) {
        const QString candidate = k < 0 ? target : QDir(folder).filePath(AtomicFile::numberedName(info.fileName(), k));
        if (!QFileInfo::exists(candidate))
            break;
        if (sameContent(file, candidate)) {
            s.placed = Placed::ALREADY_THERE;
            s.target = candidate;
            return s;
        }
    }
    // Never half a file under a real name, never a replaced one.
    if (FileUtil::copyToFreeName(file, target, &s.target, bar, &s.error)) {
        s.placed = Placed::COPIED;
        return s;
    }
    if (s.error.isEmpty())
        s.error = QStringLiteral("Unable to copy ") + file;
    return s;
}

Outcome organize(const QStringList& files, const QString& destination, ProgressTarget* bar, const std::function<void(int, int)>& progress)
{
    Outcome out;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString failedFolder;
        const QString folder = monthFolderFor(files[i], destination, &failedFolder);
        if (folder.isEmpty()) {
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
    const QString root = QFileInfo(destination).canonicalFilePath();
    QStringList deleted;
    for (const QString& f : placed) {
        const QString real = QFileInfo(f).canonicalFilePath();
        if (real.isEmpty() || (!root.isEmpty() && (real == root || real.startsWith(root + QLatin1Char('/')))))
            continue; // inside the destination: a copy, never a source to delete
        if (QFile::remove(f))
            deleted << f;
    }
    return deleted;
}

} // namespace zentrova::Reorganize
