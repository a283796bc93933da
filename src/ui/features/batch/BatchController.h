#pragma once

#include "batch/Batches.h"

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QWidget;

namespace zentrova {

class FeatureHost;
class PrintController;

// The menu items of one batch: its popup mark and the run, view and clear items of its Actions submenu.
struct BatchItems {
    QAction* mark = nullptr;
    QAction* run = nullptr;
    QAction* view = nullptr;
    QAction* clear = nullptr;
};

// The three batches: marking from the views' popup and from the viewers, viewing, running and clearing.
class BatchController : public QObject {
    Q_OBJECT
public:
    // Items in the order print, export, rescale.
    BatchController(FeatureHost& host, const std::array<BatchItems, 3>& items, PrintController& printing);

    Batches& batches() { return lists; }

    void jpmiMarkPrint_actionPerformed() { mark(Batches::PRINT); }
    void jpmiMarkExport_actionPerformed() { mark(Batches::EXPORT); }
    void jpmiMarkRescale_actionPerformed() { mark(Batches::RESCALE); }
    void jpmiPrintBatch_actionPerformed() { run(Batches::PRINT); }
    void jpmiExportBatched_actionPerformed() { run(Batches::EXPORT); }
    void jpmiRescaleBatched_actionPerformed() { run(Batches::RESCALE); }
    void viewBatch(Batches::Kind kind);
    void jmiClearPrintQue_actionPerformed() { lists.clear(Batches::PRINT); }
    void jmiClearExportQue_actionPerformed() { lists.clear(Batches::EXPORT); }
    void jmiClearScaleQue_actionPerformed() { lists.clear(Batches::RESCALE); }

    // Ctrl+M in the full-screen viewer (`printBatchCurrent`) and in the slide show (`markForPrint`): the file
    // shown joins the print batch unless it is there already; a self-closing message over the viewer says
    // which. Nothing happens without a file.
    void printBatchCurrent(const QString& shown, QWidget* viewer);
    void markForPrint(const QString& shown, QWidget* pane);

    // The export and the rescale take their batches through this when they come; until then their run item
    // stays disabled.
    void setConsumer(Batches::Kind kind, std::function<void(const QStringList&)> consumer);

private:
    void mark(Batches::Kind kind);
    void run(Batches::Kind kind);
    void markShown(const QString& shown, QWidget* over, const QString& already, const QString& added);

    FeatureHost& host;
    std::array<BatchItems, 3> items;
    PrintController& printing;
    Batches lists;
    std::array<std::function<void(const QStringList&)>, 3> consumers;
};

} // namespace zentrova
