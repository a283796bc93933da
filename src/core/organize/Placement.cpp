/*
 * Places one file into a folder without overwriting anything: putNoReplace reports a name as taken
 * instead of replacing it, and both callers step through candidate names until one is free. byName
 * tries the file's own name first, then numbered variants, and treats a taken name holding the
 * same bytes as already done. numbered tries stem_NNNN names starting from a counter shared across
 * calls. Both give up after MAX_TRIES candidates.
 */
#include "organize/Placement.h"

#include "util/AtomicFile.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zentrova::Placement {

namespace {
constexpr int MAX_TRIES = 1000000;

Step failed(const QString& error)
{
    Step s;
    s.error = error;
    return s;
}
} // namespace

bool sameContent(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    // Sizes are compared before either file is opened, so files of different length are never
    // read, and a file that cannot be opened counts as different.
    if (x.size() != y.size() || !x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 CHUNK = 256 * 1024;
    while (!x.atEnd()) {
        if (x.read(CHUNK) != y.read(CHUNK))
            return false;
    }
    // Even after every chunk of x has matched, y must also be at its end; otherwise the files
    // count as different.
    return y.atEnd();
}

QString counterText(int counter)
{
    // The field is four wide and padded with '0': 7 gives "0007", while 12345 stays "12345".
    return QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}

QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The extension starts at the last dot: "a.tar.gz" gives ".gz", and ".hidden", whose only dot
    // comes first, is all extension.
    return dot < 0 ? QString() : fileName.mid(dot);
}

Step byName(const QString& file, const QString& folder, bool move, ProgressTarget* bar)
{
    Step s;
    const QString name = QFileInfo(file).fileName();
    const QString target = QDir(folder).filePath(name);
    if (FileUtil::isSameFile(file, target)) {
        s.placed = Placed::ALREADY_THERE; // it is its own copy
        s.target = target;
        return s;
    }
    // k = -1 tries the plain name; k = 0, 1, ... try the names made by AtomicFile::numberedName.
    for (int k = -1; k < MAX_TRIES; ++k) {
        const QString candidate = k < 0 ? target : QDir(folder).filePath(AtomicFile::numberedName(name, k));
        QString error;
        switch (FileUtil::putNoReplace(file, candidate, move, bar, &error)) { // TAKEN changes nothing
        case FileUtil::Put::DONE:
            s.placed = Placed::COPIED;
            s.target = candidate;
            s.error = error;
            return s;
        case FileUtil::Put::FAILED:
            return failed(error.isEmpty() ? QStringLiteral("Unable to copy ") + file : error);
        case FileUtil::Put::TAKEN:
            break;
        }
        // A taken name holding the same bytes means this file was placed by an earlier run;
        // otherwise the loop tries the next k.
        if (sameContent(file, candidate)) {
            s.placed = Placed::ALREADY_THERE;
            s.target = candidate;
            if (move && !FileUtil::isSameFile(file, candidate) && !QFile::remove(file))
                s.error = QStringLiteral("Cannot remove soucre file: ") + name;
            return s;
        }
    }
    return failed(QStringLiteral("No free name for ") + target);
}

Step numbered(const QString& file, const QString& folder, const QString& stem, int* counter, bool move, ProgressTarget* bar)
{
    const QString extension = extensionOf(QFileInfo(file).fileName());
    // On TAKEN the loop advances *counter. On DONE it leaves *counter at the number used, so the
    // next file sharing the counter first retries that name, finds it taken and moves on.
    for (int tries = 0; tries < MAX_TRIES; ++tries, ++*counter) {
        // The file's own name counts as taken, so a file is never put onto itself.
        const QString candidate = QDir(folder).filePath(stem + QLatin1Char('_') + counterText(*counter) + extension);
        QString error;
        switch (FileUtil::putNoReplace(file, candidate, move, bar, &error)) {
        case FileUtil::Put::DONE: {
            Step s;
            s.placed = Placed::COPIED;
            s.target = candidate;
            s.error = error;
            return s;
        }
        case FileUtil::Put::TAKEN:
            continue;
        case FileUtil::Put::FAILED:
            return failed(error.isEmpty() ? QStringLiteral("Unable to copy ") + file : error);
        }
    }
    return failed(QStringLiteral("No free name for ") + file);
}

} // namespace zentrova::Placement
