#pragma once

#include "print/PrintPaper.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QPrinter;

namespace zentrova {

class FeatureHost;
class PrintPreviewDialog;

// The menu items of printing.
struct PrintItems {
    QAction* printSelected = nullptr;      // Actions > Print > "Print Selected Files"
    QAction* popupPrintSelected = nullptr; // popup "Print selected files"
    QAction* previewSelected = nullptr;    // Actions > "Print Preview Selected"
};

// Printing on photo paper, one picture per page, and the print preview.
class PrintController : public QObject {
    Q_OBJECT
public:
    // The printing service's dialog for a job of that many pages: true when the user confirms printing on
    // the printer it was given (which then holds the user's range of pages, copies and so on).
    using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent, int pages)>;
    // Pages are drawn at the printer's resolution, but never at more pixels per inch than this: photo
    // printers gain nothing above it, and a letter page at 600 already takes 34 million pixels.
    static constexpr int MAX_PIXELS_PER_INCH = 600;

    PrintController(FeatureHost& host, const PrintItems& items);

    // "Select the paper size to print on" over the window (none: the main window); nothing when cancelled.
    std::optional<PrintPaper> choosePaper(QWidget* over = nullptr);
    // Paper choice over the parent, then the one file printed.
    void printImageFile(const QString& file, QWidget* parent = nullptr);
    // Files that cannot be decoded are left out and written to the error output; the others are printed one
    // per page, in order, in one job, after the print dialog.
    void printImageFileList(const QStringList& files, const PrintPaper& paper, QWidget* parent = nullptr);
    void jmiPrintSelected_actionPerformed();
    void jmiPrintFile_actionPerformed();
    void previewSelection_actionPerformed();
    // With a page format: paper choice, then the print preview; without: the image preview.
    void printPreview(const QStringList& files, bool withPageFormat);

    // What stands for the print dialog, and what is done to the printer before it (tests print to PDF).
    void setPrintDialog(PrintDialog dialog) { printDialog = std::move(dialog); }
    void setPrinterSetup(std::function<void(QPrinter&)> setup) { printerSetup = std::move(setup); }
    // The preview window opened last (none once closed).
    QWidget* lastPreview() const { return preview; }

private:
    FeatureHost& host;
    PrintDialog printDialog;
    std::function<void(QPrinter&)> printerSetup;
    QPointer<QWidget> preview;
};

} // namespace zentrova
