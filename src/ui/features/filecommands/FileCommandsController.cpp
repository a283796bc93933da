#include "features/filecommands/FileCommandsController.h"

#include "image/ImageProcessor.h"
#include "models/FileTableModel.h"
#include "shell/FeatureHost.h"
#include "thread/JobRunner.h"
#include "util/Prompter.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace zentrova {

FileCommandsController::FileCommandsController(FeatureHost& host, const FileCommandItems& items,
                                               std::function<FileDeleteComponent*()> currentView)
    : host(host), currentView(std::move(currentView))
{
    for (const QList<QAction*>& rotate : {items.rotate, items.popupRotate}) {
        if (rotate.size() != 3)
            continue; // a host without these items (a view's own test) uses only the deletion
        connect(rotate[0], &QAction::triggered, this, &FileCommandsController::jmiRotate90Clockwise_actionPerformed);
        connect(rotate[1], &QAction::triggered, this, &FileCommandsController::jmiRotate90CounterClockwise_actionPerformed);
        connect(rotate[2], &QAction::triggered, this, &FileCommandsController::jmiRotate180_actionPerformed);
    }
    if (items.deleteSelected)
        connect(items.deleteSelected, &QAction::triggered, this, &FileCommandsController::jpmiDeleteSelected_actionPerformed);
}

void FileCommandsController::rotateSelection(Turn turn)
{
    const QStringList files = host.currentViewSelection();
    if (files.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    host.setBusy(true);
    // Turned on the loader, behind any load (a big picture takes seconds, and the window keeps drawing);
    // then reloaded: after a clockwise or a half turn with the turned files selected, after a counter
    // clockwise one with the view's selection kept.
    host.changeCatalogue([this, files, turn] {
        QStringList failed;
        for (const QString& f : files) {
            const bool turned = turn == Turn::HALF ? ImageProcessor::rotateImage180Degrees(f)
                                                   : ImageProcessor::rotateImage90Degrees(f, turn == Turn::CLOCKWISE);
            if (!turned)
                failed << QFileInfo(f).fileName();
        }
        onUiThread(host.window(), [this, files, turn, failed] {
            // Each file is turned or left as it was; the ones left are named, so nothing fails unseen.
            if (!failed.isEmpty())
                host.handleException(QStringLiteral("Unable to rotate:\n") + failed.join(QLatin1Char('\n')));
            host.reload(turn == Turn::COUNTER_CLOCKWISE ? QStringList() : files);
            host.setBusy(false);
        });
    });
}

void FileCommandsController::jmiRotate90Clockwise_actionPerformed()
{
    rotateSelection(Turn::CLOCKWISE);
}

void FileCommandsController::jmiRotate90CounterClockwise_actionPerformed()
{
    rotateSelection(Turn::COUNTER_CLOCKWISE);
}

void FileCommandsController::jmiRotate180_actionPerformed()
{
    rotateSelection(Turn::HALF);
}

void FileCommandsController::jpmiDeleteSelected_actionPerformed()
{
    if (host.currentViewSelection().isEmpty())
        return host.showNoSelectionMadeDialog();
    if (FileDeleteComponent* view = currentView())
        view->deleleSeleted(false);
}

void FileCommandsController::deleteFiles(const QStringList& files, bool askFirst, std::function<void()> afterwards)
{
    if (askFirst && !Prompter::confirmFileDeletion(host.prompter()))
        return;
    if (files.isEmpty())
        return;
    host.setBusy(true);
    // Off the disk and out of the catalogue behind any running load, in the loads' order, so a load asked
    // for afterwards cannot find them again. A file that stays on the disk has still left the catalogue.
    host.changeCatalogue([this, files, afterwards = std::move(afterwards)] {
        for (const QString& f : files)
            QFile::remove(f);
        host.catalogue().removeAll(files);
        onUiThread(host.window(), [this, afterwards] {
            host.setBusy(false);
            afterwards();
        });
    });
}

} // namespace zentrova
