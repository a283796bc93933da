/*
 * Runs the scale monitor. A DirectoryMonitor thread sleeps for its delay, then calls each listener
 * with an event, and does not sleep again until all have returned. pass lists the pictures below
 * the folders, newest first, keeps those that due still finds unfinished, scales each through
 * Rescale::scaleImageFile and moves a failing picture into an "errored" folder beside it.
 */
#include "rescale/ScaleMonitor.h"

#include "data/FileSortComparator.h"
#include "image/ImageIO.h"
#include "util/AtomicFile.h"
#include "util/Console.h"
#include "util/FileUtil.h"
#include "util/Names.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <chrono>

namespace zentrova {

QStringList DirectoryMonitorEvent::getMonitoredDirectories() const
{
    return monitor ? monitor->getMonitoredDirectories() : QStringList();
}

DirectoryMonitor::DirectoryMonitor(const QStringList& dirs, QObject* parent) : QThread(parent)
{
    setObjectName(QStringLiteral("DirectoryMonitor"));
    setMonitoredDirectories(dirs);
}

DirectoryMonitor::~DirectoryMonitor()
{
    setDone(true);
    // setDone wakes the sleeper first, so wait returns without sitting out the rest of the delay.
    wait();
}

void DirectoryMonitor::setMonitoredDirectories(const QStringList& dirs)
{
    // Duplicates are dropped with the first occurrence's order kept, before the lock is taken.
    QStringList unique;
    for (const QString& d : dirs)
        if (!unique.contains(d))
            unique << d;
    std::lock_guard guard(lock);
    directories = unique;
}

QStringList DirectoryMonitor::getMonitoredDirectories() const
{
    std::lock_guard guard(lock);
    return directories;
}

void DirectoryMonitor::setDone(bool d)
{
    done = d;
    if (d)
        sleeper.setDone();
}

void DirectoryMonitor::run()
{
    while (!done) {
        sleeper.sleepFor(std::chrono::milliseconds(delay.load()));
        // Checked again after waking, since setDone cuts the sleep short; no listener is called
        // once done is set.
        if (done)
            break;
        const DirectoryMonitorEvent event(this);
        listeners.notify([&event](DirectoryMonitorListener* l) { l->monitorDirectories(event); });
    }
}

namespace ScaleMonitor {

QStringList collect(const QStringList& folders, const ScaleOptions& o)
{
    // The output folder by its real path when it exists, by its clean path before it does.
    QString output;
    if (o.destination == ScaleOptions::SELECTED_DIRECTORY && !o.outputDir.isEmpty()) {
        const QFileInfo info(o.outputDir);
        output = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    }
    const bool skipRescaled = o.destination == ScaleOptions::COPY_AND_SCALE && o.subDirectory;
    QStringList files;
    QSet<QString> seen; // folders by their real path: a link loop is entered once
    QStringList pending;
    for (const QString& f : folders)
        pending << QFileInfo(f).absoluteFilePath();
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        const QString real = QFileInfo(folder).canonicalFilePath();
        // A folder is passed over when it no longer resolves (empty canonical path), was entered
        // already, or is the chosen output folder by its real or its clean path.
        if (real.isEmpty() || seen.contains(real) || (!output.isEmpty() && (real == output || QDir::cleanPath(folder) == output)))
            continue;
        seen.insert(real);
        const QDir dir(folder);
        if (!dir.isReadable())
            continue;
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (entry.isDir()) {
                if (entry.fileName() == QStringLiteral("errored") || (skipRescaled && entry.fileName() == QStringLiteral("rescaled")))
                    continue;
                pending << entry.absoluteFilePath();
            } else if (entry.isFile() && Names::isImageName(entry.fileName())) {
                files << entry.absoluteFilePath();
            }
        }
    }
    FileSortComparator(FileSortComparator::MODIFIED, true).sort(files);
    return files;
}

bool due(const QString& file, const ScaleOptions& o)
{
    QString output, why;
    QByteArray format;
    bool inPlace = false;
    // makeFolders is false, so checking a picture creates no folders.
    if (!Rescale::plan(file, o, false, &output, &format, &inPlace, &why))
        return true; // the work will say why, and the file goes into "errored"
    if (!inPlace)
        return !QFileInfo::exists(output);
    // In place, the output is the source itself, so its existence proves nothing; the picture
    // stays due only while scaling would still change its size.
    const QSize size = ImageIO::uprightSize(file);
    if (!size.isValid())
        return true;
    const std::optional<QSize> scaled = Rescale::scaledSize(size, o);
    return scaled && *scaled != size;
}

QString scalingTitle(qsizetype index, qsizetype count)
{
    const QLocale locale;
    // Example: index 5 of 10 gives 50; a count of 0 gives 0 instead of dividing by zero. The index
    // counts every listed file, including those skipped as not due.
    const qint64 percent = count > 0 ? qRound64(100.0 * double(index) / double(count)) : 0;
    return QStringLiteral("SCALING ") + locale.toString(percent) + locale.percent() + QStringLiteral(" [") + QString::number(index)
           + QStringLiteral(" of ") + QString::number(count) + QLatin1Char(']');
}

QStringList pass(const QStringList& folders, const ScaleOptions& o, const Hooks& hooks)
{
    QStringList written;
    const QStringList files = collect(folders, o);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (hooks.reloadRequested && hooks.reloadRequested())
            return written;
        const QString& file = files[i];
        if (!QFileInfo::exists(file) || !due(file, o))
            continue;
        if (hooks.title)
            hooks.title(scalingTitle(i, files.size()));
        const Rescale::Result r = Rescale::scaleImageFile(file, o);
        if (r.output) {
            written << *r.output;
            continue;
        }
        const QString errored = QFileInfo(file).absolutePath() + QStringLiteral("/errored");
        if (!QDir().mkpath(errored)) {
            Console::err(QStringLiteral("Cannot create directory: ") + errored);
        } else {
            // Set aside under its name, or the first free numbered one when one failed before under that name.
            QString error;
            const QString name = QFileInfo(file).fileName();
            FileUtil::Put put = FileUtil::Put::TAKEN;
            // k = -1 tries the plain name, then numbered names from 0 up, for as long as each
            // target is taken, at most 100001 tries.
            for (int k = -1; put == FileUtil::Put::TAKEN && k < 100000; ++k)
                put = FileUtil::putNoReplace(file, errored + QLatin1Char('/') + (k < 0 ? name : AtomicFile::numberedName(name, k)), true,
                                             nullptr, &error);
            // A put that did not finish, or that finished but left an error message, is reported.
            if (put != FileUtil::Put::DONE || !error.isEmpty())
                Console::err(error.isEmpty() ? QStringLiteral("Cannot move ") + file + QStringLiteral(" to ") + errored : error);
        }
        // The scaling error is printed whether or not the move succeeded.
        Console::err(r.error);
    }
    // Only a pass that ran to the end sets the waiting title; one ended by a reload request
    // returns earlier.
    if (hooks.title)
        hooks.title(QStringLiteral("Scale Monitor: WAITING"));
    return written;
}

} // namespace ScaleMonitor

} // namespace zentrova
