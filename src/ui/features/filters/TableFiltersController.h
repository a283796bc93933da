#pragma once

#include "event/TableLoadEvent.h"
#include "models/TableFileNameFilter.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace zentrova {

class FeatureHost;
class FileTable;

// The menu items of the table filters.
struct FilterItems {
    QMenuBar* bar = nullptr; // its "Table Filters" title is coloured by the filters' state
    QMenu* menu = nullptr;   // "Table Filters": the filters are listed below its three items
    QAction* add = nullptr;
    QAction* removeSelected = nullptr;
    QAction* removeUnselected = nullptr;
};

// The "Table Filters" menu: adding a filter from the table's selected name, switching filters on and off,
// removing the switched-on or switched-off ones, the saved list restored (off) at start, and every filter
// switched off by each load. Changes of the catalogue run behind any running load.
class TableFiltersController : public QObject, public FileTableModelLoadListener {
    Q_OBJECT
public:
    TableFiltersController(FeatureHost& host, const FilterItems& items, FileTable& table);
    ~TableFiltersController() override;

    void jmiAddTableFilter_actionPerformed();
    void removeFilters(bool checkedOnes);
    bool anyFilterChecked() const;
    QList<QAction*> filterItems() const { return filterActions; }

    // Runs the filter dialog with its preset text; tests put their own answer here.
    std::function<std::optional<TableFileNameFilter>(const QString&)> filterDialog;

    // A load has switched every filter off: so do the items (UI thread).
    void tableLoaded(const TableLoadEvent& event) override;

private:
    QAction* addFilterItem(const TableFileNameFilter& filter, bool checked);
    void filterItemToggled(QAction* item, bool on);
    void restoreFilters();
    void checkFilterMenu();

    FeatureHost& host;
    FilterItems items;
    FileTable& table;
    QList<QAction*> filterActions;
    QAction* separator = nullptr;
};

} // namespace zentrova
