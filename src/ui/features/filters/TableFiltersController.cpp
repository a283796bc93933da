/*
 * Keeps the "Table Filters" menu in step with the catalogue's filter list. Each filter is a
 * checkable menu action whose data holds the filter's description. Toggling and removal use that
 * description to find the matching catalogue filters. Menu changes happen at once. Catalogue
 * changes (enable, insert or remove, refresh, then store to the filter file) are passed to
 * host.changeCatalogue. A shared FilterMenuStyle queries this controller for which texts are
 * filter items and whether any is checked, so recolouring only needs a repaint of the bar. The
 * constructor restores the saved filters unchecked and registers for load events; the destructor
 * unregisters.
 */
#include "features/filters/TableFiltersController.h"

#include "features/filters/FilterMenuStyle.h"
#include "features/filters/TableFileNameFilterDialog.h"
#include "models/FileTableModel.h"
#include "shell/FeatureHost.h"
#include "table/FileTable.h"
#include "util/AppPaths.h"
#include "util/Prompter.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace zentrova {

TableFiltersController::TableFiltersController(FeatureHost& host, const FilterItems& items, FileTable& table)
    : host(host), items(items), table(table)
{
    connect(items.add, &QAction::triggered, this, &TableFiltersController::jmiAddTableFilter_actionPerformed);
    connect(items.removeSelected, &QAction::triggered, this, [this] { removeFilters(true); });
    connect(items.removeUnselected, &QAction::triggered, this, [this] { removeFilters(false); });
    // Both callbacks read filterActions when they are called, so every repaint reflects the items
    // as they are at that moment.
    auto* style = new FilterMenuStyle(
        [this](const QString& text) {
            return std::any_of(filterActions.begin(), filterActions.end(), [&](QAction* a) { return a->text() == text; });
        },
        [this] { return anyFilterChecked(); });
    // The style is parented to the controller, so it is deleted with it; the bar and the menu
    // share this one instance.
    style->setParent(this);
    items.bar->setStyle(style);
    items.menu->setStyle(style);
    // The default runner returns nullopt when the dialog closed without "Create Filter"; tests can
    // replace it.
    filterDialog = [this](const QString& preset) -> std::optional<TableFileNameFilter> {
        TableFileNameFilterDialog dialog(preset, this->host.window());
        dialog.exec();
        if (!dialog.isInitialized())
            return std::nullopt;
        return dialog.filter();
    };
    restoreFilters();
    host.catalogue().addFileTableModelLoadListener(this);
}

TableFiltersController::~TableFiltersController()
{
    host.catalogue().removeFileTableModelLoadListener(this);
}

void TableFiltersController::restoreFilters()
{
    // With no saved file there are no filter items and no separator.
    if (!QFileInfo::exists(AppPaths::MODEL_FILTER_FILE))
        return;
    for (const TableFileNameFilter& f : host.catalogue().loadFilters(AppPaths::MODEL_FILTER_FILE))
        addFilterItem(f, false);
    checkFilterMenu();
}

QAction* TableFiltersController::addFilterItem(const TableFileNameFilter& filter, bool checked)
{
    // The separator is added only before the first filter item, splitting the three fixed items
    // from the filters. removeFilters takes it out again when the list empties.
    if (filterActions.isEmpty())
        separator = items.menu->addSeparator();
    // A menu takes "&" for a mnemonic: doubled, it shows as typed. The filter is found by its description.
    QString shown = filter.getDescription();
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction* item = items.menu->addAction(shown);
    // The data keeps the raw description, without the doubled '&', and serves as the lookup key.
    item->setData(filter.getDescription());
    item->setCheckable(true);
    item->setChecked(checked);
    QFont f = item->font();
    f.setBold(true);
    f.setPointSize(TableFileNameFilter::MENU_ITEM_POINT_SIZE);
    item->setFont(f);
    // The lambda captures the item, so the handler knows which filter changed, together with its
    // new state.
    connect(item, &QAction::toggled, this, [this, item](bool on) { filterItemToggled(item, on); });
    filterActions << item;
    return item;
}

