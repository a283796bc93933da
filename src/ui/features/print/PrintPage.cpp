/*
 * Draws one page of the print preview. The widget's size is fixed to the paper's whole inches at
 * the screen's logical dots per inch. The picture is rendered once, cached, and rendered again
 * only when the device pixel ratio changes, then laid out by PageLayout on a white sheet.
 */
#include "features/print/PrintPage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace zentrova {

int PrintPage::screenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // No primary screen gives 96 dots per inch.
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// The ImagePrinter renders at logical dpi times the application's pixel ratio, so a 96-dpi screen
// at ratio 2 gets 192 pixels per inch.
PrintPage::PrintPage(const QString& file, const PrintPaper& paper, QWidget* parent)
    : QWidget(parent), page(file, paper, screenResolution() * qApp->devicePixelRatio()),
      panel(int(paper.getInchesWidth()) * screenResolution(), int(paper.getInchesHeight()) * screenResolution())
{
    setFixedSize(panel);
}

void PrintPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!page.isValid())
        return;
    const int dpi = screenResolution();
    // Moving the window to a screen with another ratio rebuilds the cached image; on any other
    // repaint the cache is reused.
    if (shown.isNull() || shownRatio != devicePixelRatioF()) {
        shownRatio = devicePixelRatioF();
        shown = page.previewPixels(dpi, shownRatio);
    }
    PageLayout::draw(painter, shown, page.previewPlacement(dpi), page.paper().getInchesWidth() * dpi, page.paper().getInchesHeight() * dpi);
}

} // namespace zentrova
