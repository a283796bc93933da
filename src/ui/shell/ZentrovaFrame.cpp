/*
 * Assembles the main window and runs its life cycle. The constructor builds the settings, menus
 * and views, then the catalogue loads and the image panel, then each feature controller in
 * dependency order. Last it shows the splash, blocking while running events. Selections in the
 * three views reach the image panel only through showFromView, so only the tab on show drives the
 * picture. Sorts and model resets run as catalogue changes through CatalogueLoads and post their
 * follow-up back to the UI thread. The destructor stops features, panel, jobs and loads in a fixed
 * order before emptying the temporary folder.
 */
#include "shell/ZentrovaFrame.h"

#include "features/albums/AlbumWidgets.h"
#include "features/archive/ArchiveController.h"

#include "features/batch/BatchController.h"
#include "features/filecommands/FileCommandsController.h"
#include "features/organize/OrganizeController.h"
#include "features/organize/RenameController.h"
#include "features/print/PrintController.h"
#include "features/rescale/RescaleController.h"
#include "features/slideshow/SlideShowController.h"
#include "features/filters/TableFiltersController.h"
#include "features/loading/LoadCommandsController.h"
#include "features/slideshow/ReloadThread.h"
#include "models/FileTableModel.h"
#include "models/FileTreeModel.h"
#include "shell/AboutDialog.h"
#include "shell/CatalogueLoads.h"
#include "shell/ImagePanel.h"
#include "shell/SplashDialog.h"
#include "table/FileTable.h"
#include "tree/FileTree.h"
#include "widgets/LoadProgressWindow.h"
#include "widgets/Resources.h"
#include "widgets/SlidePane.h"
#include "widgets/ToolTipSwitch.h"
#include "widgets/UiThread.h"
#include "util/AppPaths.h"
#include "util/ProcessExit.h"
#include "util/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace zentrova {

// The row count field follows every change of the catalogue, from whichever thread made it.
struct ZentrovaFrame::RowCount : FileTableModelListener {
    explicit RowCount(QLineEdit* field) : field(field) {}
    void tableChanged(FileTableModel* model) override
    {
        // The count is read on the thread that made the change, so the text posted is the count at
        // that change and not whatever it is when the UI thread runs.
        const QString text = QString::number(model->getRowCount());
        onUiThread(field, [f = field, text] { f->setText(text); });
    }
    QLineEdit* field;
};

