/*
 * Connects the rescale menu items and the rescale batch to a ScalingDialog that is not modal. When
 * that dialog ends confirmed, start() runs rescale() as a host job. rescale() decodes and scales
 * on worker threads through Rescale::prepare and writes through Rescale::commit in list order on
 * the job's thread. The job then has the written files reloaded on the UI thread and shows the
 * collected errors. The JobCount records each job started, so waitForJobs can block until every
 * job has ended.
 */
#include "features/rescale/RescaleController.h"

#include "features/batch/BatchController.h"
#include "features/rescale/ScalingDialog.h"
#include "shell/FeatureHost.h"
#include "shell/WorkerProgressWindow.h"
#include "thread/JobRunner.h"
#include "thread/ParallelFor.h"
#include "util/Console.h"
#include "util/Prompter.h"
#include "widgets/CallOnChange.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QCoreApplication>

#include <deque>
#include <future>
#include <thread>

namespace zentrova {

RescaleController::RescaleController(FeatureHost& h, const RescaleItems& items, BatchController& batches) : host(h)
{
    for (QAction* a : {items.scaleSelected, items.popupRescaleSelected}) {
        if (!a)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &RescaleController::jpmiRescaleSelected_actionPerformed);
    }
    // The batch consumer opens the same dialog as the menu items, so batch files get the same
    // choice of options.
    batches.setConsumer(Batches::RESCALE, [this](const QStringList& files) { rescaleFiles(files); });
}

void RescaleController::jpmiRescaleSelected_actionPerformed()
{
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    rescaleFiles(selected);
}

void RescaleController::rescaleFiles(const QStringList& files)
{
    auto* d = new ScalingDialog(host.prompter(), false, host.window());
    d->setAttribute(Qt::WA_DeleteOnClose);
    dialog = d;
    // Called on each state change of the dialog. Work starts only when the dialog ended confirmed
    // (initialized and not cancelled), so Cancel or the close button starts nothing.
    d->addChangeListener(new CallOnChange([this, d, files] {
        if (!d->isCanceled() && d->isInitialized())
            start(files, d->options());
    }, d));
    d->show();
}

void RescaleController::waitForJobs()
{
    running.waitForAll();
}

RescaleController::Outcome RescaleController::rescale(const QStringList& files, const ScaleOptions& options, ArchiveProgress& progress, int cores)
{
    Outcome out;
    // A hardware count of 0 becomes 1 and 16 becomes 8.
    if (cores <= 0)
        cores = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    // At most one picture in flight per core; each is written in list order once it is ready, so the
    // files written are exactly those of a run one at a time.
    std::deque<std::future<Rescale::Prepared>> inFlight;
    qsizetype next = 0;
    auto launch = [&] {
        inFlight.push_back(std::async(std::launch::async, [file = files[next], options] {
            lowerThreadPriority();
            return Rescale::prepare(file, options);
        }));
        ++next;
    };
    // With 10 files and 4 cores, files 0 to 3 are launched here.
    while (next < files.size() && qsizetype(inFlight.size()) < cores)
        launch();
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Waiting on the oldest future keeps the output in order. Each file taken launches the
        // next one, so file 4 starts as soon as file 0 is taken, and no more than 4 are ever in
        // flight.
        const Rescale::Prepared prepared = inFlight.front().get();
        inFlight.pop_front();
        if (next < files.size())
            launch();
        const Rescale::Result r = Rescale::commit(prepared, options);
        if (r.output) {
            out.written << *r.output;
        } else {
            Console::err(r.error);
            out.errors += r.error + QLatin1Char('\n');
        }
        // The progress is given the index just handled and the total, so its last call for 10
        // files is (9, 10).
        progress.progress(i, files.size());
    }
    return out;
}

void RescaleController::start(const QStringList& files, const ScaleOptions& options)
{
    // Counted before the job is queued, so a waitForJobs called right after this already waits for
    // it.
    running.started();
    host.jobs().start(QStringLiteral("ZentrovaFrame-rescaleFiles"), [this, files, options] {
        Outcome outcome;
        {
            WorkerProgressWindow progress(host, this);
            outcome = rescale(files, options, progress);
        }
        const QStringList written = outcome.written;
        // The job body runs off the UI thread, so the reload is posted to it with a copy of the
        // written list.
        onUiThread(this, [this, written] { host.reload(written); });
        if (!outcome.errors.isEmpty())
            host.prompter().showMessage(MessageType::Warning, QStringLiteral("Scaling Errors"), outcome.errors);
        running.ended();
    });
}

} // namespace zentrova
