/*
 * Builds the main window's menu bar and the views' popup menu in one pass of build(), keeping
 * every item in a MainMenus field so that each feature controller can later take its own items
 * through the struct's accessors. Items made through later() start disabled. disabledItems() walks
 * every menu, submenus included, and lists the items still disabled as "Menu > Submenu > Item"
 * paths. find() looks only at the direct items of the five menu bar menus. The fields stay null
 * until build() has run, so build() comes before find(), disabledItems() or any accessor.
 */
#include "shell/MainMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace zentrova {

namespace {

// An item whose command arrives with a later part of the program.
QAction* later(QMenu* menu, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setEnabled(false);
    return a;
}

// Adds one checkable item per text, in the given order, so callers can index the list by position.
// Only the item whose text equals checked starts checked: for the delays, "3 seconds" is the third
// text, so the third item is checked, and if no text matches, none is. The exclusive group
// unchecks the others when one is checked.
QList<QAction*> radioGroup(QMenu* menu, const QStringList& texts, const QString& checked, QWidget* owner)
{
    // Parented to owner, so the window deletes the group; the menu does not own it.
    auto* group = new QActionGroup(owner);
    group->setExclusive(true);
    QList<QAction*> out;
    for (const QString& t : texts) {
        QAction* a = menu->addAction(t);
        a->setCheckable(true);
        a->setChecked(t == checked);
        group->addAction(a);
        out << a;
    }
    return out;
}

// A batch's submenu: its run item, "View Batch", "Clear Batch", a separator and its selected-files item.
QList<QAction*> batchMenu(QMenu* parent, const QString& title, const QString& run, const QString& selected)
{
    QMenu* sub = parent->addMenu(title);
    // The order here fixes the indices build() reads: 0 is the run item, 1 "View Batch", 2 "Clear
    // Batch".
    QList<QAction*> items = {later(sub, run), later(sub, QStringLiteral("View Batch")), later(sub, QStringLiteral("Clear Batch"))};
    sub->addSeparator();
    // The separator is not in the list, so index 3 is the selected-files item.
    items << later(sub, selected);
    return items;
}

// Used for both the Actions menu and the popup, so both lists share one order: clockwise, counter
// clockwise, 180. These items stay enabled, unlike those made by later().
QList<QAction*> rotateItems(QMenu* menu)
{
    QMenu* sub = menu->addMenu(QStringLiteral("Rotate Image"));
    return {sub->addAction(QStringLiteral("90 degrees clockwise")), sub->addAction(QStringLiteral("90 degrees counter clockwise")),
            sub->addAction(QStringLiteral("180 degrees"))};
}

// Each entry is prefix, " > ", then the item text. An item with a submenu is never listed itself,
// even when disabled: only its leaves are checked. For example, a disabled "View Batch" under
// Actions > Print gives "Actions > Print > View Batch".
void collectDisabled(const QMenu* menu, const QString& prefix, QStringList* out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString name = prefix + QStringLiteral(" > ") + a->text();
        if (a->menu())
            collectDisabled(a->menu(), name, out);
        else if (!a->isEnabled())
            out->append(name);
    }
}

} // namespace