namespace {
// Answers every question with "closed": a window built without a prompter (benchmarks) asks nothing.
class SilentPrompter : public Prompter {
public:
    PromptAnswer ask(const Prompt&) override { return {}; }
};

// Runs a nested event loop, so the window keeps painting and handling input while waiting; a zero
// or negative time returns at once.
void waitWithEvents(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

QRect ZentrovaFrame::placement(const QRect& screen)
{
    // Example: a 1920x1080 screen at (0,0) gives w 1728 and h 972, x (1920-1728)/2 = 96 and y
    // (1080-972)/10 = 10 after integer division.
    const int w = static_cast<int>(std::lround(screen.width() * 0.9));
    const int h = static_cast<int>(std::lround(screen.height() * 0.9));
    return QRect(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 10, w, h);
}

// silent is declared before ask, so silent.get() is already set when ask is initialised; likewise
// table is built before tree, which is given its pointer.
ZentrovaFrame::ZentrovaFrame(std::optional<QString> startDir, Prompter* p, int splash)
    : dir(std::move(startDir)), silent(p ? nullptr : std::make_unique<SilentPrompter>()), ask(p ? p : silent.get()),
      splashMs(splash), table(std::make_unique<FileTableModel>()), tree(std::make_unique<FileTreeModel>(table.get()))
{
    setObjectName(QStringLiteral("ZentrovaFrame"));
    if (dir)
        root = *dir;
    // Loaded before buildMenus, which reads the logging setting from it.
    props.loadProps();
    setWindowTitle(TITLE);
    m.build(menuBar(), this);
    v.build(this, table.get(), tree.get());
    setCentralWidget(v.central);
    // The first load enables them. Disabled last to first, so the current tab stays the first.
    for (int i = MainViews::DATE_VIEW; i >= MainViews::FILE_VIEW; --i)
        v.jtpFileViews->setTabEnabled(i, false);
    // Created before the tree model is given it and before CatalogueLoads takes it by reference.
    progressWindow = new LoadProgressWindow(this);
    tree->setProgressBar(progressWindow);
    loads = std::make_unique<CatalogueLoads>(v, *table, *tree, albumRegistry, *progressWindow,
                                             [this](bool on) {
                                                 setBusy(on);
                                                 // The controller is null until it is built further
                                                 // down and again after the destructor resets it; the
                                                 // check covers loads that report busy during either
                                                 // gap.
                                                 onUiThread(this, [this, on] { // a show's pane waits with the window
                                                     if (slideShowController)
                                                         slideShowController->setLoading(on);
                                                 });
                                             },
                                             [this] { relocateDivider(); },
                                             [this](const QString& text) {
                                                 // Posted so the warning is always shown on the UI
                                                 // thread, whichever thread reports it.
                                                 onUiThread(this, [this, text] { ask->showMessage(MessageType::Warning, QStringLiteral("Message"), text); });
                                             });
    imagePanel = std::make_unique<ImagePanel>(v, jobRunner, [this](bool on) { setBusy(on); });
    buildMenus();
    connectViews();

    // The features, one line each.
    loadCommands = std::make_unique<LoadCommandsController>(*this, m.loadItems(), props, [this](const QString& r) { root = r; });
    filterCommands = std::make_unique<TableFiltersController>(*this, m.filterItems(), *v.fileTable);
    fileCommandsController = std::make_unique<FileCommandsController>(*this, m.fileCommandItems(),
                                                                      [this] { return v.deleting(v.jtpFileViews->currentIndex()); });
    // All three views delete through this one controller.
    v.fileTable->setDeleter(fileCommandsController.get());
    v.dateTree->setDeleter(fileCommandsController.get());
    v.albumFileList->setDeleter(fileCommandsController.get());
    albumsController = std::make_unique<AlbumsController>(
        *this, albumRegistry, m.albumItems(), AlbumViews{v.albumTagList, v.albumNameLabel, v.albumFileList, v.removeLabel, v.jbAddTag, v.jbRemoveTag},
        fileCommandsController.get(), [this] { imagePanel->refreshSummary(); });
    albumsController->loadTagFile(AppPaths::TAG_FILE);
    connectAlbumFileList();
    printController = std::make_unique<PrintController>(*this, m.printItems());
    // The order follows the dependencies: batches need printing; the slide show, archive and
    // rescale controllers need batches.
    batchController = std::make_unique<BatchController>(*this, m.batchItems(), *printController);
    slideShowController = std::make_unique<SlideShowController>(*this, m.slideShowItems(), SlideShowViews{v.fileTable, v.albumFileList, v.dateTree},
                                                                *batchController, *printController, reloaders, [this] { return reloadInterval; });
    archiveController = std::make_unique<ArchiveController>(*this, m.archiveItems(), *batchController, props);
    rescaleController = std::make_unique<RescaleController>(*this, m.rescaleItems(), *batchController);
    organizeController = std::make_unique<OrganizeController>(*this, m.jmiReorganizeArchive, props);
    renameController = std::make_unique<RenameController>(*this, m.renameItems(), albumRegistry);

    // Escape ends the program at once, whatever has the focus; the next start empties the temporary folder.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Any replacement put in exitSystem after construction still takes effect, because the
    // shortcut calls it through the member each time.
    exitSystem = [] { ProcessExit::exitNow(0); };
    connect(escape, &QShortcut::activated, this, [this] { exitSystem(); });
    const QImage& icon = Resources::iconImage();
    if (!icon.isNull())
        setWindowIcon(QPixmap::fromImage(icon));
    Resources::logoImage();
    // Placed on the primary screen only, whatever screen the window later opens on.
    setGeometry(placement(QGuiApplication::primaryScreen()->geometry()));
    // Blocks the constructor for two splash periods, 4000 ms with the default SPLASH_MS, while the
    // event loop keeps running.
    showSplash();
}

ZentrovaFrame::~ZentrovaFrame()
{
    // Removed first so no row-count update is posted once teardown has begun.
    table->removeTableModelListener(rowCounter.get());
    ask->closeDown(); // a worker's question is answered as closed: the waits below never wait for the user
    albumsController->waitForRuns();
    slideShowController->shutDown(); // its show and reloaders end before the loads they use
    imagePanel->stop();       // no new reading of a picture starts
    jobRunner.waitForAll();   // no worker outlives what it uses (the readings use the panel)
    loads.reset();            // the running load ends, the waiting ones are dropped
    slideShowController.reset(); // after the loads: changes queued there post to it
    imagePanel.reset();
    v.slidePane->waitForTransition();
    AppPaths::cleanTmpDir();
}

// The splash is a local object: the first logo shows for splashMs, then the second for splashMs,
// then it closes; with splashMs 0 it opens and closes at once.
void ZentrovaFrame::showSplash()
{
    SplashDialog splash(QStringLiteral("Zentrova"), QStringLiteral("Copyright \u00a9 ") + COPYRIGHT + QLatin1Char(' ') + MAKER,
                        QStringLiteral("Zentrova_logo_400x400.png"));
    splash.showCentred();
    waitWithEvents(splashMs);
    splash.setLogo(QStringLiteral("tolvexlogo.png"));
    waitWithEvents(splashMs);
    splash.close();
}

void ZentrovaFrame::buildMenus()
{
    connect(m.jckbmiShowToolTips, &QAction::toggled, this, [](bool on) { ToolTipSwitch::setEnabled(on); });
    const QString logging = props.valueOr(MainSettings::LOGGING, QString());
    // Compared without regard to case; a missing setting reads as empty and leaves the item
    // unchecked, and the value is written back in lower case.
    m.jckbmiLoggingOn->setChecked(logging.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    connect(m.jckbmiLoggingOn, &QAction::triggered, this, [this](bool on) {
        props.setValue(MainSettings::LOGGING, on ? QStringLiteral("true") : QStringLiteral("false"));
    });
    connect(m.jmiAbout, &QAction::triggered, this, &ZentrovaFrame::jmiAbout_actionPerformed);
    connect(m.jmiReload, &QAction::triggered, this, [this] { reload(); });
    connect(m.jmiExit, &QAction::triggered, this, &ZentrovaFrame::exit);
    // Each interval item calls the same slot, which then looks for whichever item is checked.
    for (QAction* item : m.reloadIntervals)
        connect(item, &QAction::triggered, this, &ZentrovaFrame::setAutoReloadInterval);
    // Ctrl+R reloads whatever has the focus in the window.
    auto* reloadFiles = new QAction(this);
    reloadFiles->setObjectName(QStringLiteral("reloadFiles"));
    reloadFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    reloadFiles->setShortcutContext(Qt::WindowShortcut);
    connect(reloadFiles, &QAction::triggered, this, [this] { reload(); });
    addAction(reloadFiles);
}

void ZentrovaFrame::connectViews()
{
    rowCounter = std::make_unique<RowCount>(v.jtfRowCount);
    table->addTableModelListener(rowCounter.get());
    for (QPushButton* letter : v.letters)
        connect(letter, &QPushButton::clicked, this, [this, letter] {
            // Nothing happens when no file starts with the button's text.
            if (const std::optional<QString> f = table->getFirstStartingWith(letter->text()))
                v.fileTable->setSelectedFile(*f);
        });
    // Selection to the image: only the view whose tab shows, and only settled selections.
    connect(v.fileTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // An empty name, such as the one for a cleared current row, becomes no file.
        const QString f = table->shownFile(current.row());
        showFromView(MainViews::FILE_VIEW, f.isEmpty() ? std::nullopt : std::optional<QString>(f));
    });
    connect(v.dateTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        showFromView(MainViews::DATE_VIEW, current.isValid() ? FileDateTreeRoot::fileOf(tree->nodeOf(current)) : std::nullopt);
    });
    connect(v.jtpFileViews, &QTabWidget::currentChanged, this, [this](int index) {
        // An index of -1 means no tab at all and is ignored; a real switch shows the new tab's
        // selection, because changes made while another tab showed were dropped.
        if (index >= 0)
            showSelectionOfCurrentView();
    });
    // A reset that leaves the showing view without a selection leaves nothing to show. Looked at once the
    // catalogue change that caused it has ended: a view that selects its rows again then (a sort, a
    // reload) keeps its picture.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(table.get()), static_cast<QAbstractItemModel*>(tree.get())})
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // loads is null only once the destructor has reset it, so resets during teardown are
            // ignored.
            if (!loads)
                return;
            // Queued as a catalogue change so the check runs after the change that caused the
            // reset, then posted to the UI thread where the views are read.
            changeCatalogue([this] {
                onUiThread(this, [this] {
                    if (currentViewSelection().isEmpty())
                        imagePanel->request(std::nullopt);
                });
            });
        });
    v.slidePane->installEventFilter(this);
    // A press with any button but the first in a view opens the popup there.
    const auto popup = [this](const QPoint& at) { m.fileTableMenu->popup(at); };
    connect(v.fileTable, &FileTable::popupRequested, this, popup);
    connect(v.dateTree, &FileTree::popupRequested, this, popup);
    connect(v.albumFileList, &DnDDvdoFileList::popupRequested, this, popup);
    connect(v.fileTable->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        const QString name = FileTableModel::getColumnName(column);
        const QStringList selected = v.fileTable->getSelectedFiles();
        // A column never sorted reads false, so the first double-click sorts ascending and records
        // true, the next sorts descending, and they keep alternating.
        const bool descending = lastSortMap.value(name, false);
        lastSortMap[name] = !descending;
        // The selection is taken before the sort and restored on the UI thread after it, so the
        // selected files stay selected at their new rows.
        changeCatalogue([this, name, descending, selected] {
            table->sort(name, descending);
            onUiThread(this, [this, selected] {
                if (!selected.isEmpty())
                    v.fileTable->setSelectedFiles(selected);
            });
        });
    });
}

