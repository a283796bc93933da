/*
 * Connects the export and import menu items, and the export batch, to two flows that each end in a
 * worker job. Export goes options dialog, export folder, then writeExport, which copies or
 * archives the files on a worker. Import goes file chooser, then a pass phrase when the archive
 * looks encrypted, then loadZipFile, which asks where to extract, extracts on a worker and loads
 * the result into the views. Each worker job is counted in running between started and ended, and
 * waitForJobs blocks on that count.
 */
#include "features/archive/ArchiveController.h"

#include "archive/ImportJob.h"
#include "archive/PbeCipher.h"
#include "archive/ZipStreamReader.h"
#include "features/batch/BatchController.h"
#include "shell/FeatureHost.h"
#include "thread/JobRunner.h"
#include "util/AppPaths.h"
#include "util/MainSettings.h"
#include "util/Prompter.h"
#include "shell/WorkerProgressWindow.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace zentrova {

ArchiveController::ArchiveController(FeatureHost& h, const ArchiveItems& items, BatchController& batches, MainSettings& s)
    : host(h), settings(s)
{
    // The real dialog is the default. The default archive name is computed only when the dialog
    // asks for it, from the last load and the current time.
    askOptions = [this] {
        return ExportOptionsDialog::ask(host.window(), host.prompter(), [this] {
            return Export::defaultArchiveName(host.getLastLoad(), QDateTime::currentDateTime());
        });
    };
    // Both export actions share one handler, and either may be null, in which case it is skipped.
    for (QAction* a : {items.exportSelected, items.popupExportSelected}) {
        if (!a)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &ArchiveController::jpmiExportSelected_actionPerformed);
    }
    if (items.importZip) {
        items.importZip->setEnabled(true);
        connect(items.importZip, &QAction::triggered, this, &ArchiveController::jmiImportZip_actionPerformed);
    }
    // Running the marked export batch skips the selection and hands the batch's files straight to
    // exportFiles.
    batches.setConsumer(Batches::EXPORT, [this](const QStringList& files) { exportFiles(files); });
}

void ArchiveController::waitForJobs()
{
    running.waitForAll();
}

void ArchiveController::jpmiExportSelected_actionPerformed()
{
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    exportFiles(selected);
}

void ArchiveController::exportFiles(const QStringList& files)
{
    const std::optional<ExportOptions> options = askOptions();
    if (!options)
        return;
    std::optional<QString> name = options->zipFileName;
    // The extension is added only when missing, compared case-insensitively: "Trip" becomes
    // "Trip.zip", while "Trip.ZIP" is kept as typed.
    if (name && !name->toLower().endsWith(QStringLiteral(".zip")))
        *name += QStringLiteral(".zip");
    // The chooser starts in the last export folder, or the home folder on first use. Cancelling it
    // ends the export with nothing written.
    const std::optional<QString> folder = host.prompter().chooseFolder(QStringLiteral("Choose Export Directory"),
                                                                       settings.valueOr(MainSettings::LASTEXPORTDIR, QDir::homePath()));
    if (!folder)
        return;
    // The folder is remembered only once one was chosen, before the directory is even created.
    settings.setValue(MainSettings::LASTEXPORTDIR, *folder);
    writeExport(files, name, options->passPhrase, *folder, options->deleteSourceFiles);
}

void ArchiveController::writeExport(const QStringList& files, const std::optional<QString>& zipFileName, const std::optional<QString>& passPhrase,
                                    const QString& exportDir, bool deleteSources)
{
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be created
    // stops the export.
    if (!QDir().mkpath(exportDir)) {
        host.prompter().showMessage(MessageType::Error, QStringLiteral("EXPORT ERROR!!!"),
                                    QStringLiteral("Cannot create export directory:\n\n") + exportDir + QStringLiteral("\n\n"));
        return;
    }
    // The request is built now and copied into the worker's lambda, so later changes to the
    // selection or the root folder don't reach a running export.
    const ExportRequest request{files, host.rootDir(), exportDir, zipFileName, passPhrase}; // the list as it is now
    // started comes before the job is queued, so a waitForJobs right after already sees it. The
    // worker calls ended on its single exit path.
    running.started();
    host.jobs().start(QStringLiteral("ZentrovaFrame-writeExport"), [this, request, deleteSources] {
        ExportResult result;
        {
            // The progress window is destroyed at the end of this block, before any error or
            // success message is shown.
            WorkerProgressWindow progress(host, this);
            if (request.zipFileName && request.passPhrase)
                progress.text(QStringLiteral("Encrypting: ") + *request.zipFileName);
            // The presence of a name alone decides between an archive and loose copies. Encryption
            // additionally needs the pass phrase, as the line above shows.
            result = request.zipFileName ? Export::writeArchive(request, progress) : Export::copyLoose(request, progress);
        }
        if (!result.completed) {
            // The archive keeps what was written before the failure; no source goes, no success is said.
            host.handleException(result.error);
        } else {
            // Sources are deleted only after a completed export. The views are then reloaded on
            // the UI thread, since files they list may be gone.
            if (deleteSources && !request.files.isEmpty()) {
                Export::deleteSourceFiles(request.files, result.failed);
                onUiThread(this, [this] { host.reload(); }); // the views are read on the UI thread
            }
            // Only archives get a success message; loose copies finish silently.
            if (request.zipFileName)
                host.prompter().showMessage(MessageType::Plain, QStringLiteral("Message"), QStringLiteral("Files exported sucessfully"));
        }
        running.ended();
    });
}

