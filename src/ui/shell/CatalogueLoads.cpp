#include "shell/CatalogueLoads.h"

#include "catalogue/CatalogueLoader.h"
#include "data/FileDateTreeRoot.h"
#include "models/FileTableModel.h"
#include "models/FileTreeModel.h"
#include "shell/MainViews.h"
#include "table/DataSizedTableColumnModel.h"
#include "table/FileTable.h"
#include "thread/LoadQueue.h"
#include "tree/FileTree.h"
#include "widgets/LoadProgressWindow.h"
#include "widgets/UiThread.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QThread>

namespace zentrova {

CatalogueLoads::CatalogueLoads(MainViews& views, FileTableModel& catalogue, FileTreeModel& tree, AlbumRegistry& albums, LoadProgressWindow& progress, std::function<void(bool)> busy,
                               std::function<void()> divider, std::function<void(const QString&)> warning, QObject* parent)
    : QObject(parent), v(views), table(catalogue), dates(tree), albums(albums), progress(progress), setBusy(std::move(busy)),
      relocateDivider(std::move(divider)), warn(std::move(warning)), tableFont(views.fileTable->font()),
      loader(std::make_unique<LoadQueue>(QStringLiteral("ZentrovaFrame-loadFiles_0")))
{
}

CatalogueLoads::~CatalogueLoads() = default;

QStringList CatalogueLoads::getLastLoad() const
{
    std::lock_guard guard(lock);
    return lastLoad;
}

void CatalogueLoads::waitForLoads()
{
    while (loader->busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

void CatalogueLoads::waitForLoadsToEnd() const
{
    while (loader->busy())
        QThread::msleep(5);
}

void CatalogueLoads::changeCatalogue(std::function<void()> change)
{
    // Behind any running load, on the loader: the catalogue and the date tree are rebuilt by one thread at
    // a time, so two builds never stamp the same pictures at once.
    setBusy(true);
    loader->enqueue([this, change = std::move(change)] {
        change();
        setBusy(false);
    });
}

void CatalogueLoads::loadFiles(const QStringList& paths, const QStringList& changed, bool sort)
{
    {
        std::lock_guard guard(lock);
        lastLoad = paths;
    }
    setBusy(true);
    progress.showCentred();
    loader->enqueue([this, paths, changed, sort] {
        runLoad(paths, changed, sort ? CatalogueLoader::byName() : -1, false);
        setBusy(false);
    });
}

// The loader worker's part of a load: everything that grows with the number of files happens here.
void CatalogueLoads::runLoad(const QStringList& paths, const QStringList& changed, int criterion, bool descending,
                             const std::optional<Reselect>& reselect)
{
    onUiThread(this, [this] {
        for (int i = MainViews::DATE_VIEW; i >= MainViews::FILE_VIEW; --i) // last to first: the current tab stays
            if (i != v.jtpFileViews->currentIndex())
                v.jtpFileViews->setTabEnabled(i, false);
        v.jtpFileViews->setTabEnabled(v.jtpFileViews->currentIndex(), false);
    });
    const CatalogueLoader::Collected collected = CatalogueLoader::load(table, paths, criterion, descending);
    const QStringList& files = collected.files;
    // Measuring every value for the column sizes reads the file system for each row: here, not on the UI thread.
    const QList<int> widths = DataSizedTableColumnModel::measure(tableFont, table.getFileList());
    onUiThread(this, [this, changed, widths, reselect] {
        for (int i = MainViews::FILE_VIEW; i <= MainViews::DATE_VIEW; ++i)
            v.jtpFileViews->setTabEnabled(i, true);
        if (v.jtpFileViews->currentIndex() < 0)
            v.jtpFileViews->setCurrentIndex(MainViews::FILE_VIEW);
        DataSizedTableColumnModel::applyWidths(v.fileTable, widths);
        if (reselect && !reselect->files.isEmpty()) {
            if (SelectableFileComponent* again = v.selectable(reselect->view))
                again->setSelectedFiles(reselect->files);
        } else if (v.fileTable->getRowCount() > 0) {
            v.fileTable->setSelection(0);
        }
        relocateDivider();
        if (!changed.isEmpty()) {
            v.fileTable->setSelectedRows(changed);
            v.dateTree->setSelectedFiles(changed);
        }
    });
    if (files.isEmpty())
        onUiThread(&progress, [w = &progress] { w->hide(); });
    // Pictures the walk could not name are not lost silently: said once, after the load.
    if (const QString report = CatalogueLoader::unreadableNamesReport(collected); !report.isEmpty())
        warn(report);
    const std::shared_ptr<const FileDateTreeRoot> tree = dates.latestRoot(); // built by this load, on this thread
    CatalogueLoader::gatherAlbums(albums, files, tree.get());
}

void CatalogueLoads::reload(const QStringList& changed)
{
    const QStringList last = getLastLoad();
    if (last.isEmpty())
        return;
    if (!changed.isEmpty()) {
        // Queued at once, so it keeps its place before any catalogue change asked for after it.
        loadFiles(last, changed, false);
        return;
    }
    const int view = v.jtpFileViews->currentIndex();
    SelectableFileComponent* shown = v.selectable(view);
    const QStringList selected = shown ? shown->getSelectedFiles() : QStringList();
    const int criterion = table.lastSortCriterion();
    const bool descending = table.lastSortDescending();
    setBusy(true);
    progress.showCentred();
    loader->enqueue([this, last, view, selected, criterion, descending] {
        // Loaded in the last sort's order, the view's selection restored in place of the first row's.
        runLoad(last, {}, criterion, descending, Reselect{view, selected});
        setBusy(false);
    });
}

} // namespace zentrova
