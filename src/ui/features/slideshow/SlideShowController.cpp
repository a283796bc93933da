/*
 * Runs the slide show and the full-screen viewer. Menu actions and the views' full-screen requests
 * arrive here; it builds ViewerWindows, binds their keys, and routes each key to the current
 * SlideTimer or to the viewer's pane. One show at a time lives in `current` together with its
 * window and pane, and closing clears all three, retires the reloader and, if one was running,
 * asks the host to reload. Catalogue sorts run on the loader through host.changeCatalogue, and
 * work arising from callbacks comes back to the UI thread via onUiThread. A reloader is named in
 * the shared ReloaderSlot, and retired ones stay in `retired` until shutDown waits for them.
 */
#include "features/slideshow/SlideShowController.h"

#include "features/albums/AlbumWidgets.h"
#include "features/batch/BatchController.h"
#include "features/print/PrintController.h"
#include "features/slideshow/HotKeyHelp.h"
#include "features/slideshow/ReloadThread.h"
#include "features/slideshow/ReloaderSlot.h"
#include "features/slideshow/ViewerWindow.h"
#include "models/FileTableModel.h"
#include "shell/FeatureHost.h"
#include "table/FileTable.h"
#include "thread/SlideTimer.h"
#include "tree/FileTree.h"
#include "widgets/CallOnChange.h"
#include "widgets/SlidePane.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace zentrova {