void ArchiveController::jmiImportZip_actionPerformed()
{
    ChooserRequest request;
    request.title = QStringLiteral("Choose File To Import From");
    request.mode = ChooserMode::OpenFiles;
    request.startFolder = settings.valueOr(MainSettings::LASTIMPORTDIR, QDir::homePath());
    request.filters = {FileFilter{QStringLiteral("Zip files (*.zip) Encrypted (*.crpt)"), {QStringLiteral("*.zip"), QStringLiteral("*.crpt")},
                                  {QStringLiteral("errored")}}};
    const std::optional<PromptAnswer> chosen = host.prompter().choose(request);
    if (!chosen)
        return;
    // Only the first chosen file is imported, and its folder becomes the next import's starting
    // folder.
    const QString archive = chosen->files.first();
    settings.setValue(MainSettings::LASTIMPORTDIR, QFileInfo(archive).absolutePath());
    // Either the file's own marker or a .crpt name alone leads to the pass phrase question, but
    // only the marker result is passed on to the import.
    const bool marked = ArchiveMarker::isEncryptedFile(archive);
    std::optional<QString> pass;
    if (marked || ArchiveMarker::isCrptName(archive)) {
        QString typed;
        // Repeats until the typed phrase reaches the minimum length, refilling the field with the
        // previous text each time. Cancel on the too-short warning abandons the import.
        for (;;) {
            Prompt p;
            p.kind = Prompt::Kind::Passphrase;
            p.title = QStringLiteral("Enter password for encryted file");
            p.initialText = typed;
            typed = host.prompter().ask(p).text; // Enter or the close button: what was typed
            if (typed.size() >= PbeCipher::MIN_PASSPHRASE_LENGTH)
                break;
            if (host.prompter().confirm(QStringLiteral("Invalid Password"), QStringLiteral("Pass phrase is too short must be at least 8 characters\nlong or more.\n"),
                                        Prompt::Buttons::OkCancel, MessageType::Error)
                == Prompter::CANCEL)
                return;
        }
        pass = typed;
    }
    loadZipFile(archive, pass, marked);
}

void ArchiveController::loadZipFile(const QString& archive, const std::optional<QString>& passPhrase, bool marked)
{
    // The job count and the busy state are set before the worker starts. done clears both on each
    // of the worker's exits, including every early return.
    running.started();
    host.setBusy(true);
    // Read here on the calling thread and captured, so the worker doesn't read the settings
    // itself.
    const QString lastDir = settings.valueOr(MainSettings::LASTDIR, QDir::homePath());
    host.jobs().start(QStringLiteral("ZentrovaFrame-loadZipFile"), [this, archive, passPhrase, marked, lastDir] {
        auto done = [this] {
            host.setBusy(false);
            running.ended();
        };
        ArchiveImport in(archive, passPhrase, marked);
        QString error;
        if (!in.open(&error)) {
            host.handleException(error);
            return done();
        }
        // The temporary folder is emptied before the destination question, even when the user then
        // picks a permanent folder or cancels.
        AppPaths::cleanTmpDir();
        const int where = host.prompter().chooseOption(QStringLiteral("How to import dialog..."), WHERE_TO_IMPORT, MessageType::Question,
                                                       {QStringLiteral("Import to temporary directory"), QStringLiteral("Import to to permanent directory")}, 0);
        // Any answer other than the two offered options ends the import without extracting.
        if (where != 0 && where != 1)
            return done();
        const bool temporary = where == 0;
        QString output = AppPaths::TMP_DIR;
        if (!temporary) {
            const std::optional<QString> chosen = host.prompter().chooseFolder(QString(), lastDir);
            if (!chosen)
                return done(); // no folder, no import
            output = *chosen;
        }
        QDir().mkpath(output);
        bool whole;
        {
            WorkerProgressWindow progress(host, this);
            // When extraction fails partway, error is filled and the entries written so far are
            // left in place.
            whole = in.extractAll(output, temporary, progress, &error);
        }
        if (!whole) {
            host.handleException(error); // the entries so far stay; nothing is loaded
            return done();
        }
        // Showing the file view, loading the output folder and making it the root folder are done
        // together on the UI thread.
        onUiThread(this, [this, output] {
            host.showFileView();
            host.loadFiles({output}, true);
            host.setRootDir(output);
        });
        done();
    });
}

} // namespace zentrova
