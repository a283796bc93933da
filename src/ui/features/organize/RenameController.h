#pragma once

#include "organize/Rename.h"
#include "shell/JobCount.h"

#include <QObject>
#include <QStringList>

class QAction;

namespace zentrova {

class AlbumRegistry;
class FeatureHost;

struct RenameItems {
    QAction* renameSelected = nullptr;      // Actions > "Rename Selected Files"
    QAction* popupRenameSelected = nullptr; // popup "Rename selected files"
};

// Renaming the current view's selection: the options dialog, then the worker that moves or copies each
// file to its new name, tags it when asked, and reloads with the new files selected.
class RenameController : public QObject {
    Q_OBJECT
public:
    RenameController(FeatureHost& host, const RenameItems& items, AlbumRegistry& registry);

    void jmiRenameSelectedFiles_actionPerformed();
    // Starts "ZentrovaFrame-renameFiles" on a copy of the list.
    void renameFiles(const QStringList& files, const Rename::Options& options);
    void waitForJobs();

private:
    FeatureHost& host;
    AlbumRegistry& registry;
    JobCount running;
};

} // namespace zentrova
