/*
 * Turns each event of the directory monitor into one ScaleMonitor pass over the monitored folders,
 * using the options the dialog was confirmed with, and counts the passes.
 */
#include "features/rescale/ScaleMonitorRunner.h"

#include "features/rescale/ScalingDialog.h"
#include "widgets/UiThread.h"

namespace zentrova {

ScaleMonitorRunner::ScaleMonitorRunner(ScalingDialog* d, QObject* parent) : QObject(parent), dialog(d) {}

void ScaleMonitorRunner::monitorDirectories(const DirectoryMonitorEvent& event)
{
    ScalingDialog* d = dialog.data();
    // No pass runs before confirmation, after a cancel, or once the dialog is destroyed.
    if (!d || !d->isInitialized() || d->isCanceled())
        return;
    const ScaleOptions options = d->options();
    ScaleMonitor::Hooks hooks;
    hooks.reloadRequested = [d] { return d->takeReloadRequest(); };
    // Title updates are posted to the UI thread and check the dialog again there, since it may
    // close before they run.
    hooks.title = [this](const QString& title) {
        onUiThread(this, [this, title] {
            if (dialog)
                dialog->setMonitorTitle(title);
        });
    };
    ScaleMonitor::pass(event.getMonitoredDirectories(), options, hooks);
    ++count;
}

} // namespace zentrova