void TableFiltersController::jmiAddTableFilter_actionPerformed()
{
    FileTableModel& catalogue = host.catalogue();
    // With no rows loaded the command silently does nothing.
    if (catalogue.getRowCount() == 0)
        return;
    const std::optional<QString> selected = table.getSelectedFile();
    // The preset is the bare file name of the selection. For example, "/pics/2020/img_01.jpg"
    // gives "img_01.jpg". With no selection the preset is empty.
    const std::optional<TableFileNameFilter> chosen = filterDialog(selected ? QFileInfo(*selected).fileName() : QString());
    if (!chosen)
        return;
    TableFileNameFilter filter = *chosen;
    // The filter is enabled whatever the dialog returned.
    filter.setEnabled(true);
    // When insertFilter returns false the filter is treated as a duplicate, and no menu item is
    // added.
    if (!catalogue.insertFilter(filter)) {
        host.prompter().showMessage(MessageType::Information, QStringLiteral("Message"), QStringLiteral("Table already has this filter on it"));
        return;
    }
    addFilterItem(filter, true);
    checkFilterMenu();
    // The menu item already exists; the model refresh and the save to the filter file run through
    // changeCatalogue.
    host.changeCatalogue([this] {
        host.catalogue().fireDataChangedEvent();
        host.catalogue().storeFilters(AppPaths::MODEL_FILTER_FILE);
    });
}

void TableFiltersController::filterItemToggled(QAction* item, bool on)
{
    // The description is copied out now, so the deferred work never touches the action, which a
    // removal may delete in the meantime.
    const QString description = item->data().toString();
    checkFilterMenu();
    host.changeCatalogue([this, description, on] {
        FileTableModel& catalogue = host.catalogue();
        // Every catalogue filter carrying this description is switched, not only the first.
        for (const TableFileNameFilter& f : catalogue.getFilters())
            if (f.getDescription() == description)
                catalogue.setFilterEnabled(f, on);
        catalogue.fireDataChangedEvent();
        // The selection reset is handed to onUiThread; with no rows nothing is selected.
        onUiThread(this, [this] {
            if (table.getRowCount() > 0)
                table.setSelection(0);
        });
        catalogue.storeFilters(AppPaths::MODEL_FILTER_FILE);
    });
}

// checkedOnes true removes the checked filters, false the unchecked ones. The method returns at
// once when the catalogue has no filters.
void TableFiltersController::removeFilters(bool checkedOnes)
{
    if (host.catalogue().getFilters().isEmpty())
        return;
    QList<TableFileNameFilter> gone;
    // The loop walks a copy, because it removes entries from filterActions.
    for (QAction* item : QList<QAction*>(filterActions)) {
        if (item->isChecked() != checkedOnes)
            continue;
        // Matching catalogue filters are gathered while the item still exists; the actual removal
        // from the catalogue happens later, through changeCatalogue.
        for (const TableFileNameFilter& f : host.catalogue().getFilters())
            if (f.getDescription() == item->data().toString())
                gone << f;
        filterActions.removeOne(item);
        items.menu->removeAction(item);
        item->deleteLater();
    }
    // The separator goes once the last filter item has been removed, and is re-created by the next
    // addFilterItem.
    if (filterActions.isEmpty() && separator) {
        items.menu->removeAction(separator);
        separator = nullptr;
    }
    checkFilterMenu();
    host.changeCatalogue([this, gone] {
        host.catalogue().removeFilters(gone);
        host.catalogue().storeFilters(AppPaths::MODEL_FILTER_FILE);
    });
}

void TableFiltersController::tableLoaded(const TableLoadEvent&)
{
    // The work runs through onUiThread, because the items are menu widgets.
    onUiThread(this, [this] {
        for (QAction* item : filterActions) {
            const QSignalBlocker quiet(item); // the model's filters are already off and the load rebuilds
            item->setChecked(false);
        }
        checkFilterMenu();
    });
}

bool TableFiltersController::anyFilterChecked() const
{
    return std::any_of(filterActions.begin(), filterActions.end(), [](QAction* a) { return a->isChecked(); });
}

void TableFiltersController::checkFilterMenu()
{
    // A repaint is enough, because the style reads anyFilterChecked() and the item texts while it
    // paints.
    items.bar->update();
}

} // namespace zentrova
