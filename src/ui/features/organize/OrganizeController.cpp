/*
 * Copies every loaded file, ignoring the filters, into a chosen destination, using a worker job.
 * The action handler first checks that files are loaded and a folder is chosen; the folder must
 * exist or be created, be a directory and be writable. organize then shows a two-bar progress
 * window and runs Reorganize::organize on host.jobs(). Still on the worker, it reports problems,
 * asks about deleting the sources and about the start folder, then loads the destination through
 * onUiThread. running is marked started before the job and ended on each exit, so waitForJobs
 * blocks until every run has finished.
 */
#include "features/organize/OrganizeController.h"

#include "models/FileTableModel.h"
#include "organize/Reorganize.h"
#include "shell/FeatureHost.h"
#include "shell/WorkerProgressWindow.h"
#include "thread/JobRunner.h"
#include "util/FileUtil.h"
#include "util/MainSettings.h"
#include "util/Prompter.h"
#include "util/StartDir.h"
#include "widgets/DualBarProgressBar.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>


namespace zentrova {

OrganizeController::OrganizeController(FeatureHost& h, QAction* reorganize, MainSettings& s) : host(h), settings(s)
{
    // A null action is accepted; organize can still be called directly.
    if (reorganize) {
        reorganize->setEnabled(true);
        connect(reorganize, &QAction::triggered, this, &OrganizeController::jmiBuildArcive_actionPerformed);
    }
}

void OrganizeController::waitForJobs()
{
    running.waitForAll();
}

void OrganizeController::jmiBuildArcive_actionPerformed()
{
    // The unfiltered list is used, so files hidden by table filters are organized too.
    const QStringList files = host.catalogue().getUnfilteredFileList();
    Prompter& ask = host.prompter();
    if (files.isEmpty()) {
        ask.showMessage(MessageType::Information, QStringLiteral("Message"), QStringLiteral("No files loaded to organize"));
        return;
    }
    const std::optional<QString> chosen = ask.chooseFolder(QString(), settings.valueOr(MainSettings::LASTDIR, QDir::homePath()));
    if (!chosen)
        return;
    const QString destination = *chosen;
    // LASTDIR is saved before the checks, so a destination that is then refused is still
    // remembered.
    settings.setValue(MainSettings::LASTDIR, destination);
    auto refuse = [&ask](const QString& text, const QString& path) {
        ask.showMessage(MessageType::Error, QStringLiteral("Message"), text + path + QStringLiteral("\n\n"));
    };
    const QFileInfo info(destination);
    // mkpath also creates missing parent folders; a path that already exists skips creation.
    if (!info.exists() && !QDir().mkpath(destination))
        return refuse(QStringLiteral("Cannot create destination directory:\n\n"), destination);
    // The check repeats after creation, so an existing plain file at that path is refused.
    if (!QFileInfo(destination).isDir())
        return refuse(QStringLiteral("Destination is not a directory:\n\n"), destination);
    if (!FileUtil::isWritableFolder(destination))
        return refuse(QStringLiteral("Cannot write to destination directory:\n\n"), destination);
    organize(files, destination);
}

void OrganizeController::organize(const QStringList& files, const QString& destination)
{
    auto* window = new DualBarProgressBar(QStringLiteral("Organizing files"), host.window());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showCentred();
    // Counting starts before the job starts, so a waitForJobs called immediately afterwards
    // already waits for this run.
    running.started();
    host.jobs().start(QStringLiteral("ZentrovaFrame-organizeArchive"), [this, files, destination, window] {
        // The second bar is driven by Reorganize through bytes; the first bar shows file i of n.
        SecondBarTarget bytes(window);
        const Reorganize::Outcome out =
            Reorganize::organize(files, destination, &bytes, [window](int i, int n) { window->setProgress1(i, n); });
        window->closeLater(); // hidden before the questions below (their event loops would not delete it)
        Prompter& ask = host.prompter();
        // A fatal error stops the run before any question: nothing is deleted, nothing is loaded,
        // and the count is still ended.
        if (!out.fatal.isEmpty()) {
            ask.showMessage(MessageType::Error, QStringLiteral("ERROR!!!"),
                            QStringLiteral("ERROR!!! Cannot create dir:\n\n") + out.fatal + QStringLiteral("\n\nWhile organizing archive"));
            running.ended();
            return;
        }
        // The skipped count is reported only when at least one file was already in the archive.
        if (out.skipped > 0)
            ask.showMessage(MessageType::Information, QStringLiteral("Message"),
                            QString::number(out.skipped) + QStringLiteral(" files were already in the archive and were not copied again"));
        if (ask.confirm(QStringLiteral("Delete Source Files?"), QStringLiteral("Do you want to delete the source files?"), Prompt::Buttons::YesNo)
            == Prompter::YES) {
            // The progress window lives for this block only, covering the deletion.
            WorkerProgressWindow deleting(host, this); // closed when the deletion is done
            deleting.indeterminate();
            deleting.text(QStringLiteral("Deleting files please wait"));
            // Only the files listed in out.placed are deleted.
            Reorganize::deleteSources(out.placed, destination);
        }
        if (ask.confirm(QStringLiteral("Question"),
                        QStringLiteral("Would you like to set ") + QFileInfo(destination).fileName() + QStringLiteral(" as the default start directory?"),
                        Prompt::Buttons::YesNo)
            == Prompter::YES) {
            StartDir::setStartUpDir(destination);
            StartDir::storeStartDir();
        }
        // The load is handed to onUiThread, and the count is ended after it has been handed over.
        onUiThread(this, [this, destination] { host.loadFiles({destination}, true); });
        running.ended();
    });
}

} // namespace zentrova
