#pragma once

#include "features/albums/AlbumsController.h"
#include "features/archive/ArchiveController.h"
#include "features/batch/BatchController.h"
#include "features/filecommands/FileCommandsController.h"
#include "features/filters/TableFiltersController.h"
#include "features/loading/LoadCommandsController.h"
#include "features/organize/RenameController.h"
#include "features/print/PrintController.h"
#include "features/rescale/RescaleController.h"
#include "features/slideshow/SlideShowController.h"

#include <QList>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace zentrova {

// The main window's menu bar and the popup menu of its views, every item with its text, order and kind.
// Each feature gets its own items (the structs below) and connects and enables them; items whose feature is
// not built yet are present and disabled (see disabledItems()), each kept in a field for its feature.
struct MainMenus {
    QMenu* jmFile = nullptr;
    QMenu* jmActions = nullptr;
    QMenu* jmSlideShow = nullptr;
    QMenu* jmTableFilters = nullptr;
    QMenu* jmHelp = nullptr;
    QMenu* fileTableMenu = nullptr;
    QMenuBar* bar = nullptr;

    QAction* jmiLoadImageFiles = nullptr;
    QAction* jmiImportZipfile = nullptr;
    QAction* jmiReload = nullptr;
    QAction* jmiGetTagsFromLoadedFiles = nullptr;
    QAction* jmiSelectStartDir = nullptr;
    QAction* jmiRemoveStartDir = nullptr;
    QAction* jmiReorganizeArchive = nullptr;
    QAction* jmiExit = nullptr;

    QList<QAction*> rotate;      // Actions > Rotate Image: clockwise, counter clockwise, 180
    QList<QAction*> popupRotate; // the same three in the popup
    QList<QAction*> slideDelays; // "1 second" ... "60 seconds"
    QList<QAction*> reloadIntervals; // "10 seconds" ... "10 minutes"
    QAction* jckbmiUseTransitions = nullptr;

    QAction* jmiAddTableFilter = nullptr;
    QAction* jmiRemoveSelectedFilters = nullptr;
    QAction* jmiRemoveUnselectedFilters = nullptr;

    QAction* jmiFullScreenHotKeys = nullptr;
    QAction* jmiSlideShowHotKeys = nullptr;
    QAction* jckbmiShowToolTips = nullptr;
    QAction* jckbmiLoggingOn = nullptr;
    QAction* jmiAbout = nullptr;

    QAction* jpmiDeleteSelected = nullptr;

    // Items of features still to come, disabled until their controller takes them.
    QAction* jmiPrintBatch = nullptr;
    QAction* jmiViewPrintBatch = nullptr;
    QAction* jmiClearPrintBatch = nullptr;
    QAction* jmiPrintSelectedFiles = nullptr;
    QAction* jmiExportBatch = nullptr;
    QAction* jmiViewExportBatch = nullptr;
    QAction* jmiClearExportBatch = nullptr;
    QAction* jmiExportSelectedFiles = nullptr;
    QAction* jmiRescaleBatch = nullptr;
    QAction* jmiViewRescaleBatch = nullptr;
    QAction* jmiClearRescaleBatch = nullptr;
    QAction* jmiScaleSelectedFiles = nullptr;
    QAction* jmiPrintPreviewSelected = nullptr;
    QAction* jmiRenameSelectedFiles = nullptr;
    QAction* jmiShowSelected = nullptr;
    QAction* jmiShowAll = nullptr;
    QAction* jmiShowAllAutoReload = nullptr;
    QMenu* jmAddAlbumTag = nullptr;    // popup "Add album tag to selected files"
    QAction* jpmiNewAlbumTag = nullptr;
    QMenu* jmRemoveAlbumTag = nullptr; // popup "Remove album tag form selected files"
    QAction* jpmiMarkForPrint = nullptr;
    QAction* jpmiMarkForExport = nullptr;
    QAction* jpmiMarkForRescale = nullptr;
    QAction* jpmiPrintSelected = nullptr;
    QAction* jpmiExportSelected = nullptr;
    QAction* jpmiRescaleSelected = nullptr;
    QAction* jpmiRenameSelected = nullptr;

    void build(QMenuBar* bar, QWidget* owner);
    LoadItems loadItems() const { return {jmiLoadImageFiles, jmiSelectStartDir, jmiRemoveStartDir}; }
    FilterItems filterItems() const { return {bar, jmTableFilters, jmiAddTableFilter, jmiRemoveSelectedFilters, jmiRemoveUnselectedFilters}; }
    FileCommandItems fileCommandItems() const { return {rotate, popupRotate, jpmiDeleteSelected}; }
    AlbumItems albumItems() const { return {jmAddAlbumTag, jpmiNewAlbumTag, jmRemoveAlbumTag, jmiGetTagsFromLoadedFiles}; }
    SlideShowItems slideShowItems() const
    {
        return {jmiShowSelected, jmiShowAll, jmiShowAllAutoReload, jckbmiUseTransitions, slideDelays, reloadIntervals,
                jmiSlideShowHotKeys, jmiFullScreenHotKeys};
    }
    ArchiveItems archiveItems() const { return {jmiExportSelectedFiles, jpmiExportSelected, jmiImportZipfile}; }
    RescaleItems rescaleItems() const { return {jmiScaleSelectedFiles, jpmiRescaleSelected}; }
    RenameItems renameItems() const { return {jmiRenameSelectedFiles, jpmiRenameSelected}; }
    PrintItems printItems() const { return {jmiPrintSelectedFiles, jpmiPrintSelected, jmiPrintPreviewSelected}; }
    std::array<BatchItems, 3> batchItems() const
    {
        return {BatchItems{jpmiMarkForPrint, jmiPrintBatch, jmiViewPrintBatch, jmiClearPrintBatch},
                BatchItems{jpmiMarkForExport, jmiExportBatch, jmiViewExportBatch, jmiClearExportBatch},
                BatchItems{jpmiMarkForRescale, jmiRescaleBatch, jmiViewRescaleBatch, jmiClearRescaleBatch}};
    }
    // The item of that text in the menu bar's menu of that title, or none.
    QAction* find(const QString& menu, const QString& item) const;
    // "Menu > Submenu > Item" of every disabled item, for the record of what is still to come.
    QStringList disabledItems() const;
};

} // namespace zentrova
