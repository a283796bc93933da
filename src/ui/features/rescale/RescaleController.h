#pragma once

#include "features/rescale/ScalingDialog.h"
#include "rescale/Rescale.h"

#include "shell/JobCount.h"

#include <QObject>
#include <QPointer>
#include <QStringList>


class QAction;

namespace zentrova {

class ArchiveProgress;
class BatchController;
class FeatureHost;


// The menu items of rescaling.
struct RescaleItems {
    QAction* scaleSelected = nullptr;      // Actions > Scaling > "Scale Selected Files"
    QAction* popupRescaleSelected = nullptr; // popup "Rescale selected files"
};

// Rescaling the selection or the rescale batch: the scaling dialog, then a worker that scales the files
// on every core and writes them one at a time in list order.
class RescaleController : public QObject {
    Q_OBJECT
public:
    RescaleController(FeatureHost& host, const RescaleItems& items, BatchController& batches);

    void jpmiRescaleSelected_actionPerformed();
    // Opens the dialog (not modal); a confirmed dialog starts the work.
    void rescaleFiles(const QStringList& files);
    // The batch worker's work: every file scaled and written in order; the files written, and the failures
    // one per line. Up to `cores` pictures are decoded and scaled at once.
    struct Outcome {
        QStringList written;
        QString errors;
    };
    static Outcome rescale(const QStringList& files, const ScaleOptions& options, ArchiveProgress& progress, int cores = 0);

    // The dialog opened last (tests), and a wait for the workers started so far.
    ScalingDialog* lastDialog() const { return dialog; }
    void waitForJobs();

private:
    void start(const QStringList& files, const ScaleOptions& options);

    FeatureHost& host;
    QPointer<ScalingDialog> dialog;
    JobCount running;
};

} // namespace zentrova
