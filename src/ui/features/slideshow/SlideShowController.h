#pragma once

#include "event/ChangeListener.h"
#include "features/slideshow/ReloadThread.h"
#include "features/slideshow/ViewerWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace zentrova {

class BatchController;
class DnDDvdoFileList;
class FeatureHost;
class FileTable;
class FileTree;
class PrintController;

class ReloaderSlot;
class SelectableFileList;
class SlidePane;
class SlideTimer;


// The menu items of the slide show and the viewers' help.
struct SlideShowItems {
    QAction* showSelected = nullptr;
    QAction* showAll = nullptr;
    QAction* showAllReload = nullptr;
    QAction* useTransitions = nullptr;
    QList<QAction*> delays;          // "1 second" ... "60 seconds"
    QList<QAction*> reloadIntervals; // "10 seconds" also picks the one-second delay, applied here
    QAction* slideShowHotKeys = nullptr;
    QAction* fullScreenHotKeys = nullptr;
};

// The views the viewers come from: the table follows the show; each view opens the full-screen viewer.
struct SlideShowViews {
    FileTable* table = nullptr;
    DnDDvdoFileList* albumFiles = nullptr;
    FileTree* tree = nullptr;
};

// The slide show (a timer walking a list in a window over the screen, steered by its keys, the table
// following it) and the full-screen viewer of a view's selected file.
class SlideShowController : public QObject, public ChangeListener {
    Q_OBJECT
public:
    static inline const QString VIEWER_TOOL_TIP =
        QStringLiteral("Use wheel or up/down arrows for PREV/NEXT Click or press <Esc> to close <F1> for hot key chart");
    static constexpr qint64 DELAYS[] = {1000, 2000, 3000, 5000, 15000, 30000, 60000};

    SlideShowController(FeatureHost& host, const SlideShowItems& items, const SlideShowViews& views, BatchController& batches,
                        PrintController& printing, ReloaderSlot& reloaders, std::function<qint64()> reloadInterval);
    ~SlideShowController() override;
    // Ends the show, its reloaders and the viewer (the window calls it before its loads go; the controller
    // itself goes after them, since work queued on the loader still posts to it).
    void shutDown();

    void jmiSlideShowSelected_actionPerformed();
    void jmiSlideShowAll_actionPerformed();
    void jmiShowAllReload_actionPerformed();
    void jmiSlideShowHotkeys_actionPerformed();
    void jmiFullScreenHelp_actionPerformed();
    // A show of these files; a show already open ends first. Nothing for an empty list.
    void runSlideShow(const QStringList& files, bool useTransitions);
    // The delay of the first checked delay item, to the running show's timer.
    void setTimerDelay();
    // The catalogue is being loaded (nested): the show's pane shows the wait cursor meanwhile.
    void setLoading(bool loading);

    // The slide show's keys.
    void showHelp();
    void toggleReload();
    void modifiedSortAndGoto();
    void nameSortAndGoto();
    void closeSlideShow();
    void togglePauseSlideShow();
    void pauseSlideShow();
    void scrollTolast();
    void scrollToStart();
    void printScreen();
    void deleteImage();
    void markForPrint();

    // The full-screen viewer of the component's selected file: a list view or the date tree.
    void eventShowFullScreen(QObject* component);

    // The show now open (tests).
    std::shared_ptr<SlideTimer> timer() const { return current; }
    ViewerWindow* showWindow() const { return window; }
    ReloadThread* reloader() const { return reloadThread.get(); }
    ViewerWindow* fullScreenWindow() const { return viewer; }

    // Table follow: the timer moved on (any thread).
    void stateChanged(QObject* source) override;

private:
    void bindShowKeys(ViewerWindow* w);
    void selectorShowFullScreen(SelectableFileList* list, QWidget* view);
    void fileTreeShowFullScreen(FileTree* tree);
    ViewerWindow* openViewer(const QString& file, std::function<void()> closed);
    void bindViewerKeys(ViewerWindow* w, std::function<void(int)> move);
    void printCurrentFile();
    void printBatchCurrent();
    // Sorts the catalogue on the loader, then selects the file's row in the table (when it holds it).
    void sortCatalogueAndSelect(const QString& column, bool descending, std::optional<QString> file);
    void selectInTable(const QString& file);
    void startReloader();
    void retireReloader();

    FeatureHost& host;
    SlideShowItems items;
    SlideShowViews views;
    BatchController& batches;
    PrintController& printing;
    ReloaderSlot& reloaders;
    std::function<qint64()> reloadInterval;

    std::shared_ptr<SlideTimer> current;
    QPointer<ViewerWindow> window;
    SlidePane* slideShowSlidePane = nullptr;
    std::unique_ptr<ReloadThread> reloadThread;
    QList<QPointer<ReloadThread>> retired; // set done, finishing their last load
    QPointer<ViewerWindow> viewer;
    int loading = 0;
};

} // namespace zentrova
