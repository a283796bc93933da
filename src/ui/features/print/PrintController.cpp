#include "features/print/PrintController.h"

#include "features/print/PrintPreviewDialog.h"
#include "image/ImageIO.h"
#include "print/ImagePrinter.h"
#include "shell/FeatureHost.h"
#include "thread/ParallelFor.h"
#include "util/Console.h"
#include "util/Prompter.h"
#include "widgets/ImagePreviewDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include <future>
#include <memory>
#include <vector>

namespace zentrova {

namespace {
// The print dialog of the printing service, with the printers it knows.
bool showPrintDialog(QPrinter& printer, QWidget* parent, int pages)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

// Whether the picture decodes: a reduced decode still reads every byte of it.
QString decodeFailure(const QString& file)
{
    QString why;
    if (!ImageIO::read(file, &why, QSize(64, 64)).isNull())
        return {};
    return QStringLiteral("Unable to decode image file: ") + QFileInfo(file).absoluteFilePath() + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + ')');
}

QPageLayout pageLayoutFor(const PrintPaper& paper)
{
    // The nearest size the printer knows by name (4 x 6 and 5 x 7 photo cards, letter), so a printer picks
    // its tray; the layout keeps the paper's own size.
    const QPageSize size(QSizeF(paper.getInchesWidth(), paper.getInchesHeight()), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}
} // namespace

PrintController::PrintController(FeatureHost& h, const PrintItems& items) : host(h), printDialog(showPrintDialog)
{
    for (QAction* a : {items.printSelected, items.popupPrintSelected, items.previewSelected})
        if (a)
            a->setEnabled(true);
    if (items.printSelected)
        connect(items.printSelected, &QAction::triggered, this, &PrintController::jmiPrintSelected_actionPerformed);
    if (items.popupPrintSelected)
        connect(items.popupPrintSelected, &QAction::triggered, this, &PrintController::jmiPrintFile_actionPerformed);
    if (items.previewSelected)
        connect(items.previewSelected, &QAction::triggered, this, &PrintController::previewSelection_actionPerformed);
}

std::optional<PrintPaper> PrintController::choosePaper(QWidget* over)
{
    const std::optional<int> chosen = host.prompter().chooseFromList(QStringLiteral("Paper Size Selection Dialog..."),
                                                                     QStringLiteral("Select the paper size to print on"), PrintPaper::labels(), 0, over);
    if (!chosen)
        return std::nullopt;
    return PrintPaper::paperOptions().at(*chosen);
}

void PrintController::printImageFile(const QString& file, QWidget* parent)
{
    if (const std::optional<PrintPaper> paper = choosePaper(parent))
        printImageFileList({file}, *paper, parent);
}

void PrintController::jmiPrintSelected_actionPerformed()
{
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    if (const std::optional<PrintPaper> paper = choosePaper())
        printImageFileList(selected, *paper);
}

void PrintController::jmiPrintFile_actionPerformed()
{
    jmiPrintSelected_actionPerformed();
}

void PrintController::printImageFileList(const QStringList& files, const PrintPaper& paper, QWidget* parent)
{
    // Every file is tried before the dialog opens (on every core), so the job holds only pages that exist.
    // The pictures themselves are decoded again page by page while printing: a batch of camera pictures
    // held whole would take gigabytes.
    host.setBusy(true);
    std::vector<QString> failures(std::size_t(files.size()));
    parallelFor(int(files.size()), [&](int i) { failures[std::size_t(i)] = decodeFailure(files[i]); });
    QStringList pages;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (failures[std::size_t(i)].isEmpty())
            pages << files[i];
        else
            Console::err(failures[std::size_t(i)]);
    }
    host.setBusy(false);
    if (pages.isEmpty())
        return;

    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true); // the layout's origin is the sheet's corner; what a printer cannot reach is cut
    printer.setPageLayout(pageLayoutFor(paper));
    printer.setDocName(pages.size() == 1 ? QFileInfo(pages[0]).fileName() : QStringLiteral("Zentrova pictures"));
    if (printerSetup)
        printerSetup(printer);
    if (!printDialog(printer, parent ? parent : host.window(), int(pages.size())))
        return;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) // the pages the user asked for
        pages = pages.mid(printer.fromPage() - 1, std::max(0, printer.toPage() - printer.fromPage() + 1));
    if (pages.isEmpty())
        return;
    // The dialog's own page settings may have replaced the sheet; the run prints on the paper chosen.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(paper));

    host.setBusy(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        Console::err(QStringLiteral("Printing error: ") + QStringLiteral("the printer \"%1\" could not be started").arg(printer.printerName()));
        host.setBusy(false);
        return;
    }
    const int resolution = printer.resolution();
    const double pixelsPerInch = std::min(resolution, MAX_PIXELS_PER_INCH);
    painter.scale(resolution / PrintPaper::PRINTER_RESOLUTION, resolution / PrintPaper::PRINTER_RESOLUTION); // points
    // The next page is decoded on a worker while this one is drawn and sent.
    auto make = [paper, pixelsPerInch](const QString& file) {
        return std::async(std::launch::async, [file, paper, pixelsPerInch] {
            lowerThreadPriority();
            return std::make_unique<ImagePrinter>(file, paper, pixelsPerInch);
        });
    };
    std::future<std::unique_ptr<ImagePrinter>> next = make(pages[0]);
    bool first = true;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const std::unique_ptr<ImagePrinter> page = next.get();
        if (i + 1 < pages.size())
            next = make(pages[i + 1]);
        if (!page->isValid()) { // changed since it was tried
            Console::err(page->error());
            continue;
        }
        if (!first && !printer.newPage()) {
            Console::err(QStringLiteral("Printing error: ") + QStringLiteral("no new page for ") + page->file());
            break;
        }
        first = false;
        page->print(painter, paper, int(i));
    }
    if (next.valid())
        next.wait();
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        Console::err(QStringLiteral("Printing error: ") + QStringLiteral("the printer \"%1\" reported an error").arg(printer.printerName()));
    host.setBusy(false);
}

void PrintController::previewSelection_actionPerformed()
{
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    printPreview(selected, true);
}

void PrintController::printPreview(const QStringList& files, bool withPageFormat)
{
    if (!withPageFormat) {
        preview = new ImagePreviewDialog(files, host.window());
        return;
    }
    const std::optional<PrintPaper> paper = choosePaper();
    if (!paper)
        return;
    auto* dialog = new PrintPreviewDialog(files, *paper, host.window());
    preview = dialog;
    dialog->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1920, 1080);
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    dialog->move((area.width() - size.width()) / 2, std::max(0, (area.height() - size.height()) / 2));
    dialog->show();
}

} // namespace zentrova
