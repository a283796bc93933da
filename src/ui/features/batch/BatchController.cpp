/*
 * Keeps three batches of marked files (print, export and rescale) and wires each one's mark, view,
 * clear and run actions. Marking adds the current selection to the kind's list, and running hands
 * a copy of that list to the consumer registered for the kind. The run action is enabled only
 * while a non-empty consumer is set. Print's consumer is installed here and asks for paper first,
 * and export's is registered by the archive controller.
 */
#include "features/batch/BatchController.h"

#include "features/print/PrintController.h"
#include "shell/FeatureHost.h"
#include "util/Prompter.h"

#include <QAction>
#include <QFileInfo>
#include <QWidget>

namespace zentrova {

namespace {
// The message tables are indexed directly by the kind value, so their order must follow PRINT,
// EXPORT, RESCALE.
const char* const ADDED[] = {" files added to print list", " files added to export list", " files added to rescale list"};
const char* const EMPTY[] = {"No images in print que to print\nmark some images and try again",
                             "No images in export que to export\nmark some images and try again",
                             "No images in rescale que to scale\nmark some images and try again"};
constexpr int NOTICE_MS = 2000;
} // namespace

BatchController::BatchController(FeatureHost& h, const std::array<BatchItems, 3>& i, PrintController& p) : host(h), items(i), printing(p)
{
    // Assumes the kinds are contiguous values from PRINT to RESCALE, matching the three entries of
    // items.
    for (int k = Batches::PRINT; k <= Batches::RESCALE; ++k) {
        const auto kind = Batches::Kind(k);
        const BatchItems& b = items[std::size_t(k)];
        for (QAction* a : {b.mark, b.view, b.clear})
            if (a)
                a->setEnabled(true);
        // kind is captured by value, so each action stays bound to its own batch.
        if (b.mark)
            connect(b.mark, &QAction::triggered, this, [this, kind] { mark(kind); });
        if (b.view)
            connect(b.view, &QAction::triggered, this, [this, kind] { viewBatch(kind); });
        if (b.clear)
            connect(b.clear, &QAction::triggered, this, [this, kind] { lists.clear(kind); });
        if (b.run) {
            // Stays disabled until setConsumer gives this kind a non-empty function.
            b.run->setEnabled(false); // until its consumer comes
            connect(b.run, &QAction::triggered, this, [this, kind] { run(kind); });
        }
    }
    setConsumer(Batches::PRINT, [this](const QStringList& files) {
        // When no paper is chosen, nothing is printed and the batch is kept.
        if (const std::optional<PrintPaper> paper = printing.choosePaper())
            printing.printImageFileList(files, *paper);
    });
}

void BatchController::setConsumer(Batches::Kind kind, std::function<void(const QStringList&)> consumer)
{
    // An empty function disables the run action again, so setConsumer can also withdraw a
    // consumer.
    if (QAction* a = items[std::size_t(kind)].run)
        a->setEnabled(bool(consumer));
    consumers[std::size_t(kind)] = std::move(consumer);
}

void BatchController::mark(Batches::Kind kind)
{
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    lists.mark(kind, selected);
    // The count is the size of the selection as given, for example "3 files added to export list".
    host.prompter().showMessage(MessageType::Plain, QStringLiteral("Message"), QString::number(selected.size()) + QLatin1String(ADDED[kind]));
}

void BatchController::run(Batches::Kind kind)
{
    const QStringList files = lists.list(kind); // the run keeps these, whatever happens to the batch
    if (files.isEmpty()) {
        host.prompter().showMessage(MessageType::Plain, QStringLiteral("Message"), QLatin1String(EMPTY[kind]));
        return;
    }
    // Without a consumer nothing happens, and in that case the run action is disabled anyway.
    if (const auto& consumer = consumers[std::size_t(kind)])
        consumer(files);
}

void BatchController::viewBatch(Batches::Kind kind)
{
    const QStringList files = lists.list(kind);
    if (files.isEmpty()) {
        host.prompter().showMessage(MessageType::Plain, QStringLiteral("Message"), QStringLiteral("Selected batch is empty mark some files for it first"));
        return;
    }
    // The preview receives the batch's current files. The flag is true only for the print batch.
    printing.printPreview(files, kind == Batches::PRINT);
}

void BatchController::printBatchCurrent(const QString& shown, QWidget* viewer)
{
    markShown(shown, viewer, QStringLiteral("Already in print batch"), QStringLiteral("Added to print batch file: %1"));
}

void BatchController::markForPrint(const QString& shown, QWidget* pane)
{
    markShown(shown, pane, QStringLiteral("This file is already in print que"), QStringLiteral("File %1 added to the print que"));
}

void BatchController::markShown(const QString& shown, QWidget* over, const QString& already, const QString& added)
{
    // An empty path is ignored without any notice.
    if (shown.isEmpty())
        return;
    // markOnce returning false means the file was already in the print batch. Either notice shows
    // over the given widget for NOTICE_MS, 2000 ms.
    if (!lists.markOnce(Batches::PRINT, shown))
        host.prompter().showNotice(already, NOTICE_MS, over);
    else
        host.prompter().showNotice(added.arg(QFileInfo(shown).fileName()), NOTICE_MS, over);
}

} // namespace zentrova
