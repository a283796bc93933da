#pragma once

#include "archive/ExportJob.h"
#include "features/archive/ExportOptionsDialog.h"

#include "shell/JobCount.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;

namespace zentrova {

class BatchController;
class FeatureHost;
class MainSettings;

// The menu items of export and import.
struct ArchiveItems {
    QAction* exportSelected = nullptr;      // Actions > Export > "Export Selected Files"
    QAction* popupExportSelected = nullptr; // popup "Export selected files"
    QAction* importZip = nullptr;           // File > "Import Zipfile"
};

// Export of files as loose copies or a ZIP archive (plain or encrypted), and import of archives into the
// temporary folder or a chosen one. The questions are asked on the UI thread, the files written on workers.
class ArchiveController : public QObject {
    Q_OBJECT
public:
    static inline const QString WHERE_TO_IMPORT = QStringLiteral(
        "Where do you wnat to import to? Choose temporary directory\nif you want the files removed after you are done viewing them\nand "
        "permanent directory if you want them still available after\nviewing them.");

    ArchiveController(FeatureHost& host, const ArchiveItems& items, BatchController& batches, MainSettings& settings);

    void jpmiExportSelected_actionPerformed();
    // Options, export folder, then the export.
    void exportFiles(const QStringList& files);
    void writeExport(const QStringList& files, const std::optional<QString>& zipFileName, const std::optional<QString>& passPhrase,
                     const QString& exportDir, bool deleteSources);

    void jmiImportZip_actionPerformed();
    void loadZipFile(const QString& archive, const std::optional<QString>& passPhrase, bool marked);

    // What stands for the options dialog (tests answer it without the widget).
    std::function<std::optional<ExportOptions>()> askOptions;
    // Blocks until the exports and imports started so far have ended (tests).
    void waitForJobs();

private:
    FeatureHost& host;
    MainSettings& settings;
    JobCount running;
};

} // namespace zentrova
