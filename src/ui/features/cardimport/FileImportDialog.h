#pragma once

#include "event/FileImportEvent.h"
#include "thread/JobRunner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <optional>

class QCheckBox;
class QGridLayout;
class QPushButton;
class QScrollArea;

namespace zentrova {

class ImportImageCheckBox;
class Prompter;

// The import window: every picture below a folder (a camera card) as a tile with a check box; "Continue"
// copies or moves the ticked ones into a chosen folder, optionally under new numbered names, then tells
// its listeners and closes. Stand-alone, closing it ends the program with status 0.
class FileImportDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString TITLE = QStringLiteral("Image Import Dialog v1.3.4");

    // The window covers the whole screen. With a folder, it is loaded at once (loadDirectory).
    FileImportDialog(Prompter& prompter, bool standAlone, const std::optional<QString>& folder = std::nullopt);
    ~FileImportDialog() override;

    // Collects the folder's pictures and shows their tiles; false with "Not a directory: " + the path.
    bool loadDirectory(const QString& folder, QString* error = nullptr);
    // Shows the files' tiles, made on the worker "FileImportDialog-loadFiles".
    void loadFiles(const QStringList& files);

    void addFileImportListener(FileImportListener* listener);
    void removeFileImportListener(FileImportListener* listener);
    bool getDeleteOriginals() const;
    std::optional<QString> getImportDirectory() const { return importDirectory; }
    void setImportDirectory(const std::optional<QString>& folder) { importDirectory = folder; }
    bool isCanceled() const { return canceled; }

    QList<ImportImageCheckBox*> tiles() const { return tileList; }
    // Blocks until the tiles are made or the import is done (tests; never from a worker).
    void waitForWork() { workers.waitForAll(); }
    int gridRows() const { return rows; }
    int gridColumns() const { return columns; }

    QCheckBox* deleteBox;
    QCheckBox* renameBox;
    QPushButton* selectAllButton;
    QPushButton* deselectAllButton;
    QPushButton* continueButton;
    QScrollArea* scrollArea;

signals:
    // Closed with its close button before anything was imported.
    void closedWithoutImport();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void selectAll(bool on);
    void continuePressed();
    void addTile(ImportImageCheckBox* tile);
    void importFiles(const QStringList& ticked, const std::optional<QString>& prefix, bool deleteOriginals);
    void finish();

    Prompter& prompter;
    bool standAlone;
    std::optional<QString> importDirectory;
    std::optional<QString> renamePrefix;
    bool canceled = false;
    bool importing = false;
    bool done = false;
    QList<FileImportListener*> listeners;
    QList<ImportImageCheckBox*> tileList;
    QWidget* gridHolder;
    QGridLayout* grid;
    int rows = 1;
    int columns = 1;
    std::atomic<bool> stopLoading{false};
    std::atomic<int> loadGeneration{0};
    JobRunner workers;
};

} // namespace zentrova
