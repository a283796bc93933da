#include "features/slideshow/ReloadThread.h"

#include "models/FileTableModel.h"
#include "thread/SlideTimer.h"
#include "features/slideshow/ReloaderSlot.h"
#include "shell/FeatureHost.h"
#include "util/Prompter.h"

#include <chrono>

namespace zentrova {

ReloadThread::ReloadThread(FeatureHost& host, ReloaderSlot& slot, std::function<std::shared_ptr<SlideTimer>()> timer, QObject* parent)
    : QThread(parent), host(host), slot(slot), timer(std::move(timer))
{
    setObjectName(QStringLiteral("ReloadThread"));
}

ReloadThread::~ReloadThread()
{
    setDone(true);
    wait();
}

void ReloadThread::setPaused(bool p)
{
    paused = p;
    ++pauseChanges;
    host.prompter().showNotice(p ? QStringLiteral("Reloader is paused") : QStringLiteral("Reloader restarting"), 1000);
    if (!p)
        counter = interval.load(); // the next reload comes at once
}

void ReloadThread::setDone(bool d)
{
    done = d;
    if (d)
        sleeper.setDone();
}

QStringList ReloadThread::reloadNewestFirst()
{
    host.loadFiles(host.getLastLoad(), false);
    // Sorted on the loader, like every change of the catalogue, so no date tree is being built meanwhile; the
    // list is taken right there, before a sort the user asks for meanwhile can change the order.
    auto sorted = std::make_shared<QStringList>();
    host.changeCatalogue([this, sorted] {
        host.catalogue().sort(QStringLiteral("MODIFIED"), true);
        *sorted = host.catalogue().getFileList();
    });
    host.waitForLoadsToEnd();
    return *sorted;
}

void ReloadThread::run()
{
    while (!done) {
        if (host.getLastLoad().isEmpty() || !timer() || slot.get() != this)
            return;
        const unsigned changes = pauseChanges;
        if (!paused) {
            const QStringList files = reloadNewestFirst();
            // Paused while it loaded: the user's order stands. Paused and resumed: the resume reloads at once.
            if (const std::shared_ptr<SlideTimer> t = timer(); t && !done && pauseChanges == changes)
                t->setFiles(files);
        }
        if (pauseChanges != changes && !paused)
            continue;
        for (counter = 0; counter < interval && !done; counter += STEP_MS)
            sleeper.sleepFor(std::chrono::milliseconds(STEP_MS));
    }
    slot.release(this);
    if (!host.getLastLoad().isEmpty())
        reloadNewestFirst();
}

} // namespace zentrova
