/*
 * Runs the stand-alone scale monitor. It asks for folders, remembers a folder for next time, and
 * attaches a ScaleMonitorRunner to a DirectoryMonitor over the folders chosen. The monitor starts
 * when the ScalingDialog signals that monitoring began. A cancel or close of the dialog stops the
 * monitor, waits for it and leaves the event loop with status 0.
 */
#include "features/rescale/ScaleMonitorApp.h"

#include "features/rescale/ScaleMonitorRunner.h"
#include "features/rescale/ScalingDialog.h"
#include "rescale/ScaleMonitor.h"
#include "util/Prompter.h"
#include "util/ScalingSettings.h"
#include "widgets/CallOnChange.h"

#include <QApplication>
#include <QFileInfo>

namespace zentrova {

int runScaleMonitor(Prompter& prompter)
{
    ScalingDialog dialog(prompter, true);
    ChooserRequest request;
    request.title = QStringLiteral("Select the directories to monitor");
    request.mode = ChooserMode::Folders;
    request.multiSelection = true;
    request.startFolder = ScalingSettings::value(ScalingSettings::LAST_MONITOR_DIR);
    const std::optional<PromptAnswer> chosen = prompter.choose(request);
    if (!chosen) {
        prompter.showMessage(MessageType::Information, QStringLiteral("Message"), QStringLiteral("\nNo directories seleted to monitor\n\nExiting program\n\n"));
        // The dialog is never shown, and status 101 tells the caller that no folder was chosen.
        return 101;
    }
    // When the answer names no folder, the absolute folder of its first entry is remembered
    // instead.
    ScalingSettings::setValue(ScalingSettings::LAST_MONITOR_DIR, chosen->folder.isEmpty() ? QFileInfo(chosen->files.first()).absolutePath() : chosen->folder);

    // setMonitorDirs
    DirectoryMonitor monitor(chosen->files);
    // A non-numeric value converts to 0.
    if (const QByteArray delay = qgetenv("ZENTROVA_MONITOR_DELAY_MS"); !delay.isEmpty())
        monitor.setDelay(delay.toLongLong());
    ScaleMonitorRunner runner(&dialog);
    monitor.addDirectoryMonitorListener(&runner);
    QObject::connect(&dialog, &ScalingDialog::monitoringStarted, &dialog, [&monitor] { monitor.start(); });
    // Called on every state change of the dialog. When monitoring starts the dialog is not
    // cancelled, so nothing happens. Otherwise the runner is detached first so that no further
    // pass reaches it, and the monitor is stopped and waited for before the loop exits.
    CallOnChange ending([&] {
        if (!dialog.isCanceled())
            return; // monitoring began
        monitor.removeDirectoryMonitorListener(&runner);
        monitor.setDone(true);
        monitor.wait();
        QApplication::exit(0);
    });
    dialog.addChangeListener(&ending);
    dialog.show();
    return QApplication::exec();
}

} // namespace zentrova
