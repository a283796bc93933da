#pragma once

#include "albums/AlbumRegistry.h"
#include "event/FileImportEvent.h"
#include "features/slideshow/ReloaderSlot.h"
#include "shell/FeatureHost.h"
#include "shell/MainMenus.h"
#include "shell/MainViews.h"
#include "thread/JobRunner.h"
#include "util/MainSettings.h"

#include <QFont>
#include <QMainWindow>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zentrova {

class AlbumsController;
class ArchiveController;
class BatchController;
class PrintController;
class OrganizeController;
class RenameController;
class RescaleController;
class SlideShowController;
class CatalogueLoads;
class FileCommandsController;
class FileTableModel;
class FileTreeModel;
class ImagePanel;
class LoadCommandsController;
class LoadProgressWindow;
class Prompter;
class ReloadThread;
class TableFiltersController;

// The main window: it builds the views and the menus, wires each feature to them and hosts the features
// (FeatureHost). It owns the catalogue, the loads (one at a time on the loader worker) and the selected
// image; each feature's logic lives in the feature's own controller.
class ZentrovaFrame : public QMainWindow, public FeatureHost, public FileImportListener {
    Q_OBJECT
public:
    static inline const QString TITLE = QStringLiteral("Zentrova v1.3.4");
    static inline const QString PROGRAM_NAME = QStringLiteral("Zentrova Image Tool");
    static inline const QString VERSION = QStringLiteral("v1.3.4");
    static inline const QString MAKER = QStringLiteral("Zentrova developers");
    static inline const QString COPYRIGHT = QStringLiteral("2026");
    static inline const QString CREDIT = QStringLiteral("Photo organizer for JPEG and PNG folders");
    static constexpr int SPLASH_MS = 2000;

    // dir: the start-up folder (may be none). prompter: none asks nothing (every question answers "closed").
    // splashMs: how long each of the two splash logos shows.
    ZentrovaFrame(std::optional<QString> dir, Prompter* prompter, int splashMs = SPLASH_MS);
    ~ZentrovaFrame() override;

    // 90% of the screen each way (rounded), centred horizontally, top at a tenth of the height left over.
    static QRect placement(const QRect& screen);

    MainSettings& settings() { return props; }
    std::optional<QString> startFolder() const { return dir; }
    // The orderly end: the temporary folder emptied, the window closed, status 0.
    void exit();
    void jmiAbout_actionPerformed();

    FileTreeModel& dateTreeModel() { return *tree; }
    MainViews& views() { return v; }
    MainMenus& menus() { return m; }
    TableFiltersController& filters() { return *filterCommands; }
    FileCommandsController& fileCommands() { return *fileCommandsController; }
    AlbumsController& albums() { return *albumsController; }
    PrintController& printing() { return *printController; }
    BatchController& batches() { return *batchController; }
    SlideShowController& slideShows() { return *slideShowController; }
    ArchiveController& archives() { return *archiveController; }
    RescaleController& rescales() { return *rescaleController; }
    OrganizeController& organizer() { return *organizeController; }
    RenameController& renamer() { return *renameController; }

    // An import from a folder is done: its folder becomes the load, sorted, and a window not shown yet
    // shows maximized (without the first-show question: it opens on what was imported). Any thread.
    void importFiles(const FileImportEvent& event) override;
    AlbumRegistry& albumNames() { return albumRegistry; }
    LoadCommandsController& loading() { return *loadCommands; }

    void loadDir(const QString& folder, bool sort);
    void connectAlbumFileList();
    void loadFiles(const QStringList& paths, const QStringList& changed, bool sort);
    QString rootdir() const { return root; }
    // Blocks until every queued load has finished, running this thread's events meanwhile (tests).
    void waitForLoads();
    std::optional<QString> currentSelectedFile() const;
    void relocateDivider();

    // The auto-reload interval from the "Auto Reloading Interval" items ("10 seconds" also picks "1 second").
    void setAutoReloadInterval();
    qint64 autoReloadInterval() const { return reloadInterval; }
    ReloaderSlot& reloaderSlot() { return reloaders; }
    ReloadThread* getReloader() const { return reloaders.get(); }
    void setReloader(ReloadThread* r) { reloaders.set(r); }
    // What Escape does: end the process at once (tests put their own here).
    std::function<void()> exitSystem;
    LoadProgressWindow* loadProgress() const { return progressWindow; }

    // FeatureHost
    QStringList currentViewSelection() const override;
    void showNoSelectionMadeDialog() override;
    FileTableModel& catalogue() override { return *table; }
    void changeCatalogue(std::function<void()> change) override;
    void reload(const QStringList& changed = {}) override;
    QStringList getLastLoad() const override;
    QString rootDir() const override { return root; }
    void setRootDir(const QString& folder) override { root = folder; }
    void showFileView() override;
    void loadFiles(const QStringList& paths, bool sort) override { loadFiles(paths, {}, sort); }
    void waitForLoadsToEnd() const override;
    Prompter& prompter() override { return *ask; }
    JobRunner& jobs() override { return jobRunner; }
    void setBusy(bool busy) override;
    // Some operation has switched the wait cursor on and not yet off.
    bool isBusy() const { return busyDepth.load() > 0; }
    void handleException(const QString& message) override;
    QWidget* window() override { return this; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void connectViews();
    void showSplash();
    void showSelectionOfCurrentView();
    // The file a view selected goes to the image panel while that view's tab shows.
    void showFromView(int tab, const std::optional<QString>& file);

    // Before every member a job may use, so it is destroyed after them (the destructor waits for the jobs).
    JobRunner jobRunner;
    std::optional<QString> dir;
    std::unique_ptr<Prompter> silent;
    Prompter* ask;
    int splashMs;
    MainSettings props;
    bool exiting = false;
    bool opened = false;
    std::unique_ptr<FileTableModel> table;
    std::unique_ptr<FileTreeModel> tree;
    MainMenus m;
    MainViews v;
    QString root;
    std::atomic<int> busyDepth{0};
    AlbumRegistry albumRegistry; // the album names, before everything that reads or announces them
    std::unique_ptr<CatalogueLoads> loads;
    std::unique_ptr<ImagePanel> imagePanel;
    QMap<QString, bool> lastSortMap; // per column: the next header sort is descending
    qint64 reloadInterval = 60000;
    ReloaderSlot reloaders;
    struct RowCount;
    std::unique_ptr<RowCount> rowCounter;
    LoadProgressWindow* progressWindow = nullptr;
    std::unique_ptr<LoadCommandsController> loadCommands;
    std::unique_ptr<TableFiltersController> filterCommands;
    std::unique_ptr<FileCommandsController> fileCommandsController;
    std::unique_ptr<AlbumsController> albumsController;
    std::unique_ptr<PrintController> printController;
    std::unique_ptr<BatchController> batchController;
    std::unique_ptr<SlideShowController> slideShowController;
    std::unique_ptr<ArchiveController> archiveController;
    std::unique_ptr<RescaleController> rescaleController;
    std::unique_ptr<OrganizeController> organizeController;
    std::unique_ptr<RenameController> renameController;
};

} // namespace zentrova