// Items appear in menus in the order they are added here. bar is kept for filterItems().
void MainMenus::build(QMenuBar* menuBar, QWidget* owner)
{
    bar = menuBar;
    jmFile = bar->addMenu(QStringLiteral("File"));
    jmiLoadImageFiles = jmFile->addAction(QStringLiteral("Load Image Files"));
    jmiImportZipfile = later(jmFile, QStringLiteral("Import Zipfile"));
    jmFile->addSeparator();
    jmiReload = jmFile->addAction(QStringLiteral("Reload Files"));
    jmiGetTagsFromLoadedFiles = later(jmFile, QStringLiteral("Get Tags From Loaded Files"));
    jmFile->addSeparator();
    // Its two items sit in the submenu, not in jmFile's own actions, so find("File", "Select")
    // returns nullptr.
    QMenu* startDir = jmFile->addMenu(QStringLiteral("Default Startup Directory"));
    jmiSelectStartDir = startDir->addAction(QStringLiteral("Select"));
    jmiRemoveStartDir = startDir->addAction(QStringLiteral("Remove"));
    jmFile->addSeparator();
    jmiReorganizeArchive = later(jmFile, QStringLiteral("Reorganize Archive"));
    jmFile->addSeparator();
    jmiExit = jmFile->addAction(QStringLiteral("Exit"));

    jmActions = bar->addMenu(QStringLiteral("Actions"));
    const QList<QAction*> print = batchMenu(jmActions, QStringLiteral("Print"), QStringLiteral("Print Batch"), QStringLiteral("Print Selected Files"));
    // The comma operator assigns the four fields in turn from the list.
    jmiPrintBatch = print[0], jmiViewPrintBatch = print[1], jmiClearPrintBatch = print[2], jmiPrintSelectedFiles = print[3];
    const QList<QAction*> exporting = batchMenu(jmActions, QStringLiteral("Export"), QStringLiteral("Export Batch"), QStringLiteral("Export Selected Files"));
    jmiExportBatch = exporting[0], jmiViewExportBatch = exporting[1], jmiClearExportBatch = exporting[2], jmiExportSelectedFiles = exporting[3];
    const QList<QAction*> scaling = batchMenu(jmActions, QStringLiteral("Scaling"), QStringLiteral("Rescale Batch"), QStringLiteral("Scale Selected Files"));
    jmiRescaleBatch = scaling[0], jmiViewRescaleBatch = scaling[1], jmiClearRescaleBatch = scaling[2], jmiScaleSelectedFiles = scaling[3];
    jmActions->addSeparator();
    jmiPrintPreviewSelected = later(jmActions, QStringLiteral("Print Preview Selected"));
    jmiRenameSelectedFiles = later(jmActions, QStringLiteral("Rename Selected Files"));
    rotate = rotateItems(jmActions);

    jmSlideShow = bar->addMenu(QStringLiteral("Slide Show"));
    jmiShowSelected = later(jmSlideShow, QStringLiteral("Show Selected"));
    jmiShowAll = later(jmSlideShow, QStringLiteral("Show All"));
    jmiShowAllAutoReload = later(jmSlideShow, QStringLiteral("Show All (auto reload)"));
    jmSlideShow->addSeparator();
    jckbmiUseTransitions = jmSlideShow->addAction(QStringLiteral("Use slide transitions"));
    jckbmiUseTransitions->setCheckable(true);
    jmSlideShow->addSeparator();
    // The texts are what the slide show items get and what their checked state is matched against.
    slideDelays = radioGroup(jmSlideShow->addMenu(QStringLiteral("Slide show delay settings")),
                             {"1 second", "2 seconds", "3 seconds", "5 seconds", "15 seconds", "30 seconds", "60 seconds"},
                             QStringLiteral("3 seconds"), owner);
    reloadIntervals = radioGroup(jmSlideShow->addMenu(QStringLiteral("Auto Reloading Interval")),
                                 {"10 seconds", "30 seconds", "60 seconds", "5 minutes", "10 minutes"}, QStringLiteral("60 seconds"), owner);

    jmTableFilters = bar->addMenu(QStringLiteral("Table Filters"));
    jmiAddTableFilter = jmTableFilters->addAction(QStringLiteral("Add Table Filter"));
    jmiRemoveSelectedFilters = jmTableFilters->addAction(QStringLiteral("Remove Selected Filters"));
    jmiRemoveUnselectedFilters = jmTableFilters->addAction(QStringLiteral("Remove Uselected Filters"));

    jmHelp = bar->addMenu(QStringLiteral("Help"));
    jmiFullScreenHotKeys = later(jmHelp, QStringLiteral("Full Screen Hot Keys"));
    jmiSlideShowHotKeys = later(jmHelp, QStringLiteral("Slide Show Hot Keys"));
    jmHelp->addSeparator();
    jckbmiShowToolTips = jmHelp->addAction(QStringLiteral("Show Tool Tips"));
    jckbmiShowToolTips->setCheckable(true);
    // Tool tips start on; "Logging On" starts unchecked.
    jckbmiShowToolTips->setChecked(true);
    jckbmiLoggingOn = jmHelp->addAction(QStringLiteral("Logging On"));
    jckbmiLoggingOn->setCheckable(true);
    jmHelp->addSeparator();
    jmiAbout = jmHelp->addAction(QStringLiteral("About"));

    // Not added to the bar, so find() never sees it. disabledItems() labels its paths "popup".
    fileTableMenu = new QMenu(owner);
    jmAddAlbumTag = fileTableMenu->addMenu(QStringLiteral("Add album tag to selected files"));
    jpmiNewAlbumTag = later(jmAddAlbumTag, QStringLiteral("New album tag"));
    jmRemoveAlbumTag = fileTableMenu->addMenu(QStringLiteral("Remove album tag form selected files"));
    jmRemoveAlbumTag->setEnabled(false); // disabled while there are no album tags
    fileTableMenu->addSeparator();
    jpmiMarkForPrint = later(fileTableMenu, QStringLiteral("Mark for batch printing"));
    jpmiMarkForExport = later(fileTableMenu, QStringLiteral("Mark for batch exporting"));
    jpmiMarkForRescale = later(fileTableMenu, QStringLiteral("Mark for batch rescaling"));
    fileTableMenu->addSeparator();
    jpmiPrintSelected = later(fileTableMenu, QStringLiteral("Print selected files"));
    jpmiExportSelected = later(fileTableMenu, QStringLiteral("Export selected files"));
    jpmiRescaleSelected = later(fileTableMenu, QStringLiteral("Rescale selected files"));
    fileTableMenu->addSeparator();
    jpmiRenameSelected = later(fileTableMenu, QStringLiteral("Rename selected files"));
    // Enabled from the start, like the popup rotate items below.
    jpmiDeleteSelected = fileTableMenu->addAction(QStringLiteral("Delete selected files"));
    popupRotate = rotateItems(fileTableMenu);
}

// Only the menu's direct actions are compared, so a submenu is found by its title, such as "Print"
// under "Actions", and its items are not found. The first action with the text wins.
QAction* MainMenus::find(const QString& menu, const QString& item) const
{
    for (const QMenu* top : {jmFile, jmActions, jmSlideShow, jmTableFilters, jmHelp}) {
        if (top->title() != menu)
            continue;
        for (QAction* a : top->actions())
            if (a->text() == item)
                return a;
    }
    return nullptr;
}

// The menu bar menus come first, in bar order, then the popup, so the list follows the menus'
// visible order.
QStringList MainMenus::disabledItems() const
{
    QStringList out;
    for (const QMenu* m : {jmFile, jmActions, jmSlideShow, jmTableFilters, jmHelp})
        collectDisabled(m, m->title(), &out);
    collectDisabled(fileTableMenu, QStringLiteral("popup"), &out);
    return out;
}

} // namespace zentrova
