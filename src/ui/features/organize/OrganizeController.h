#pragma once

#include "shell/JobCount.h"

#include <QObject>
#include <QStringList>


class QAction;

namespace zentrova {

class FeatureHost;
class MainSettings;

// "Reorganize Archive": every loaded picture copied into year and month folders of a chosen destination,
// then the questions about the sources and the start folder, and the destination loaded.
class OrganizeController : public QObject {
    Q_OBJECT
public:
    OrganizeController(FeatureHost& host, QAction* reorganize, MainSettings& settings);

    void jmiBuildArcive_actionPerformed();
    // Copies the files into the destination on a worker (the checks done), then asks and loads.
    void organize(const QStringList& files, const QString& destination);
    void waitForJobs();

private:
    FeatureHost& host;
    MainSettings& settings;
    JobCount running;
};

} // namespace zentrova
