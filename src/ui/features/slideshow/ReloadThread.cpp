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

void ReloadThread::reloadNewestFirst()
{
    host.loadFiles(host.getLastLoad(), false);
    // Sorted on the loader, like every change of the catalogue, so no date tree is being built meanwhile.
    host.changeCatalogue([this] { host.catalogue().sort(QStringLiteral("MODIFIED"), true); });
    host.waitForLoadsToEnd();
}

void ReloadThread::run()
{
    while (!done) {
        if (host.getLastLoad().isEmpty() || !timer() || slot.get() != this)
            return;
        if (!paused) {
            reloadNewestFirst();
            if (const std::shared_ptr<SlideTimer> t = timer(); t && !done)
                t->setFiles(host.catalogue().getFileList());
        }
        for (counter = 0; counter < interval && !done; counter += STEP_MS)
            sleeper.sleepFor(std::chrono::milliseconds(STEP_MS));
    }
    slot.release(this);
    if (!host.getLastLoad().isEmpty())
        reloadNewestFirst();
}

} // namespace zentrova