void ZentrovaFrame::connectAlbumFileList()
{
    connect(v.albumFileList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        showFromView(MainViews::TAG_VIEW, current.isValid() ? v.albumFileList->getFile(current.row()) : std::nullopt);
    });
}

void ZentrovaFrame::showFromView(int tab, const std::optional<QString>& file)
{
    // Changes from a view whose tab is hidden are dropped; switching tabs later shows that view's
    // selection through showSelectionOfCurrentView.
    if (v.jtpFileViews->currentIndex() == tab)
        imagePanel->request(file);
}

bool ZentrovaFrame::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress, release = event->type() == QEvent::MouseButtonRelease;
    // Every press or release on the slide pane, with any button, is consumed here, so the pane's
    // own mouse handlers never see them.
    if (watched == v.slidePane && (press || release)) {
        // Pressing zooms at the point, releasing ends the zoom.
        v.slidePane->zoomTo(press ? std::optional<QPoint>(static_cast<QMouseEvent*>(event)->position().toPoint()) : std::nullopt);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ZentrovaFrame::showSelectionOfCurrentView()
{
    const QStringList selected = currentViewSelection();
    // Only the first selected file is shown when several are selected.
    imagePanel->request(selected.isEmpty() ? std::nullopt : std::optional<QString>(selected.first()));
}

QStringList ZentrovaFrame::currentViewSelection() const
{
    const SelectableFileComponent* shown = v.selectable(v.jtpFileViews->currentIndex());
    // A tab with no selectable view yields an empty list, which the callers treat as nothing to
    // show.
    return shown ? shown->getSelectedFiles() : QStringList();
}

void ZentrovaFrame::changeCatalogue(std::function<void()> change) { loads->changeCatalogue(std::move(change)); }
void ZentrovaFrame::reload(const QStringList& changed)
{
    if (loads) // gone while the window closes
        loads->reload(changed);
}
QStringList ZentrovaFrame::getLastLoad() const { return loads->getLastLoad(); }
void ZentrovaFrame::showFileView() { v.jtpFileViews->setCurrentIndex(MainViews::FILE_VIEW); }
void ZentrovaFrame::waitForLoads() { loads->waitForLoads(); }
void ZentrovaFrame::waitForLoadsToEnd() const { loads->waitForLoadsToEnd(); }

void ZentrovaFrame::loadFiles(const QStringList& paths, const QStringList& changed, bool sort)
{
    loads->loadFiles(paths, changed, sort);
}

void ZentrovaFrame::showNoSelectionMadeDialog()
{
    ask->showMessage(MessageType::Information, QStringLiteral("No Selection Made Dialog..."), QStringLiteral("No selections made in the list"));
}

void ZentrovaFrame::setBusy(bool busy)
{
    // Clamps the count at zero: an "off" without a matching "on" takes it to -1, and fetch_add(1)
    // brings it back to 0.
    if (const int depth = busy ? ++busyDepth : --busyDepth; depth < 0)
        busyDepth.fetch_add(-depth);
    // The cursor follows the count as it is when the UI thread gets there, so a late "off" posted by a
    // worker cannot undo a newer "on".
    onUiThread(this, [this] {
        if (busyDepth.load() > 0)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
}

void ZentrovaFrame::handleException(const QString& message)
{
    ask->showMessage(MessageType::Error, QStringLiteral("ERROR!!!"), message);
}

void ZentrovaFrame::relocateDivider()
{
    // Example: a header of 600 with a frame width of 1 gives 600 + 2 + 24 = 626. With a 1200-wide
    // splitter the sizes are {626, 574}; at 800 wide the table is capped at 800 - 400 = 400,
    // giving {400, 400}.
    const int tableWidth = v.fileTable->horizontalHeader()->length() + v.fileTable->frameWidth() * 2 + 24;
    const int position = std::min(tableWidth, v.jspMain->width() - 400);
    // Below 400 the position goes negative and is raised to 0; e.g. at 300 wide the sizes become
    // {0, 400}.
    v.jspMain->setSizes({std::max(position, 0), std::max(v.jspMain->width() - position, 400)});
}

void ZentrovaFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    relocateDivider();
}

void ZentrovaFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show counts: the zero timer runs the start-up hook after the show event has
    // finished, on the load controller's thread context.
    if (!opened) {
        opened = true;
        QTimer::singleShot(0, loadCommands.get(), &LoadCommandsController::this_windowOpened);
    }
}

void ZentrovaFrame::importFiles(const FileImportEvent& event)
{
    const QStringList files = event.getFileList();
    onUiThread(this, [this, files] {
        // This is the FeatureHost overload: no changed files, sorted.
        loadFiles(files, true);
        if (!isVisible()) {
            // Set before showMaximized so the showEvent it causes does not also run the start-up
            // hook.
            opened = true; // the imported folder is the first load
            showMaximized();
        }
    });
}

void ZentrovaFrame::loadDir(const QString& folder, bool sort)
{
    loadCommands->loadDir(folder, sort);
}

void ZentrovaFrame::setAutoReloadInterval()
{
    // Indexed by the items' position; if no item is checked the interval stays at 60000. Example:
    // the third item checked gives 60000, the first gives 10000 and also checks the first slide
    // delay.
    static const qint64 intervals[] = {10000, 30000, 60000, 300000, 600000};
    reloadInterval = 60000;
    for (int i = 0; i < m.reloadIntervals.size(); ++i)
        if (m.reloadIntervals[i]->isChecked()) {
            reloadInterval = intervals[i];
            if (i == 0)
                m.slideDelays[0]->setChecked(true); // applied to a running slide show's timer once there is one
            break;
        }
    // A running reloader gets the new delay now; otherwise the value is read through the slide
    // show's lambda when one is started.
    if (ReloadThread* r = getReloader())
        r->setDelay(reloadInterval);
}

std::optional<QString> ZentrovaFrame::currentSelectedFile() const
{
    return imagePanel->currentSelectedFile();
}

void ZentrovaFrame::jmiAbout_actionPerformed()
{
    auto* about = new AboutDialog(this, MAKER, {CREDIT}, COPYRIGHT, PROGRAM_NAME, VERSION, Resources::logoImage());
    about->showCentred();
}

void ZentrovaFrame::exit()
{
    // close() below sends a close event that calls exit again; the flag makes that second call
    // return at once.
    if (exiting)
        return;
    exiting = true;
    AppPaths::cleanTmpDir();
    close();
    QCoreApplication::exit(0);
}

void ZentrovaFrame::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A close from the window itself takes the same path as the Exit item, so the temporary folder
    // is emptied and the application quits.
    if (!exiting)
        exit();
}

} // namespace zentrova