namespace {
// Column numbers for SlideTimer::sort, which, unlike the catalogue's sort, does not take column
// names.
constexpr int MODIFIED = 3, NAME = 0; // the timer's sort criteria

// Back from iconified to what it was before (a maximized window stays maximized).
void restore(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

QList<QKeySequence> keys(std::initializer_list<QKeySequence> list)
{
    return QList<QKeySequence>(list);
}
} // namespace

SlideShowController::SlideShowController(FeatureHost& h, const SlideShowItems& i, const SlideShowViews& v, BatchController& b,
                                         PrintController& p, ReloaderSlot& r, std::function<qint64()> interval)
    : host(h), items(i), views(v), batches(b), printing(p), reloaders(r), reloadInterval(std::move(interval))
{
    // A null action is skipped; every action that is wired is also enabled.
    auto wire = [this](QAction* a, void (SlideShowController::*handler)()) {
        if (!a)
            return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    wire(items.showSelected, &SlideShowController::jmiSlideShowSelected_actionPerformed);
    wire(items.showAll, &SlideShowController::jmiSlideShowAll_actionPerformed);
    wire(items.showAllReload, &SlideShowController::jmiShowAllReload_actionPerformed);
    wire(items.slideShowHotKeys, &SlideShowController::jmiSlideShowHotkeys_actionPerformed);
    wire(items.fullScreenHotKeys, &SlideShowController::jmiFullScreenHelp_actionPerformed);
    // Delay items and reload-interval items both lead to setTimerDelay, which reads only the
    // checked delay item.
    for (QAction* a : items.delays + items.reloadIntervals)
        connect(a, &QAction::triggered, this, &SlideShowController::setTimerDelay);
    // Each view passes itself, so eventShowFullScreen can tell tree handling from list handling.
    if (views.table)
        connect(views.table, &FileTable::fullScreenRequested, this, [this] { eventShowFullScreen(views.table); });
    if (views.albumFiles)
        connect(views.albumFiles, &DnDDvdoFileList::fullScreenRequested, this, [this] { eventShowFullScreen(views.albumFiles); });
    if (views.tree)
        connect(views.tree, &FileTree::fullScreenRequested, this, [this] { eventShowFullScreen(views.tree); });
}

SlideShowController::~SlideShowController()
{
    shutDown();
}

void SlideShowController::shutDown()
{
    // The window's callback is cleared first, so closing the window does not call back into
    // closeSlideShow.
    if (window)
        window->onClose = nullptr;
    closeSlideShow();
    // Each retired reloader that still exists is waited for and deleted at once, not through
    // deleteLater.
    for (const QPointer<ReloadThread>& r : retired)
        if (r) {
            r->setDone(true);
            r->wait();
            delete r.data();
        }
    retired.clear();
    if (viewer) {
        viewer->onClose = nullptr;
        viewer->close();
    }
}

// --- menu commands ---

void SlideShowController::jmiSlideShowSelected_actionPerformed()
{
    const QStringList selected = host.currentViewSelection();
    // With no selection the host shows its dialog and no show starts.
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    runSlideShow(selected, items.useTransitions && items.useTransitions->isChecked());
}

void SlideShowController::jmiSlideShowAll_actionPerformed()
{
    runSlideShow(host.catalogue().getFileList(), items.useTransitions && items.useTransitions->isChecked());
}

void SlideShowController::jmiShowAllReload_actionPerformed()
{
    // Busy is cleared only inside the UI callback, after the show has been built. The reloader
    // starts only if a show actually began; an empty catalogue starts none.
    host.setBusy(true);
    const bool transitions = items.useTransitions && items.useTransitions->isChecked();
    // Newest first, on the loader behind any load; the show starts on the sorted catalogue.
    host.changeCatalogue([this, transitions] {
        host.catalogue().sort(QStringLiteral("MODIFIED"), true);
        onUiThread(this, [this, transitions] {
            runSlideShow(host.catalogue().getFileList(), transitions);
            if (current)
                startReloader();
            host.setBusy(false);
        });
    });
}

void SlideShowController::jmiSlideShowHotkeys_actionPerformed()
{
    HotKeyHelp::showSlideShowHelp();
}

void SlideShowController::jmiFullScreenHelp_actionPerformed()
{
    HotKeyHelp::showFullScreenHelp();
}

void SlideShowController::setTimerDelay()
{
    if (!current)
        return;
    // Takes the first checked delay item and applies DELAYS at the same index, e.g. the third item
    // gives DELAYS[2]. The loop is bounded by both sizes, so surplus menu items are ignored, and
    // with none checked the delay stays as it was.
    for (int i = 0; i < items.delays.size() && i < int(std::size(DELAYS)); ++i)
        if (items.delays[i]->isChecked()) {
            current->setDelay(DELAYS[i]);
            return;
        }
}

void SlideShowController::setLoading(bool on)
{
    // Counts the loads in progress, clamped at zero so an extra "off" cannot make it negative. For
    // example on, on, off leaves 1, and the pane still shows waiting.
    loading = std::max(0, loading + (on ? 1 : -1));
    if (slideShowSlidePane)
        slideShowSlidePane->setWaiting(loading > 0);
}

// --- the slide show ---

void SlideShowController::runSlideShow(const QStringList& files, bool useTransitions)
{
    // An empty list starts nothing and leaves any running show as it is.
    if (files.isEmpty())
        return;
    closeSlideShow(); // one show at a time
    auto* w = new ViewerWindow();
    w->setObjectName(QStringLiteral("slideShow"));
    SlidePane* pane = w->pane();
    // The timer is shared, and the window's callbacks hold only weak pointers to it, so they do
    // not keep a closed show's timer alive.
    current = std::make_shared<SlideTimer>(pane, files); // turns the pane's index caption on
    window = w;
    slideShowSlidePane = pane;
    // Works only once `current` is set; it gives the new timer the delay checked in the menu.
    setTimerDelay();
    pane->setDoNotTransition(!useTransitions);
    pane->setTransEffect(6);
    pane->setWaiting(loading > 0);
    bindShowKeys(w);
    std::weak_ptr<SlideTimer> timer = current;
    w->onPress = [timer](bool primary) {
        if (auto t = timer.lock())
            t->mousePressed(primary);
    };
    w->onWheel = [timer](int rotation) {
        if (auto t = timer.lock())
            t->wheelMoved(rotation);
    };
    w->onClose = [this, timer] {
        if (auto t = timer.lock()) {
            t->windowClosing();
            // Only the current show's window ends the show, so a late close of an older window
            // cannot end a newer one.
            if (t == current)
                closeSlideShow();
        }
    };
    w->showOverScreen();
    // The listener is added and the timer started only after the window is shown.
    current->addChangeListener(this);
    current->start();
}

void SlideShowController::bindShowKeys(ViewerWindow* w)
{
    // Builds a key handler that calls a SlideTimer move with a fixed count on whichever show is
    // current when the key is pressed.
    auto step = [this](void (SlideTimer::*move)(int), int count) {
        return [this, move, count] {
            if (current)
                (current.get()->*move)(count);
        };
    };
    w->bind("showHelp", keys({Qt::Key_F1}), [this] { showHelp(); });
    w->bind("toggleReload", keys({Qt::ALT | Qt::Key_R}), [this] { toggleReload(); });
    w->bind("modifiedSortAndGoto", keys({Qt::ALT | Qt::Key_M}), [this] { modifiedSortAndGoto(); });
    w->bind("nameSortAndGoto", keys({Qt::ALT | Qt::Key_S}), [this] { nameSortAndGoto(); });
    w->bind("closeSlideShow", keys({Qt::Key_Escape}), [this] { closeSlideShow(); });
    w->bind("incrementSlide", keys({Qt::Key_Down}), step(&SlideTimer::incrementIndex, 1));
    w->bind("decrementSlide", keys({Qt::Key_Up}), step(&SlideTimer::decrementIndex, 1));
    w->bind("jumpSlideForward", keys({Qt::Key_Right}), step(&SlideTimer::incrementIndex, 10));
    w->bind("jumpSlideBackward", keys({Qt::Key_Left}), step(&SlideTimer::decrementIndex, 10));
    w->bind("pageSlideForward", keys({Qt::Key_PageDown}), step(&SlideTimer::incrementIndex, 100));
    w->bind("pageSlideBackward", keys({Qt::Key_PageUp}), step(&SlideTimer::decrementIndex, 100));
    w->bind("togglePauseSlideShow", keys({Qt::Key_Space}), [this] { togglePauseSlideShow(); });
    w->bind("pauseSlideShow", keys({Qt::Key_Pause}), [this] { pauseSlideShow(); });
    w->bind("scrollTolast", keys({Qt::Key_End}), [this] { scrollTolast(); });
    w->bind("scrollToStart", keys({Qt::Key_Home}), [this] { scrollToStart(); });
    w->bind("printScreen", keys({Qt::CTRL | Qt::Key_P}), [this] { printScreen(); });
    w->bind("deleteImage", keys({Qt::Key_Delete}), [this] { deleteImage(); });
    w->bind("markForPrint", keys({Qt::CTRL | Qt::Key_M}), [this] { markForPrint(); });
    w->bind("skipToNextFilePrefix", keys({Qt::CTRL | Qt::Key_Right}), [this] {
        if (current)
            current->skipTillFileNamePrefixChanges(false);
    });
    w->bind("skipToPrevFilePrefix", keys({Qt::CTRL | Qt::Key_Left}), [this] {
        if (current)
            current->skipTillFileNamePrefixChanges(true);
    });
}

void SlideShowController::stateChanged(QObject*)
{
    // May be called off the UI thread; `current` is read again on the UI thread, and the table
    // follows the file the timer shows.
    onUiThread(this, [this] {
        if (current)
            if (const std::optional<QString> file = current->getIndexedFile())
                selectInTable(*file);
    });
}

void SlideShowController::selectInTable(const QString& file)
{
    if (!views.table)
        return;
    const int row = views.table->getIndexOf(file);
    // A negative row means the file is not in the table. A row that is already selected is left
    // alone, so there is no repeated select and scroll.
    if (row >= 0 && views.table->getSelection() != row)
        views.table->setSelection(row); // selects that row alone and scrolls to it
}

void SlideShowController::sortCatalogueAndSelect(const QString& column, bool descending, std::optional<QString> file)
{
    host.changeCatalogue([this, column, descending, file] {
        host.catalogue().sort(column, descending);
        if (file)
            onUiThread(this, [this, file] { selectInTable(*file); });
    });
}

void SlideShowController::showHelp()
{
    pauseSlideShow();
    HotKeyHelp::showSlideShowHelp();
}

void SlideShowController::startReloader()
{
    // At most one thread per show. When no interval source is given the delay is 60000 ms. The
    // thread's loop stops once the slot names another reloader, so it is named here, and named
    // again before a later start.
    if (!reloadThread) {
        // The show it was started for, never a later one (and no read of `current` off the UI thread).
        std::weak_ptr<SlideTimer> show = current;
        reloadThread = std::make_unique<ReloadThread>(host, reloaders, [show] { return show.lock(); });
        reloadThread->setDelay(reloadInterval ? reloadInterval() : 60000);
        reloaders.set(reloadThread.get());
    }
    if (reloadThread->isRunning()) {
        // A running thread is only resumed, and resuming reloads at once.
        reloadThread->setPaused(false);
    } else {
        reloaders.set(reloadThread.get());
        reloadThread->start(QThread::HighestPriority);
    }
}

void SlideShowController::retireReloader()
{
    if (!reloadThread)
        return;
    // The slot is emptied only if it still names this thread.
    ReloadThread* r = reloadThread.release();
    r->setDone(true);
    reloaders.release(r);
    // It loads once more before it ends; it goes once it has.
    connect(r, &QThread::finished, r, &QObject::deleteLater);
    // An ended or never-started thread will send no further finished signal, so it is deleted now;
    // a running one is kept in `retired` until it ends.
    if (r->isFinished() || !r->isRunning())
        r->deleteLater();
    else
        retired << QPointer<ReloadThread>(r);
}

void SlideShowController::toggleReload()
{
    if (!current)
        return;
    // If the reloader is running and not paused, Alt+R pauses it. Otherwise the show is sorted
    // newest first and goes to its first slide, the catalogue sort and the table selection follow,
    // the reloader starts or resumes, and the show is unpaused.
    if (reloadThread && reloadThread->isRunning() && !reloadThread->isPaused()) {
        reloadThread->setPaused(true);
        return;
    }
    current->sort(MODIFIED, true);
    current->setIndex(0);
    const QStringList files = current->getFiles();
    sortCatalogueAndSelect(QStringLiteral("MODIFIED"), true, files.isEmpty() ? std::nullopt : std::optional<QString>(files.first()));
    startReloader();
    current->setPaused(false);
}

void SlideShowController::modifiedSortAndGoto()
{
    if (!current)
        return;
    current->sort(MODIFIED, true);
    current->setIndex(0);
    const QStringList files = current->getFiles();
    sortCatalogueAndSelect(QStringLiteral("MODIFIED"), true, files.isEmpty() ? std::nullopt : std::optional<QString>(files.first()));
}

void SlideShowController::nameSortAndGoto()
{
    if (!current)
        return;
    // The reloader's next pass would sort newest first again, so a running one is paused before
    // the name sort.
    if (reloadThread && reloadThread->isRunning() && !reloadThread->isPaused())
        reloadThread->setPaused(true);
    current->sort(NAME, false, true);
    sortCatalogueAndSelect(QStringLiteral("NAME"), false, slideShowSlidePane ? slideShowSlidePane->getFile() : std::nullopt);
}

void SlideShowController::closeSlideShow()
{
    if (!current)
        return;
    // `current` is emptied first, so a nested call, for example from the window's close, returns
    // at once.
    std::shared_ptr<SlideTimer> timer = std::move(current);
    timer->removeChangeListener(this);
    timer->setDone(true);
    timer->setPane(nullptr); // the window and its pane go; a reloader still holding the timer cannot reach them
    // Recorded before retireReloader clears reloadThread.
    const bool reloading = bool(reloadThread);
    retireReloader();
    slideShowSlidePane = nullptr;
    if (window) {
        window->onClose = nullptr;
        window->close();
    }
    timer.reset(); // the last holder waits for its thread
    if (reloading)
        host.reload();
}

void SlideShowController::togglePauseSlideShow()
{
    if (!current)
        return;
    const bool paused = !current->isPaused();
    // The show and a running reloader pause and resume together.
    current->setPaused(paused);
    if (reloadThread && reloadThread->isRunning())
        reloadThread->setPaused(paused);
}

void SlideShowController::pauseSlideShow()
{
    if (current)
        current->setPaused(true);
}

void SlideShowController::scrollTolast()
{
    if (!current)
        return;
    pauseSlideShow();
    current->scrollToEnd();
}

void SlideShowController::scrollToStart()
{
    if (!current)
        return;
    pauseSlideShow();
    current->scrollToBegining();
}

void SlideShowController::printScreen()
{
    if (!current || !slideShowSlidePane)
        return;
    pauseSlideShow();
    if (const std::optional<QString> file = slideShowSlidePane->getFile())
        printing.printImageFile(*file, window);
}

void SlideShowController::deleteImage()
{
    if (!current || !slideShowSlidePane)
        return;
    pauseSlideShow();
    const std::optional<QString> file = slideShowSlidePane->getFile();
    if (!file)
        return;
    QFile::remove(*file); // no question, and on whether or not it went
    // The show drops the file and the catalogue is validated on the loader, whatever the removal
    // returned.
    current->removeFile(*file);
    host.changeCatalogue([this] { host.catalogue().validate(); });
}

void SlideShowController::markForPrint()
{
    if (slideShowSlidePane)
        if (const std::optional<QString> file = slideShowSlidePane->getFile())
            batches.markForPrint(*file, slideShowSlidePane);
}

// --- the full-screen viewer ---

void SlideShowController::eventShowFullScreen(QObject* component)
{
    // A FileTree is checked first, then any SelectableFileList. Anything else goes to
    // host.handleException with its class name, or "null".
    if (auto* tree = qobject_cast<FileTree*>(component)) {
        fileTreeShowFullScreen(tree);
        return;
    }
    if (auto* list = dynamic_cast<SelectableFileList*>(component)) {
        selectorShowFullScreen(list, qobject_cast<QWidget*>(component));
        return;
    }
    host.handleException(QStringLiteral("Object ") + QString::fromLatin1(component ? component->metaObject()->className() : "null")
                         + QStringLiteral(" is not an instance of SelectableFileDisplay or FileTree"));
}

ViewerWindow* SlideShowController::openViewer(const QString& file, std::function<void()> closed)
{
    // The old viewer's callback is cleared first, so it does not restore the main window or
    // refocus its view while the new viewer replaces it.
    if (viewer) { // one viewer: the new one takes its place
        viewer->onClose = nullptr;
        viewer->close();
    }
    auto* w = new ViewerWindow();
    w->setObjectName(QStringLiteral("fullScreenViewer"));
    SlidePane* pane = w->pane();
    pane->setToolTip(VIEWER_TOOL_TIP);
    pane->addChangeListener(new CallOnChange([w, pane] { w->setWindowTitle(pane->getFileName()); }, w));
    w->setWindowTitle(QFileInfo(file).fileName());
    pane->setFile(file);
    // Any mouse press closes the viewer.
    w->onPress = [w](bool) { w->close(); };
    w->onClose = std::move(closed);
    viewer = w;
    if (QWidget* main = host.window())
        main->showMinimized();
    w->showOverScreen();
    return w;
}

void SlideShowController::bindViewerKeys(ViewerWindow* w, std::function<void(int)> move)
{
    w->bind("closeSlideShow", keys({Qt::Key_Escape}), [w] { w->close(); });
    w->bind("showHelp", keys({Qt::Key_F1}), [] { HotKeyHelp::showFullScreenHelp(); });
    w->bind("printCurrentFile", keys({Qt::CTRL | Qt::Key_P}), [this] { printCurrentFile(); });
    w->bind("printBatchCurrent", keys({Qt::CTRL | Qt::Key_M}), [this] { printBatchCurrent(); });
    // Up passes -1 and Down +1 to the caller's move.
    w->bind("nextImage", keys({Qt::Key_Up}), [move] { move(-1); });
    w->bind("previousImage", keys({Qt::Key_Down}), [move] { move(1); });
}

void SlideShowController::printCurrentFile()
{
    if (viewer)
        if (const std::optional<QString> file = viewer->pane()->getFile())
            printing.printImageFile(*file, viewer);
}

void SlideShowController::printBatchCurrent()
{
    if (viewer)
        if (const std::optional<QString> file = viewer->pane()->getFile())
            batches.printBatchCurrent(*file, viewer);
}

void SlideShowController::selectorShowFullScreen(SelectableFileList* list, QWidget* view)
{
    const std::optional<QString> selected = list->getSelectedFile();
    // Needs both a selected row and a file at that row.
    if (list->getSelection() < 0 || !selected)
        return;
    QPointer<QWidget> from(view);
    ViewerWindow* w = openViewer(*selected, [this, from] {
        if (QWidget* main = host.window()) {
            restore(main);
            main->raise();
            main->activateWindow();
        }
        if (from)
            from->setFocus();
    });
    QPointer<ViewerWindow> guard(w);
    // To a row, clamped to the view's; the view follows once the pane shows it.
    auto goTo = [this, list, from, guard](int target, int direction) {
        if (!guard || !from)
            return;
        const int rows = list->getRowCount();
        if (rows == 0)
            return;
        const int row = std::clamp(target, 0, rows - 1);
        const std::optional<QString> file = list->getFile(row);
        if (!file)
            return;
        guard->pane()->setFile(*file);
        QTimer::singleShot(0, from, [list, row] { list->setSelection(row); });
        if (direction != 0)
            if (const std::optional<QString> next = list->getFile(std::clamp(row + direction, 0, rows - 1)); next && next != file)
                guard->pane()->prefetch(*next);
    };
    auto shownRow = [list, guard] {
        const std::optional<QString> shown = guard ? guard->pane()->getFile() : std::nullopt;
        // Gives -1 when the pane shows nothing or its file is not listed; then move(1) lands on
        // row 0, and move(-1) is clamped to row 0.
        return shown ? list->getIndexOf(*shown) : -1;
    };
    auto move = [goTo, shownRow](int by) { goTo(shownRow() + by, by > 0 ? 1 : -1); };
    bindViewerKeys(w, move);
    w->bind("tableCallReload", keys({Qt::CTRL | Qt::SHIFT | Qt::Key_R}), [this] { host.reload(); });
    w->bind("skip10Prev", keys({Qt::Key_Left}), [move] { move(-10); });
    w->bind("skip10Next", keys({Qt::Key_Right}), [move] { move(10); });
    w->bind("skip100Prev", keys({Qt::Key_PageUp}), [move] { move(-100); });
    w->bind("skip100Next", keys({Qt::Key_PageDown}), [move] { move(100); });
    // Home goes to row 0 and prefetches row 1; End goes to the last row and prefetches the row
    // before it.
    w->bind("goToStart", keys({Qt::Key_Home}), [goTo] { goTo(0, 1); });
    w->bind("goToEnd", keys({Qt::Key_End}), [goTo, list] { goTo(list->getRowCount() - 1, -1); });
    // The wheel rotation is used as the row count, so a larger rotation jumps further.
    w->onWheel = move;
}

void SlideShowController::fileTreeShowFullScreen(FileTree* tree)
{
    const std::optional<QString> selected = tree->getSelectedFile();
    if (!selected)
        return;
    QPointer<FileTree> from(tree);
    ViewerWindow* w = openViewer(*selected, [this, from] {
        if (QWidget* main = host.window())
            restore(main);
        if (from)
            from->setFocus();
    });
    QPointer<ViewerWindow> guard(w);
    // Only the sign of `by` counts: the tree steps one file at a time. Its selection is set later,
    // and the file after that, in the same direction, is prefetched.
    auto move = [from, guard](int by) {
        if (!guard || !from)
            return;
        const std::optional<QString> shown = guard->pane()->getFile();
        if (!shown)
            return;
        const std::optional<QString> file = by > 0 ? from->getNextFile(*shown) : from->getPrevFile(*shown);
        if (!file)
            return;
        guard->pane()->setFile(*file);
        QTimer::singleShot(0, from, [from, file] {
            if (from)
                from->setSelected({*file});
        });
        if (const std::optional<QString> next = by > 0 ? from->getNextFile(*file) : from->getPrevFile(*file))
            guard->pane()->prefetch(*next);
    };
    bindViewerKeys(w, move);
    // Any rotation becomes a single step.
    w->onWheel = [move](int rotation) { move(rotation > 0 ? 1 : -1); };
}

} // namespace zentrova
