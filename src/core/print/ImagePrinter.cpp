/*
 * One printable page: the constructor decodes the picture once, sized for the paper and
 * resolution, and keeps its full upright size. Printing and the preview both lay the picture out
 * with PageLayout from that full size.
 */
#include "print/ImagePrinter.h"

#include <QPainter>

namespace zentrova {

ImagePrinter::ImagePrinter(const QString& file, const PrintPaper& paper, double pixelsPerInch)
    : imageFile(file), format(paper), cropToFit(paper.isCroppedToFit()), resolution(pixelsPerInch)
{
    const QSizeF points = paper.size();
    // The resolution divided by PrintPaper::PRINTER_RESOLUTION gives device pixels per page unit,
    // the unit in which the paper's size is given.
    picture = PageLayout::decodeForPage(file, points.width(), points.height(), cropToFit, resolution / PrintPaper::PRINTER_RESOLUTION,
                                        &fullSize, &failure);
}

bool ImagePrinter::print(QPainter& painter, const PrintPaper& paper, int) const
{
    if (picture.isNull())
        return false;
    const QRectF area = paper.imageableArea();
    painter.save();
    // The layout origin moves to the corner of the imageable area, and the page takes that area's
    // size.
    painter.translate(area.topLeft());
    PageLayout::paint(painter, picture, area.width(), area.height(), cropToFit, resolution / PrintPaper::PRINTER_RESOLUTION, fullSize);
    painter.restore();
    return true;
}

PageLayout::Placement ImagePrinter::previewPlacement(int dpi) const
{
    // The preview is laid out in screen pixels (the paper's inches times dpi), so previewPixels
    // resamples at devicePixelRatio device pixels per screen pixel.
    return PageLayout::place(fullSize, format.getInchesWidth() * dpi, format.getInchesHeight() * dpi, cropToFit);
}

QImage ImagePrinter::previewPixels(int dpi, double devicePixelRatio) const
{
    return PageLayout::pagePixels(picture, previewPlacement(dpi), devicePixelRatio);
}

} // namespace zentrova
