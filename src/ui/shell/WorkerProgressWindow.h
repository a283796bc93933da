#pragma once

#include "archive/ExportJob.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace zentrova {

class FeatureHost;
class FileIndexProgressBar;

// The file progress window of a worker (export, import, rescale): shown centred at once, closed when this
// object goes. Every call from the worker is posted to the UI thread and never waited for; the window is
// shared with the posted work, which may run after this object is gone. Failures go to the host's error box.
class WorkerProgressWindow : public ArchiveProgress {
public:
    WorkerProgressWindow(FeatureHost& host, QObject* guard);
    ~WorkerProgressWindow() override;
    void progress(qint64 done, qint64 total) override;
    void indeterminate() override;
    void text(const QString& line) override;
    void failure(const QString& message) override;
    // Out of the way of a question the worker asks, and back.
    void setVisible(bool visible);

private:
    void post(std::function<void(FileIndexProgressBar*)> act);
    FeatureHost& host;
    QObject* guard;
    std::shared_ptr<QPointer<FileIndexProgressBar>> window;
};

} // namespace zentrova
