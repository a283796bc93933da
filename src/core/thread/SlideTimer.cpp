/*
 * Drives a slideshow on its own thread: run advances the index once per delay and shows that file
 * on the pane, while the public movers change the index directly and set skipIteration so the loop
 * does not advance on top of them. lock guards the list, index and flags; showing is held around
 * each use of the pane and is always taken before lock, so setPane cannot swap the pane during a
 * show. Listeners hear of changes only after showing is released.
 */
#include "thread/SlideTimer.h"

#include "data/FileSortComparator.h"
#include "util/Console.h"

#include <QFileInfo>

#include <chrono>

namespace zentrova {

SlideTimer::SlideTimer(SlideDisplay* pane, QStringList list, QObject* parent) : QThread(parent), pane(pane), files(std::move(list))
{
    setObjectName(QStringLiteral("SlideTimer"));
    if (pane)
        pane->setShowIndex(true);
}

SlideTimer::~SlideTimer()
{
    setDone(true);
    wait();
}

QString SlideTimer::prefixOf(const QString& path)
{
    return QFileInfo(path).fileName().left(4);
}

void SlideTimer::sleepMs(qint64 ms)
{
    // The delay is multiplied by timeScale and clamped at zero.
    sleeper.sleepFor(std::chrono::milliseconds(std::max<qint64>(0, qint64(double(ms) * timeScale))));
}

int SlideTimer::wrap(int value) const
{
    const int n = int(files.size());
    // C++ % keeps the dividend's sign: -1 with 5 files gives -1, turned into 4. n must not be
    // zero; callers check the list first.
    value %= n;
    return value < 0 ? value + n : value;
}

void SlideTimer::run()
{
    {
        std::lock_guard guard(lock);
        started = true;
    }
    auto usable = [this] {
        std::lock_guard guard(lock);
        return pane && !files.isEmpty();
    };
    while (!isDone()) {
        if (isPaused()) {
            sleepMs(getDelay());
            continue;
        }
        // An empty list or missing pane ends run; it does not wait for files to arrive.
        if (!usable())
            return;
        bool advance;
        {
            std::lock_guard guard(lock);
            // A user move since the last pass set skipIteration, so this pass shows nothing new
            // and the chosen picture stays at least one full delay.
            advance = !skipIteration;
            skipIteration = false;
            if (advance) {
                index = index + 1 >= files.size() ? 0 : index + 1;
                forwards = true;
            }
        }
        if (advance)
            show();
        if (!usable())
            return;
        sleepMs(getDelay());
        // The next advance also waits out any transition the pane is running, polling every
        // TRANSITION_POLL.
        while (!isDone() && paneTransitioning())
            sleepMs(TRANSITION_POLL);
    }
}

bool SlideTimer::paneTransitioning()
{
    std::lock_guard order(showing); // the pane is not taken away meanwhile
    std::lock_guard guard(lock);
    return pane && pane->isTransitioning();
}

void SlideTimer::show()
{
    {
        std::lock_guard order(showing);
        SlideDisplay* display;
        std::optional<QString> file, next;
        int at, total;
        {
            std::lock_guard guard(lock);
            display = pane;
            at = index;
            total = int(files.size());
            if (at >= 0 && at < total) {
                file = files[at];
                // The prefetched neighbour follows the last move: after decrementIndex or
                // scrollToBegining it is the previous file.
                if (total > 1)
                    next = files[wrap(forwards ? at + 1 : at - 1)]; // the way the show travels
            }
        }
        if (!display || !file)
            return;
        display->setFile(file, at, total);
        if (next)
            display->prefetch(*next);
    }
    // Outside the order lock: a listener may wait for the UI thread, whose keys take that lock.
    listeners.notify([this](ChangeListener* l) { l->stateChanged(this); });
}

void SlideTimer::incrementIndex(int count)
{
    {
        std::lock_guard guard(lock);
        if (files.isEmpty())
            return;
        // Summed in 64 bits so a large count cannot overflow before the modulo. Example: index 1,
        // count -3, 5 files: -2 % 5 = -2, wrapped to 3.
        index = wrap(int((qint64(index) + count) % files.size()));
        skipIteration = true;
        forwards = true;
    }
    show();
}

void SlideTimer::decrementIndex(int count)
{
    {
        std::lock_guard guard(lock);
        if (files.isEmpty())
            return;
        index = wrap(int((qint64(index) - count) % files.size()));
        skipIteration = true;
        forwards = false;
    }
    show();
}

void SlideTimer::scrollToEnd()
{
    {
        std::lock_guard guard(lock);
        if (files.isEmpty())
            return;
        index = int(files.size()) - 1;
        skipIteration = true;
        forwards = true;
    }
    show();
}

void SlideTimer::scrollToBegining()
{
    {
        std::lock_guard guard(lock);
        if (files.isEmpty())
            return;
        index = 0;
        skipIteration = true;
        forwards = false;
    }
    show();
}

void SlideTimer::setIndex(int i)
{
    std::lock_guard guard(lock);
    index = i;
    // Before run has started no skip is set, so the first iteration advances one past this index.
    if (started)
        skipIteration = true;
}

int SlideTimer::getIndex() const
{
    std::lock_guard guard(lock);
    return index;
}

std::optional<QString> SlideTimer::getIndexedFile() const
{
    std::lock_guard guard(lock);
    if (index < 0 || index >= files.size())
        return std::nullopt;
    return files[index];
}

QStringList SlideTimer::setFiles(const QStringList& list)
{
    const bool wasPaused = isPaused();
    setPaused(true);
    {
        std::lock_guard guard(lock);
        files = list;
        // An empty list leaves index -1. The pause keeps the loop from advancing while the first
        // file is shown; the earlier pause state is then restored.
        index = files.isEmpty() ? -1 : 0;
        if (started)
            skipIteration = true;
    }
    show();
    setPaused(wasPaused);
    return getFiles();
}

QStringList SlideTimer::getFiles() const
{
    std::lock_guard guard(lock);
    return files;
}

void SlideTimer::setDelay(qint64 ms)
{
    std::lock_guard guard(lock);
    // The skip keeps the running loop from advancing on its next pass.
    delay = std::max(ms, MINIMUM_DELAY);
    if (started)
        skipIteration = true;
}

qint64 SlideTimer::getDelay() const
{
    std::lock_guard guard(lock);
    return delay;
}

void SlideTimer::setPaused(bool p)
{
    std::lock_guard order(showing); // the pane is not taken away meanwhile
    SlideDisplay* display;
    {
        std::lock_guard guard(lock);
        paused = p;
        display = pane;
    }
    if (!display)
        return;
    // Pausing shows all captions plus PAUSED_CAPTION; resuming clears the extra caption and shows
    // the index again.
    display->setShowAllCaptions(p);
    if (p) {
        display->setAddCaption(PAUSED_CAPTION);
    } else {
        display->setAddCaption(std::nullopt);
        display->setShowIndex(true);
    }
    display->requestRepaint();
}

bool SlideTimer::isPaused() const
{
    std::lock_guard guard(lock);
    return paused;
}

void SlideTimer::setDone(bool d)
{
    {
        std::lock_guard guard(lock);
        done = d;
    }
    // Waking the sleeper lets run see done at once; clearing done wakes nothing.
    if (d)
        sleeper.setDone();
}

bool SlideTimer::isDone() const
{
    std::lock_guard guard(lock);
    return done;
}

void SlideTimer::sort(int column, bool descending, bool ignoreCase)
{
    const std::optional<QString> shown = getIndexedFile();
    setPaused(true);
    {
        std::lock_guard guard(lock);
        FileSortComparator(column, descending, ignoreCase).sort(files);
        // The index follows the shown picture to its new position, so the same picture stays
        // current.
        if (shown)
            index = int(files.indexOf(*shown));
    }
    listeners.notify([this](ChangeListener* l) { l->stateChanged(this); });
}

void SlideTimer::skipTillFileNamePrefixChanges(bool reverse)
{
    bool wasPaused, found = false;
    {
        std::lock_guard guard(lock);
        wasPaused = paused;
        paused = true;
        if (index >= 0 && index < files.size()) {
            const QString prefix = prefixOf(files[index]);
            // Scans from the current file in the chosen direction for the first name without that
            // prefix; when every remaining file shares it, the index stays and nothing is shown.
            for (int i = index; i >= 0 && i < files.size(); i += reverse ? -1 : 1)
                if (!QFileInfo(files[i]).fileName().startsWith(prefix)) {
                    index = i;
                    found = true;
                    break;
                }
        }
    }
    if (found)
        show();
    std::lock_guard guard(lock);
    paused = wasPaused;
}

void SlideTimer::removeFile(const QString& file)
{
    bool wasPaused;
    {
        std::lock_guard guard(lock);
        wasPaused = paused;
        paused = true;
        files.removeOne(file);
        // After a backward move the index steps back one, not below 0; then it is clamped to the
        // last file, which makes it -1 once the list is empty.
        if (!forwards)
            index = std::max(index - 1, 0);
        if (index >= files.size())
            index = int(files.size()) - 1;
    }
    if (getIndexedFile()) {
        show();
    } else {
        std::lock_guard order(showing);
        if (SlideDisplay* display = getPane())
            display->setFile(std::nullopt); // the list is empty now; the loop ends on its next look
    }
    std::lock_guard guard(lock);
    paused = wasPaused;
}

void SlideTimer::setPane(SlideDisplay* p)
{
    std::lock_guard order(showing); // once it returns, no show uses the old pane
    std::lock_guard guard(lock);
    pane = p;
}

SlideDisplay* SlideTimer::getPane() const
{
    std::lock_guard guard(lock);
    return pane;
}

void SlideTimer::mousePressed(bool primaryButton)
{
    if (primaryButton)
        incrementIndex(1);
    else
        decrementIndex(1);
}

void SlideTimer::wheelMoved(int rotation)
{
    // Positive rotation moves forward and negative backward, by the whole amount.
    incrementIndex(rotation);
}

void SlideTimer::windowClosing()
{
    Console::out(QStringLiteral("Stopping timer"));
    setDone(true);
}

void SlideTimer::windowIconified()
{
    Console::out(QStringLiteral("Pausing timer"));
    setPaused(true);
}

void SlideTimer::windowDeiconified()
{
    Console::out(QStringLiteral("Restarting timer"));
    setPaused(false);
}

} // namespace zentrova
