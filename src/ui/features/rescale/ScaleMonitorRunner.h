#pragma once

#include "rescale/ScaleMonitor.h"

#include <QObject>
#include <QPointer>

namespace zentrova {

class ScalingDialog;

// The scale monitor's passes, driven by its directory monitor: each pass scales what is due in the
// folders with the options the dialog was confirmed with, and shows its progress in the dialog's title.
class ScaleMonitorRunner : public QObject, public DirectoryMonitorListener {
    Q_OBJECT
public:
    ScaleMonitorRunner(ScalingDialog* dialog, QObject* parent = nullptr);
    void monitorDirectories(const DirectoryMonitorEvent& event) override;
    int passes() const { return count; }

private:
    QPointer<ScalingDialog> dialog;
    std::atomic<int> count{0};
};

} // namespace zentrova
