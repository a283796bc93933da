#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace zentrova {

class FileTableModel;
class JobRunner;
class Prompter;

// All a feature may ask of the main window. A feature's controller holds one and nothing else of the
// window, so it can be tested with a small fake and reused by the stand-alone programs.
// A catalogue change runs on the loader and a job on a worker; the window waits for both when it goes, so
// one that waits for the UI thread (a question through the prompter does) must be over by then.
class FeatureHost {
public:
    virtual ~FeatureHost() = default;

    // The selected files of the view whose tab shows.
    virtual QStringList currentViewSelection() const = 0;
    // "No selections made in the list", titled "No Selection Made Dialog...".
    virtual void showNoSelectionMadeDialog() = 0;
    virtual FileTableModel& catalogue() = 0;
    // Runs a change of the catalogue after every load requested before it, on the loader, so two threads
    // never rebuild the catalogue and the date tree at once.
    virtual void changeCatalogue(std::function<void()> change) = 0;
    // The last load again: with changed files they end up selected; without, order and selection stay.
    virtual void reload(const QStringList& changed = {}) = 0;
    virtual QStringList getLastLoad() const = 0;
    // The folder the current load started from (entry names of an export are relative to it).
    virtual QString rootDir() const = 0;
    virtual void setRootDir(const QString& folder) = 0;
    // Brings the "File View" tab to the front.
    virtual void showFileView() = 0;
    virtual void loadFiles(const QStringList& paths, bool sort) = 0;
    // Blocks a worker until every queued load has ended (never call it on the UI thread).
    virtual void waitForLoadsToEnd() const = 0;
    virtual Prompter& prompter() = 0;
    // Named workers the window waits for before it goes.
    virtual JobRunner& jobs() = 0;
    // Nested: the wait cursor stays until every operation that switched it on has switched it off.
    virtual void setBusy(bool busy) = 0;
    // The error box: "ERROR!!!" with the message.
    virtual void handleException(const QString& message) = 0;
    virtual QWidget* window() = 0;
};

} // namespace zentrova
