/*
 * Shows the preview one PrintPage at a time for a list of files. showPage swaps the page widget,
 * retitles the window and resizes the dialog to the new page. An event filter on the page turns
 * mouse presses into next or previous. The dialog is not modal and deletes itself when closed.
 */
#include "features/print/PrintPreviewDialog.h"

#include "features/print/PrintPage.h"
#include "util/Console.h"
#include "widgets/Resources.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zentrova {

PrintPreviewDialog::PrintPreviewDialog(const QStringList& list, const PrintPaper& p, QWidget* parent)
    : QDialog(parent), files(list), paper(p)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("No file loaded"));
    setWindowIcon(QIcon(QPixmap::fromImage(Resources::iconImage())));
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable: it takes each page's size
    showPage(0);
}

void PrintPreviewDialog::showNext()
{
    // Clamped at the last file, so a left click on the last page rebuilds that same page instead
    // of wrapping around.
    showPage(std::min(current + 1, int(files.size()) - 1));
}

void PrintPreviewDialog::showPrevious()
{
    showPage(std::max(current - 1, 0));
}

void PrintPreviewDialog::showPage(int position)
{
    // An empty list keeps the "No file loaded" title and shows no page.
    if (files.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    current = position;
    if (currentPage) { // asked from its own click: it goes once the click is over
        // The old page leaves the layout and is hidden at once, so the fixed-size layout measures
        // only the new page.
        layout->removeWidget(currentPage);
        currentPage->hide();
        currentPage->deleteLater();
    }
    const QString& file = files[current];
    setWindowTitle(QFileInfo(file).fileName() + QStringLiteral(" Image ") + QString::number(current + 1) + QStringLiteral(" of ")
                   + QString::number(files.size()));
    currentPage = new PrintPage(file, paper, this);
    if (!currentPage->printer().isValid())
        Console::err(currentPage->printer().error());
    // A single file gets no tooltip and no filter, so clicks on it do nothing.
    if (files.size() > 1) {
        currentPage->setToolTip(TOOL_TIP);
        currentPage->installEventFilter(this);
    }
    layout->addWidget(currentPage);
    QApplication::restoreOverrideCursor();
    // With the fixed-size constraint the dialog takes the page's size: 5 x 7 inch paper at 96 dpi
    // gives 480 x 672.
    adjustSize();
    update();
}

bool PrintPreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the press, so the page itself never receives it; any button other
    // than left goes back.
    if (watched == currentPage && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            showNext();
        else
            showPrevious();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zentrova
