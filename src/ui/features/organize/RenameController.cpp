/*
 * Takes the current view's selection through RenameDialog into Rename::Options, then runs
 * Rename::renameFiles as a worker job. Each file passes through a tagging callback. When the file
 * is not a JPEG, the callback converts it if the user agrees, then adds the prefix as an album
 * tag. After the run the tag list event fires once, and host.reload gets the new files through
 * onUiThread. running brackets each run so that waitForJobs can block until all runs end.
 */
#include "features/organize/RenameController.h"

#include "features/albums/ConversionQuestion.h"
#include "albums/AlbumRegistry.h"
#include "features/organize/RenameDialog.h"
#include "image/ExifTagUtil.h"
#include "shell/FeatureHost.h"
#include "shell/WorkerProgressWindow.h"
#include "thread/JobRunner.h"
#include "widgets/UiThread.h"

#include <QAction>

namespace zentrova {

RenameController::RenameController(FeatureHost& h, const RenameItems& items, AlbumRegistry& r) : host(h), registry(r)
{
    // Either action may be null and is then skipped; both share one handler.
    for (QAction* a : {items.renameSelected, items.popupRenameSelected}) {
        if (!a)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &RenameController::jmiRenameSelectedFiles_actionPerformed);
    }
}

void RenameController::jmiRenameSelectedFiles_actionPerformed()
{
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    RenameDialog dialog(host.window(), host.prompter());
    dialog.exec();
    // A cancelled dialog starts nothing.
    if (dialog.isCanceled())
        return;
    Rename::Options o;
    o.prefix = dialog.getPrefix();
    o.outputDir = dialog.getOutputDir();
    o.deleteOriginals = dialog.deleteOriginals();
    o.useYearMonthDay = dialog.useYearMonthDay();
    o.tagWithPrefix = dialog.shouldTagFilesWithPrefix();
    renameFiles(selected, o);
}

void RenameController::renameFiles(const QStringList& files, const Rename::Options& options)
{
    running.started();
    host.jobs().start(QStringLiteral("ZentrovaFrame-renameFiles"), [this, files, options] {
        // The outcome is declared outside the block so that it survives the closing of the
        // progress window at the block's end.
        Rename::Outcome out;
        {
            WorkerProgressWindow progress(host, this); // closed at the end of the run
            // The conversion policy is obtained once per run, and is then asked once for each file
            // that is not a JPEG.
            const ExifTagUtil::ConversionPolicy ask = askToConvert(host.prompter());
            const auto tag = [this, &options, &ask, &progress](const QString& file) -> std::optional<QString> {
                QString target = file;
                if (!ExifTagUtil::isJpegFile(file)) { // asked with the progress window out of the way
                    progress.setVisible(false);
                    const bool convert = ask(file);
                    progress.setVisible(true);
                    // Not announced: the run's own reload shows the JPEG with the renamed files.
                    const std::optional<QString> converted = convert ? ExifTagUtil::convertToJpg(file, nullptr) : std::nullopt;
                    if (!converted)
                        return std::nullopt;
                    target = *converted;
                }
                // A failed tag also gives nullopt; a successful one returns the possibly converted
                // path.
                if (!ExifTagUtil::addImageAlbumTag(target, options.prefix, false, {}, &registry))
                    return std::nullopt;
                return target;
            };
            out = Rename::renameFiles(files, options, tag, [&progress](int i, int n) { progress.progress(i, n); });
        }
        // The event fires only when tagging was asked for and at least one new file exists.
        if (options.tagWithPrefix && !out.newFiles.isEmpty())
            registry.fireTagListEvent(); // the album lists learn the new name once
        // The new file list is copied into the lambda, because out goes out of scope when the job
        // ends.
        onUiThread(this, [this, changed = out.newFiles] { host.reload(changed); });
        running.ended();
    });
}

void RenameController::waitForJobs()
{
    running.waitForAll();
}

} // namespace zentrova
