#pragma once

#include "event/ListenerList.h"
#include "rescale/Rescale.h"
#include "thread/InterruptibleSleep.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

namespace zentrova {

class DirectoryMonitor;

class DirectoryMonitorEvent {
public:
    explicit DirectoryMonitorEvent(DirectoryMonitor* monitor) : monitor(monitor) {}
    DirectoryMonitor* getMonitor() const { return monitor; }
    QStringList getMonitoredDirectories() const;
    QStringList getMonitoredDirectoryList() const { return getMonitoredDirectories(); }

private:
    DirectoryMonitor* monitor;
};

class DirectoryMonitorListener {
public:
    virtual ~DirectoryMonitorListener() = default;
    virtual void monitorDirectories(const DirectoryMonitorEvent& event) = 0;
};

// Tells its listeners, on its own thread, to look at the folders once every `delay` milliseconds. The next
// pause starts only when every listener has returned, so passes never overlap. setDone ends a pause at once.
class DirectoryMonitor : public QThread {
    Q_OBJECT
public:
    explicit DirectoryMonitor(const QStringList& directories, QObject* parent = nullptr);
    ~DirectoryMonitor() override;

    void addDirectoryMonitorListener(DirectoryMonitorListener* l) { listeners.add(l); }
    void removeDirectoryMonitorListener(DirectoryMonitorListener* l) { listeners.remove(l); }
    void setDelay(qint64 ms) { delay = ms; }
    qint64 getDelay() const { return delay; }
    void setMonitoredDirectories(const QStringList& directories);
    QStringList getMonitoredDirectories() const;
    void setDone(bool done);
    bool isDone() const { return done; }

protected:
    void run() override;

private:
    mutable std::mutex lock;
    QStringList directories;
    std::atomic<qint64> delay{1000};
    std::atomic<bool> done{false};
    InterruptibleSleep sleeper;
    ListenerList<DirectoryMonitorListener> listeners;
};

// One look at the monitored folders.
namespace ScaleMonitor {
// The pictures (.jpg, .jpeg, .png, any letter case) below the folders, newest first. Folders named exactly
// "errored" are not entered, nor the folders the options write into (a "rescaled" subfolder, the chosen
// output folder); a folder that is gone or cannot be read is passed over.
QStringList collect(const QStringList& folders, const ScaleOptions& options);
// Whether the picture still needs the work: a picture rewritten in place is left alone once scaling would
// not change its size, and a copy is not made again once its output exists. So no picture is written twice.
bool due(const QString& file, const ScaleOptions& options);
// "SCALING 50% [5 of 10]", the percent in the locale's format.
QString scalingTitle(qsizetype index, qsizetype count);

struct Hooks {
    std::function<bool()> reloadRequested;        // true: the pass ends before its next file
    std::function<void(const QString&)> title;
};
// One pass: every picture due is scaled; one that fails is moved into "errored" beside it (made when
// missing), its failure on the error output. The files written.
QStringList pass(const QStringList& folders, const ScaleOptions& options, const Hooks& hooks);
} // namespace ScaleMonitor

} // namespace zentrova
