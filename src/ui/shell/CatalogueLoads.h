#pragma once

#include <optional>

#include <QFont>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace zentrova {

class AlbumRegistry;
class FileTableModel;
class FileTreeModel;
class LoadProgressWindow;
class LoadQueue;
struct MainViews;

// The main window's loads: one at a time on the loader worker "ZentrovaFrame-loadFiles_0", in the order
// asked, with the views disabled meanwhile; the reloads; and the other changes of the catalogue, queued
// behind them. Only the widget work is handed to the UI thread.
class CatalogueLoads : public QObject {
    Q_OBJECT
public:
    // warn: a message for the user after a load (called on the loader worker; it must not wait for an answer).
    // albums: the registry the album names found by each load join.
    CatalogueLoads(MainViews& views, FileTableModel& catalogue, FileTreeModel& dates, AlbumRegistry& albums, LoadProgressWindow& progress, std::function<void(bool)> setBusy,
                   std::function<void()> relocateDivider, std::function<void(const QString&)> warn, QObject* parent = nullptr);
    ~CatalogueLoads() override;

    // Loads the paths; the changed files end up selected in the table and the date tree.
    void loadFiles(const QStringList& paths, const QStringList& changed, bool sort);
    // With changed files: loads the last load again and selects them. Without: the last sort and the
    // showing view's selection come back.
    void reload(const QStringList& changed);
    void changeCatalogue(std::function<void()> change);
    QStringList getLastLoad() const;
    // Blocks until every queued load has finished, running this thread's events meanwhile (tests).
    void waitForLoads();
    // Blocks a worker until every queued load has ended.
    void waitForLoadsToEnd() const;

private:
    // A view's selection to restore after a reload (instead of selecting the first row).
    struct Reselect {
        int view;
        QStringList files;
    };
    void runLoad(const QStringList& paths, const QStringList& changed, int criterion, bool descending,
                 const std::optional<Reselect>& reselect = std::nullopt);

    MainViews& v;
    FileTableModel& table;
    FileTreeModel& dates; // its tree read every header of a load: the albums come from there
    AlbumRegistry& albums;
    LoadProgressWindow& progress;
    std::function<void(bool)> setBusy;
    std::function<void()> relocateDivider;
    std::function<void(const QString&)> warn;
    QFont tableFont; // a copy the loader worker measures with
    mutable std::mutex lock;
    QStringList lastLoad;
    std::unique_ptr<LoadQueue> loader;
};

} // namespace zentrova
